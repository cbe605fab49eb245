// The nodelist lookup of a netmail's addressee in a generated nodelist of
// 30,000 entries: the first lookup after the nodelist changed (it builds the
// index) and the later ones (binary search in the index, reading only the
// matching records), each against one plain pass over the nodelist's lines,
// which is what every lookup would cost without the index.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rows.h"
#include "msgbase/nodelist.h"
#include "platform/ascii_case.h"

namespace {

// Counts every Zone, Host and node line together, not nodes alone. The generator reaches it in the
// fifth zone, since a full zone takes 1 + 100 * 61 = 6,101 entries.
constexpr int kEntries = 30000;
const char* const kFirst[] = {"Ann", "Bob", "Carla", "Dirk", "Eva", "Frank", "Gina", "Hans", "Ina", "Jan"};
const char* const kLast[] = {"Smith", "Vogt", "Bell", "Molen", "Smits", "Jones", "Adams", "Moor", "Hall", "Zett"};

struct Fixture {
  std::string dir, path;
  Fixture() {
    char tmpl[] = "/tmp/tobrind_nodelist_bench_XXXXXX";
    dir = mkdtemp(tmpl);
    path = dir + "/NODELIST.001";
    std::ofstream out(path, std::ios::binary);
    out << ";A Generated nodelist\r\n";
    int written = 0;
    // Each level tests the count again, so the list stops at exactly kEntries even in the middle
    // of a net.
    for (int zone = 1; written < kEntries; ++zone) {
      out << "Zone," << zone << ",Zone_" << zone << ",Earth,Coordinator_" << zone << ",0,300,CM\r\n";
      ++written;
      for (int net = 100; net < 200 && written < kEntries; ++net) {
        out << "Host," << net << ",Net_" << net << ",Town_" << net << ",Host_" << net << ",0,9600,CM\r\n";
        ++written;
        for (int node = 1; node <= 60 && written < kEntries; ++node, ++written) {
          const int n = written;
          // The running count picks the names and is appended to them, so no two sysops are equal:
          // entry 171 takes first name 1 and last name 7, giving Bob_Moor_171.
          out << (node % 17 == 0 ? "Hold" : "") << "," << node << ",System_" << n << ",Place_" << n % 500 << ","
              << kFirst[n % 10] << "_" << kLast[(n / 10) % 10] << "_" << n << ",1-" << n << ",9600,CM\r\n";
        }
      }
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }
  // Leaves the nodelist as it is and deletes only the index, so the next lookup has to build it
  // again. Without an index there is nothing to delete and the call does no harm.
  void Changed() const { std::filesystem::remove(dir + "/" + kNodelistIndexName); }
};

const Fixture& TheFixture() {
  // Built on first use and shared by all the timings, so writing the list must stay outside the
  // timed loops. The directory goes when the program exits.
  static const Fixture f;
  return f;
}

// A prefix that fits many sysops: the names need a count ending in 71 and the digit a count
// starting with 1, such as 171, 1071 or 19971, at most 111 entries.
const std::string kTyped = "Bob Moor 1";

// One pass over the lines, matching as the index does.
size_t PlainScan(const std::string& path, const std::string& typed) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string wanted = UpperCaseAscii(typed);
  // Kept across the lines, because a node line holds only its own number and belongs to the zone
  // and net named before it.
  NodelistContext context;
  size_t found = 0;
  std::string line;
  while (std::getline(text, line)) {
    NodeEntry e;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (ParseNodelistLine(line, context, e) && UpperCaseAscii(e.sysop).rfind(wanted, 0) == 0) ++found;
  }
  return found;
}

size_t Lookup(const Fixture& f) { return LookUpNodelist(f.path, {f.dir}, kTyped, 500).entries.size(); }

void LookupAfterChange(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) {
    state.PauseTiming();
    f.Changed();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Lookup(f));
  }
}
void LookupIndexed(benchmark::State& state) {
  const Fixture& f = TheFixture();
  // Builds the index outside the timing, whichever benchmarks ran before.
  Lookup(f);
  for (auto _ : state) benchmark::DoNotOptimize(Lookup(f));
}
void ScanWithoutIndex(benchmark::State& state) {
  const Fixture& f = TheFixture();
  for (auto _ : state) benchmark::DoNotOptimize(PlainScan(f.path, kTyped));
}
BENCHMARK(LookupAfterChange);
BENCHMARK(LookupIndexed);
BENCHMARK(ScanWithoutIndex);

template <typename Work>
double Time(Work work, int repeat) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < repeat; ++i) work();
  return bench_rows::Seconds(start) / repeat;
}

int PrintRows() {
  const Fixture& f = TheFixture();
  // No rows are printed unless the index finds something and counts as many entries as the plain
  // pass.
  if (Lookup(f) == 0 || Lookup(f) != PlainScan(f.path, kTyped)) return 1;
  std::vector<double> first, later, scan;
  for (int round = 0; round < bench_rows::Rounds(); ++round) {
    scan.push_back(Time([&] { PlainScan(f.path, kTyped); }, 3));
    first.push_back(Time(
        [&] {
          // Here the deletion is timed too, unlike in LookupAfterChange.
          f.Changed();
          Lookup(f);
        },
        3));
    Lookup(f);
    // These calls are far shorter than a pass, hence the many repeats.
    later.push_back(Time([&] { Lookup(f); }, 200));
  }
  const double s = bench_rows::Median(scan);
  const std::string base = bench_rows::Format("%.2f ms (one pass, no index)", s * 1e3);
  bench_rows::Print("nodelist lookup, first after a change (30,000 entries)",
                    bench_rows::Format("%.2f ms", bench_rows::Median(first) * 1e3), base,
                    bench_rows::Median(first) / s, "<=8");
  // With a pass of 20 ms, this target allows 1 ms and the one above 160 ms.
  bench_rows::Print("nodelist lookup, index current (30,000 entries)",
                    bench_rows::Format("%.3f ms", bench_rows::Median(later) * 1e3), base,
                    bench_rows::Median(later) / s, "<=0.05");
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench_rows::Main(argc, argv, PrintRows); }
