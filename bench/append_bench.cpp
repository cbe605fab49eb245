// Appends per second: 1 node on one folder (the baseline), 4 nodes
// (processes) appending to one folder at once, and 4 nodes each appending to
// a folder of its own. Every case stores the same number of messages. On one
// folder the deny-write hold of the folder's text file serialises the
// appends; on four folders the nodes still meet on MSGFAST.BBS, which every
// append holds deny-write.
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
#include "rows.h"

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void PutStr(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

// A BBS with `folders` echomail folders (the most work per append).
std::string MakeTree(int folders) {
  char tmpl[] = "/tmp/tobrind_bench_XXXXXX";
  std::string root = mkdtemp(tmpl);
  std::filesystem::create_directories(root + "/MSG/AREA1");
  g_config.systemPath = root + "/";
  PutStr(g_config.system.raw.data() + 452, root + "/MSG/");
  PutStr(g_config.system.raw.data() + 4784, "Bench origin");
  PutWord(g_config.constant.raw.data() + 159, static_cast<uint16_t>(folders));
  PutAddress(g_config.constant.raw.data() + 200, NetAddress{2, 280, 1, 0});
  std::vector<uint8_t> definitions;
  for (int n = 1; n <= folders; ++n) {
    std::vector<uint8_t> folder(kFolderRecordSize, 0);
    PutStr(folder.data(), "Bench " + std::to_string(n));
    folder[75] = kFolderEchomail;
    folder[155] = 1;
    definitions.insert(definitions.end(), folder.begin(), folder.end());
    const std::string digits = std::string(n < 10 ? "00" : "0") + std::to_string(n);
    WriteFile(root + "/MSG/AREA1/MSGH" + digits + ".BBS", {});
    WriteFile(root + "/MSG/AREA1/MSGT" + digits + ".BBS", {});
  }
  WriteFile(root + "/MESSAGES.BRX", definitions);
  WriteFile(root + "/CONSTANT.BRX", std::vector<uint8_t>(4096, 0));
  WriteFile(root + "/MSG/MSGFAST.BBS", {});
  WriteFile(root + "/MSG/MSGCOUNT.BBS", std::vector<uint8_t>(2 * static_cast<size_t>(folders), 0));
  WriteFile(root + "/MSG/MSGEXPRT.BBS", std::vector<uint8_t>(static_cast<size_t>(folders), 0));
  return root;
}

// One message stored by this node in `folder`; false when it failed.
bool AppendOne(uint16_t folder, const std::string& body, std::vector<uint8_t>& buffer) {
  FolderFiles files;
  if (!OpenFolder(folder, files)) return false;
  std::memcpy(buffer.data(), body.data(), body.size());
  MsgHeader h;
  ClearMsgHeader(h);
  h.ToName = "Reader";
  h.FromName = "Bench";
  h.Subject = "Speed";
  h.TextLength = static_cast<int32_t>(body.size());
  const bool stored = AppendMessage(files, h, buffer.data(), "Tobrind V1.00") != 0;
  CloseFolder(files);
  return stored;
}

// A node: its folder chosen, one message stored before the start, as a
// node that has been running a while has already found its directories and
// touched its pages, then `count` more from the start on, and a byte on
// doneFd after the last.
int AppendMany(uint16_t folder, int count, int startFd, int doneFd) {
  int null = open("/dev/null", O_RDONLY);
  if (null >= 0) dup2(null, 0);
  // A node that has chosen its folder keeps MESSAGES.BRX open for reading,
  // and each append reads the folder's record through that handle.
  BaseFailure failure;
  if (!OpenShared(g_folderDefinitionFile, kFolderRecordSize, kOpenReadDenyNone, g_config.systemPath + "MESSAGES.BRX",
                  failure)) {
    return 5;
  }
  const std::string body = "A benchmark message of a few lines.\rSecond line.\rThird line.\r";
  std::vector<uint8_t> buffer(body.size() + 320);
  if (!AppendOne(folder, body, buffer)) return 2;
  char c;
  while (read(startFd, &c, 1) < 0) {  // all nodes start together
  }
  for (int i = 0; i < count; ++i) {
    if (!AppendOne(folder, body, buffer)) return 3;
  }
  const char done = 1;
  if (write(doneFd, &done, 1) != 1) return 4;
  return 0;
}

// Runs `nodes` processes, node n appending `each` messages to folder
// n % folders + 1 of a fresh tree, all starting together. Gives the seconds
// from the start to the last node's last append: starting and ending a
// process is no part of an append, and on this scale four forks would weigh.
// A negative figure when a node failed.
double RunNodes(int nodes, int each, int folders) {
  int start[2], done[2];
  if (pipe(start) != 0) return -1;
  if (pipe(done) != 0) return -1;
  std::vector<pid_t> pids;
  for (int n = 0; n < nodes; ++n) {
    pid_t pid = fork();
    if (pid == 0) {
      close(start[1]);
      close(done[0]);
      _exit(AppendMany(static_cast<uint16_t>(n % folders + 1), each, start[0], done[1]));
    }
    pids.push_back(pid);
  }
  close(start[0]);
  close(done[1]);
  const auto began = std::chrono::steady_clock::now();
  close(start[1]);
  int finished = 0;
  char c;
  while (finished < nodes) {
    const ssize_t got = read(done[0], &c, 1);
    if (got == 1) ++finished;
    if (got == 0) break;  // a node ended without finishing
  }
  const double seconds = bench_rows::Seconds(began);
  close(done[0]);
  bool ok = finished == nodes;
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok ? seconds : -1;
}

void BM_AppendNodes(benchmark::State& state) {
  const int nodes = static_cast<int>(state.range(0));
  const int each = static_cast<int>(state.range(1));
  const int folders = static_cast<int>(state.range(2));
  int64_t total = 0;
  for (auto _ : state) {
    std::string root = MakeTree(folders);
    const double seconds = RunNodes(nodes, each, folders);
    if (seconds < 0) state.SkipWithError("a node failed");
    state.SetIterationTime(seconds);
    total += static_cast<int64_t>(nodes) * each;
    std::filesystem::remove_all(root);
  }
  state.counters["appends_per_second"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

// Appends per second of one run on a fresh tree; 0 when a node failed.
double AppendRate(int nodes, int each, int folders) {
  const std::string root = MakeTree(folders);
  const double seconds = RunNodes(nodes, each, folders);
  std::filesystem::remove_all(root);
  return seconds > 0 ? nodes * each / seconds : 0;
}

// The table's rows: each round runs the baseline (1 node, 640 appends) and
// both cases of 4 nodes with 160 appends each, so all three meet the same
// load of the machine.
int PrintRows() {
  std::vector<double> one, sameFolder, ownFolders;
  for (int round = 0; round < bench_rows::Rounds(); ++round) {
    one.push_back(AppendRate(1, 640, 1));
    sameFolder.push_back(AppendRate(4, 160, 1));
    ownFolders.push_back(AppendRate(4, 160, 4));
  }
  const double base = bench_rows::Median(one);
  if (base <= 0) return 1;
  const std::string baseText = bench_rows::Format("%.0f/s (1 node)", base);
  const double same = bench_rows::Median(sameFolder);
  const double own = bench_rows::Median(ownFolders);
  bench_rows::Print("appends/s, 4 nodes on one folder", bench_rows::Format("%.0f/s", same), baseText, same / base,
                    ">=0.8");
  bench_rows::Print("appends/s, 4 nodes on 4 folders", bench_rows::Format("%.0f/s", own), baseText, own / base,
                    ">=1.5");
  return 0;
}

// Arguments: nodes, appends per node, folders. The short runs match the
// table's; the long ones (8,000 appends in all) are for profiling, where a
// run of a few milliseconds gives too few samples.
BENCHMARK(BM_AppendNodes)
    ->ArgNames({"nodes", "each", "folders"})
    ->Args({1, 160, 1})
    ->Args({4, 40, 1})
    ->Args({4, 40, 4})
    ->Args({1, 8000, 1})
    ->Args({4, 2000, 1})
    ->Args({4, 2000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return bench_rows::Main(argc, argv, PrintRows); }
