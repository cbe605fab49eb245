// Opening a message-base file by its DOS name, compared with a plain open()
// of the host path it stands for (the baseline of the run). The BBS names
// its files in upper case; the host tree is often lower case, where every
// component has to be matched without regard to case. A settled tree is one
// whose directories last changed long ago, as a message base's do between
// folder changes; a fresh one changed just now.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_file.h"
#include "rows.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Three trees, one for each of the drives L (lower case, settled), F (lower
// case, fresh) and U (upper case), each holding the files of 100 folders.
struct Trees {
  std::string root;
  Trees() {
    char tmpl[] = "/tmp/tobrind_path_bench_XXXXXX";
    root = mkdtemp(tmpl);
    for (const char* drive : {"L", "F", "U"}) {
      const bool lower = drive[0] != 'U';
      const std::string base = root + "/" + drive;
      const std::string area = base + (lower ? "/msg/area1" : "/MSG/AREA1");
      fs::create_directories(area);
      for (int folder = 1; folder <= 100; ++folder) {
        char name[16];
        for (const char* kind : {"MSGH", "MSGT"}) {
          std::snprintf(name, sizeof name, "%s%03d.BBS", kind, folder);
          std::ofstream(area + "/" + (lower ? Lower(name) : name)) << "x";
        }
      }
      setenv((std::string("DOS_DRIVE_") + drive).c_str(), base.c_str(), 1);
    }
    // Settled: changed an hour ago. Fresh for the whole run: a change time
    // ahead of the clock never counts as settled.
    const timespec settled[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
    const timespec fresh[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 86400, 0}};
    for (const char* dir : {"", "/msg", "/msg/area1"}) {
      utimensat(AT_FDCWD, (root + "/L" + dir).c_str(), settled, 0);
      utimensat(AT_FDCWD, (root + "/F" + dir).c_str(), fresh, 0);
    }
  }
  ~Trees() { fs::remove_all(root); }
};

Trees& TheTrees() {
  static Trees trees;
  return trees;
}

void PlainOpen(benchmark::State& state) {
  const std::string host = TheTrees().root + "/L/msg/area1/msgh042.bbs";
  for (auto _ : state) {
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) state.SkipWithError("open failed");
    close(fd);
  }
}

void DosOpenOf(benchmark::State& state, const std::string& dosPath) {
  TheTrees();
  for (auto _ : state) {
    DosFile f;
    if (DosOpen(f, dosPath, kOpenReadDenyNone, 1) != kDosOk) state.SkipWithError("DosOpen failed");
    DosClose(f);
  }
}

void LowerSettled(benchmark::State& state) { DosOpenOf(state, "L:\\MSG\\AREA1\\MSGH042.BBS"); }
void LowerFresh(benchmark::State& state) { DosOpenOf(state, "F:\\MSG\\AREA1\\MSGH042.BBS"); }
void UpperCase(benchmark::State& state) { DosOpenOf(state, "U:\\MSG\\AREA1\\MSGH042.BBS"); }

BENCHMARK(PlainOpen);
BENCHMARK(LowerSettled);
BENCHMARK(LowerFresh);
BENCHMARK(UpperCase);

// Nanoseconds per open over a loop of opens.
template <typename OpenOnce>
double NanosPerOpen(OpenOnce once) {
  constexpr int kOpens = 20000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kOpens; ++i) {
    if (!once()) return 0;
  }
  return bench_rows::Seconds(start) * 1e9 / kOpens;
}

// The table's rows: each round times plain open() and the lookups, so they
// meet the same load of the machine. An open by DOS name may cost one check
// of the kept lookup (a stat) beside the open itself: at most twice a plain
// open.
int PrintRows() {
  const std::string host = TheTrees().root + "/L/msg/area1/msgh042.bbs";
  auto plain = [&] {
    int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
  };
  auto dos = [](const char* path) {
    return [path] {
      DosFile f;
      if (DosOpen(f, path, kOpenReadDenyNone, 1) != kDosOk) return false;
      DosClose(f);
      return true;
    };
  };
  std::vector<double> base, lower, upper;
  for (int round = 0; round < bench_rows::Rounds(); ++round) {
    base.push_back(NanosPerOpen(plain));
    lower.push_back(NanosPerOpen(dos("L:\\MSG\\AREA1\\MSGH042.BBS")));
    upper.push_back(NanosPerOpen(dos("U:\\MSG\\AREA1\\MSGH042.BBS")));
  }
  const double b = bench_rows::Median(base);
  if (b <= 0 || bench_rows::Median(lower) <= 0 || bench_rows::Median(upper) <= 0) return 1;
  const std::string baseText = bench_rows::Format("%.0f ns (open())", b);
  for (const auto& [name, times] : {std::pair{"path lookup open, lower-case tree", lower},
                                    std::pair{"path lookup open, upper-case tree", upper}}) {
    const double t = bench_rows::Median(times);
    bench_rows::Print(name, bench_rows::Format("%.0f ns", t), baseText, t / b, "<=2");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return bench_rows::Main(argc, argv, PrintRows); }
