// Scenario tests: run the real program on a fresh demo BBS through the
// headless display, then look at its snapshots, output and files.
//
//   scenario::Scenario s;                       // temp dir + demo BBS
//   auto r = s.Run("<Alt-B> @snap msg <Alt-X>");
//   EXPECT_EQ(r.exitCode, 1);
//   auto snap = s.Snap("msg");
//   EXPECT_NE(snap.Row(5).find("From"), std::string::npos);
//
// Every run gets BRX=<bbs>, TOBRIND_HEADLESS=<script file>,
// TOBRIND_SNAPSHOT_DIR=<snapshots>, TOBRIND_FAKE_TIME=2026-12-16T10:30:00.00,
// runs in the temp dir with stdin from /dev/null, and is killed after
// 120 s so that a hang fails the test instead of stalling it. Variables that
// would make a run depend on the caller's shell (TASK, BBS, NO_COLOR,
// ESCDELAY, other TOBRIND_*) are removed unless given as extras.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"

extern char** environ;

namespace scenario {

struct RunResult {
  int exitCode = -1;  // -1: killed by a signal or by the time limit
  int signal = 0;     // the signal that ended the program, 0 when it exited
  std::string out;    // standard output
  std::string err;    // standard error
  bool silent = false;  // killed by the silence guard (see RunProgram)
};

// A snapshot: 25 rows of text (UTF-8) and of attributes.
struct Snapshot {
  bool ok = false;
  std::vector<std::string> rows;
  std::vector<std::vector<uint8_t>> attrs;
  int bells = -1;  // beeps the program gave up to the snapshot; -1 when unknown

  // Row y (1-based) as UTF-8 text; empty when missing.
  std::string Row(int y) const { return y >= 1 && y <= static_cast<int>(rows.size()) ? rows[y - 1] : ""; }
  // The attribute of cell (x, y), both 1-based; 0 when missing.
  uint8_t Attr(int x, int y) const {
    if (y < 1 || y > static_cast<int>(attrs.size())) return 0;
    const auto& row = attrs[y - 1];
    return x >= 1 && x <= static_cast<int>(row.size()) ? row[x - 1] : 0;
  }
  // True when some row holds the text.
  bool Contains(const std::string& text) const {
    for (const auto& r : rows) {
      if (r.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // All rows, one per line, for failure messages.
  std::string Text() const {
    std::string all;
    for (const auto& r : rows) all += r + "\n";
    return all;
  }
};

inline Snapshot ReadSnapshot(const std::filesystem::path& dir, const std::string& name) {
  Snapshot snap;
  std::ifstream text(dir / (name + ".txt"), std::ios::binary);
  std::ifstream attr(dir / (name + ".attr"), std::ios::binary);
  if (!text || !attr) return snap;
  for (std::string line; std::getline(text, line);) snap.rows.push_back(line);
  for (std::string line; std::getline(attr, line);) {
    std::vector<uint8_t> row;
    for (size_t i = 0; i + 1 < line.size(); i += 2) {
      row.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    }
    snap.attrs.push_back(row);
  }
  std::ifstream bells(dir / (name + ".bells"), std::ios::binary);
  if (bells) bells >> snap.bells;
  snap.ok = !snap.rows.empty() && snap.rows.size() == snap.attrs.size();
  return snap;
}

// The number of entries in dir (0 when it cannot be read).
inline size_t EntryCount(const std::filesystem::path& dir) {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
  return n;
}

// Runs argv with exactly the environment given, in dir; collects the output.
// With a progress directory, the run is also killed (and marked silent) when
// nothing new appears there for silentSeconds: a script that takes a snapshot
// after every key shows a screen at each wait for a key, so a run that
// shows nothing for that long is stuck, whatever its overall time limit.
inline RunResult RunProgram(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                            const std::filesystem::path& dir, int timeoutSeconds = 120,
                            const std::filesystem::path& progressDir = {}, int silentSeconds = 0) {
  RunResult result;
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0) return result;
  if (pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return result;
  }
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : env) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp, args;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& s : argCopy) args.push_back(s.data());
  args.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  const bool watch = !progressDir.empty() && silentSeconds > 0;
  size_t progress = watch ? EntryCount(progressDir) : 0;
  auto lastProgress = std::chrono::steady_clock::now();
  bool killed = false;
  struct pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int openPipes = 2;
  while (openPipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (watch) {
      const size_t now = EntryCount(progressDir);
      if (now != progress) {
        progress = now;
        lastProgress = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - lastProgress > std::chrono::seconds(silentSeconds)) {
        kill(pid, SIGKILL);
        killed = true;
        result.silent = true;
        break;
      }
    }
    const int wait = watch ? std::min<int>(static_cast<int>(left.count()), 200) : static_cast<int>(left.count());
    if (poll(fds, 2, wait) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --openPipes;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = !killed && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

// The environment of the test run without the settings a run sets itself,
// so that whoever runs the tests cannot change what the program sees.
inline std::map<std::string, std::string> InheritedEnvironment() {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = entry.substr(0, eq);
    if (name == "BRX" || name == "TASK" || name == "BBS" || name == "NO_COLOR" || name == "ESCDELAY" ||
        name == "LPT1" || name.rfind("TOBRIND_", 0) == 0 || name.rfind("DOS_DRIVE_", 0) == 0) {
      continue;
    }
    env[name] = entry.substr(eq + 1);
  }
  return env;
}

class Scenario {
 public:
  // Makes a temp dir and a demo BBS in <temp>/bbs (--lower: lower-case names).
  explicit Scenario(bool lowerCaseNames = false) {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("tobrind_scenario_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    std::vector<std::string> argv = {DEMOGEN_BINARY, Bbs().string()};
    if (lowerCaseNames) argv.push_back("--lower");
    demoResult_ = RunProgram(argv, InheritedEnvironment(), root_);
  }
  ~Scenario() {
    if (std::getenv("TOBRIND_KEEP_SCENARIO") == nullptr) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
    }
  }
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  std::filesystem::path Root() const { return root_; }
  std::filesystem::path Bbs() const { return root_ / "bbs"; }
  std::filesystem::path Snapshots() const { return root_ / "snaps"; }
  // How the demo generator ran (exit code 0 when the BBS is ready).
  const RunResult& Demo() const { return demoResult_; }

  // Runs tobrind with the key script and arguments. Extras are set after the
  // defaults and may replace them; an empty value removes the variable.
  RunResult Run(const std::string& script, const std::vector<std::string>& args = {},
                const std::vector<std::pair<std::string, std::string>>& extraEnv = {}) {
    // The program starts in the folder its last session chose (QXSTATE.Dat):
    // every run starts as a first session ("None Defined") unless a test
    // follows one session into the next.
    if (!keepSessionState_) {
      std::error_code ec;
      std::filesystem::remove(SessionStateFile(), ec);
    }
    const auto scriptPath = root_ / ("keys" + std::to_string(++runs_) + ".txt");
    std::ofstream(scriptPath, std::ios::binary) << script;
    std::map<std::string, std::string> env = InheritedEnvironment();
    env["BRX"] = Bbs().string();
    env["TOBRIND_HEADLESS"] = scriptPath.string();
    env["TOBRIND_SNAPSHOT_DIR"] = Snapshots().string();
    env["TOBRIND_FAKE_TIME"] = "2026-12-16T10:30:00.00";
    for (const auto& [k, v] : extraEnv) {
      if (v.empty()) {
        env.erase(k);
      } else {
        env[k] = v;
      }
    }
    std::vector<std::string> argv = {TOBRIND_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, env, root_);
  }

  // Lets the next runs start where the previous one left the user.
  void KeepSessionState() { keepSessionState_ = true; }
  std::filesystem::path SessionStateFile() const { return Bbs() / "QXSTATE.Dat"; }

  Snapshot Snap(const std::string& name) const { return ReadSnapshot(Snapshots(), name); }
  // The bytes of a file; a relative path is taken inside the BBS directory.
  std::string FileBytes(const std::filesystem::path& path) const {
    return test_support::ReadFile(path.is_absolute() ? path : Bbs() / path);
  }

 private:
  std::filesystem::path root_;
  RunResult demoResult_;
  int runs_ = 0;
  bool keepSessionState_ = false;
};

}  // namespace scenario
