// What the writing scenarios look for in the system directory besides the
// BBS's own files: the temporary message files (QXppppps.nnn, one per
// running program) and the drafts (QXD<name key>.<folder>).
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/ascii_case.h"
#include "support/scenario.h"

namespace writing {

inline bool IsTempFileName(const std::string& name) {
  if (name.size() != 12 || name.compare(0, 2, "QX") != 0 || name[8] != '.') return false;
  for (size_t i = 2; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && !std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  }
  for (size_t i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

inline bool IsDraftName(const std::string& name) { return name.compare(0, 3, "QXD") == 0 && name.size() >= 15; }

// The names in dir that pass the test.
template <typename Test>
std::vector<std::string> FilesLike(const std::filesystem::path& dir, Test test) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (test(name)) names.push_back(name);
  }
  return names;
}

inline bool TempFileLeft(const std::filesystem::path& dir) {
  // The old shared name counts too: nothing may create it any more.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = UpperCaseAscii(e.path().filename().string());
    if (IsTempFileName(name) || name == "QXTEMP.TMP") return true;
  }
  return false;
}

// Runs of the real program that the ordinary scenario runs do not offer:
// several at once (each with its own node number and snapshot directory),
// one that stops at a given point until the test lets it go on, and one
// whose files may grow only so far (a full disk).

struct NodeRun {
  std::filesystem::path bbs;        // the BBS system directory
  std::filesystem::path dir;        // for the key script and the snapshots
  int node = 1;
  long fileSizeLimitBlocks = 0;     // 512-byte blocks; 0: no limit
  std::filesystem::path pidFile;    // when set, the program's process id is written there
  std::map<std::string, std::string> extraEnv;

  std::filesystem::path Snapshots() const { return dir / "snaps"; }

  scenario::RunResult Run(const std::string& script) const {
    std::filesystem::create_directories(Snapshots());
    const auto scriptPath = dir / "keys.txt";
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::map<std::string, std::string> env = scenario::InheritedEnvironment();
    env["BRX"] = bbs.string();
    env["TASK"] = std::to_string(node);
    env["LC_ALL"] = "C.UTF-8";
    env["TOBRIND_HEADLESS"] = scriptPath.string();
    env["TOBRIND_SNAPSHOT_DIR"] = Snapshots().string();
    env["TOBRIND_FAKE_TIME"] = "2026-12-16T10:30:00.00";
    for (const auto& [name, value] : extraEnv) env[name] = value;
    std::vector<std::string> argv = {TOBRIND_BINARY};
    if (fileSizeLimitBlocks > 0 || !pidFile.empty()) {
      // A file that would grow past the limit gets a short write, as on a
      // full disk; the signal that would end the program is ignored. The
      // shell's own process id is the program's once it has run exec.
      std::string shell;
      if (fileSizeLimitBlocks > 0) shell += "trap '' XFSZ; ulimit -f " + std::to_string(fileSizeLimitBlocks) + " && ";
      if (!pidFile.empty()) shell += "echo $$ > '" + pidFile.string() + "' && ";
      argv = {"/bin/sh", "-c", shell + "exec \"$0\"", TOBRIND_BINARY};
    }
    return scenario::RunProgram(argv, env, dir);
  }
};

// A point in a key script where the run stops until Release(): put
// Script() into the script; the run writes the snapshot "<name>-ready" and
// then waits to write "<name>-hold", a pipe that only Release() reads.
class StopPoint {
 public:
  StopPoint(const NodeRun& run, const std::string& name) : dir_(run.Snapshots()), name_(name) {
    std::filesystem::create_directories(dir_);
    mkfifo((dir_ / (name_ + "-hold.txt")).c_str(), 0600);
  }
  // A test that fails half-way still lets the run go on to its end.
  ~StopPoint() {
    if (!released_ && std::filesystem::exists(dir_ / (name_ + "-ready.txt"))) Release();
  }
  StopPoint(const StopPoint&) = delete;
  StopPoint& operator=(const StopPoint&) = delete;
  std::string Script() const { return "@snap " + name_ + "-ready @snap " + name_ + "-hold "; }
  // True once the run has come to the point (false if it never does).
  bool Reached() const {
    for (int i = 0; i < 60000; ++i) {
      if (std::filesystem::exists(dir_ / (name_ + "-ready.txt"))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  // Lets the run go on when it may also end without writing the snapshot
  // (a signal sent while it waits there): reads whatever comes until ended()
  // says the run is over, without ever waiting for a writer that is gone.
  template <typename Ended>
  void ReleaseUntil(Ended ended) {
    released_ = true;
    const int fd = open((dir_ / (name_ + "-hold.txt")).c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    char buffer[4096];
    while (!ended()) {
      struct pollfd p = {fd, POLLIN, 0};
      if (poll(&p, 1, 50) > 0) {
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
      }
    }
    close(fd);
  }
  void Release() {
    released_ = true;
    const int fd = open((dir_ / (name_ + "-hold.txt")).c_str(), O_RDONLY);
    if (fd < 0) return;
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
  }

 private:
  std::filesystem::path dir_;
  std::string name_;
  bool released_ = false;
};

}  // namespace writing
