// The rows a benchmark adds to the table bench/run.sh prints. With
// TOBRIND_BENCH_ROWS set in its environment a benchmark measures its rows
// itself (the figure and its baseline in the same rounds, each the median of
// the rounds) and prints one line per row:
//   ROW <TAB> name <TAB> figure <TAB> baseline <TAB> ratio <TAB> goal
// The goal is a bound on the ratio (`<=1.3`, `>=0.8`); without the variable
// the benchmark runs as an ordinary Google benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_rows {

inline bool Wanted() { return std::getenv("TOBRIND_BENCH_ROWS") != nullptr; }

// Rounds per row: TOBRIND_BENCH_ROUNDS, 5 by default.
inline int Rounds() {
  const char* n = std::getenv("TOBRIND_BENCH_ROUNDS");
  const int rounds = n != nullptr ? std::atoi(n) : 0;
  return rounds > 0 ? rounds : 5;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 != 0 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

inline void Print(const std::string& name, const std::string& figure, const std::string& baseline, double ratio,
                  const std::string& goal) {
  std::printf("ROW\t%s\t%s\t%s\t%.3f\t%s\n", name.c_str(), figure.c_str(), baseline.c_str(), ratio, goal.c_str());
  std::fflush(stdout);
}

inline std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A benchmark's main: its rows for the table when they are wanted, else the
// ordinary Google benchmark run.
inline int Main(int argc, char** argv, int (*printRows)()) {
  if (Wanted()) return printRows();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench_rows
