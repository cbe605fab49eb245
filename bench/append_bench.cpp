// Appends per second on one folder with 1 and with 4 nodes (processes)
// appending at once. The 1-node run is the baseline: with several nodes the
// deny-write hold of the folder's text file serialises the appends, and a
// node that finds the folder held waits in 500 ms steps, as the BBS's nodes
// always have.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/folder_files.h"
#include "msgbase/records.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutStr(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

// A BBS with one echomail folder (the most work per append).
std::string MakeTree() {
  char tmpl[] = "/tmp/tobrind_bench_XXXXXX";
  std::string root = mkdtemp(tmpl);
  std::filesystem::create_directories(root + "/MSG/AREA1");
  g_config.systemPath = root + "/";
  PutStr(g_config.system.raw.data() + 452, root + "/MSG/");
  PutStr(g_config.system.raw.data() + 4784, "Bench origin");
  PutWord(g_config.constant.raw.data() + 159, 1);
  PutAddress(g_config.constant.raw.data() + 200, NetAddress{2, 280, 1, 0});
  std::vector<uint8_t> folder(kFolderRecordSize, 0);
  PutStr(folder.data(), "Bench");
  folder[75] = kFolderEchomail;
  folder[155] = 1;
  WriteFile(root + "/MESSAGES.BRX", folder);
  WriteFile(root + "/CONSTANT.BRX", std::vector<uint8_t>(4096, 0));
  WriteFile(root + "/MSG/AREA1/MSGH001.BBS", {});
  WriteFile(root + "/MSG/AREA1/MSGT001.BBS", {});
  WriteFile(root + "/MSG/MSGFAST.BBS", {});
  WriteFile(root + "/MSG/MSGCOUNT.BBS", std::vector<uint8_t>(2, 0));
  WriteFile(root + "/MSG/MSGEXPRT.BBS", std::vector<uint8_t>(1, 0));
  return root;
}

int AppendMany(int count) {
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  const std::string body = "A benchmark message of a few lines.\rSecond line.\rThird line.\r";
  std::vector<uint8_t> buffer(body.size() + 320);
  for (int i = 0; i < count; ++i) {
    FolderFiles files;
    if (!OpenFolder(1, files)) return 2;
    std::memcpy(buffer.data(), body.data(), body.size());
    MsgHeader h;
    ClearMsgHeader(h);
    h.ToName = "Reader";
    h.FromName = "Bench";
    h.Subject = "Speed";
    h.TextLength = static_cast<int32_t>(body.size());
    if (AppendMessage(files, h, buffer.data(), "Tobrind V1.00") == 0) return 3;
    CloseFolder(files);
  }
  return 0;
}

void BM_AppendNodes(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int each = static_cast<int>(state.range(1));
  int64_t total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string root = MakeTree();
    state.ResumeTiming();
    std::vector<pid_t> pids;
    for (int n = 0; n < nodes; ++n) {
      pid_t pid = fork();
      if (pid == 0) _exit(AppendMany(each));
      pids.push_back(pid);
    }
    for (pid_t pid : pids) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("a node failed");
    }
    total += static_cast<int64_t>(nodes) * each;
    state.PauseTiming();
    std::filesystem::remove_all(root);
    state.ResumeTiming();
  }
  state.counters["appends_per_second"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_AppendNodes)->Args({1, 40})->Args({4, 10})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
