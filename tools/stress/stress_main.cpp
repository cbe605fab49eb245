// tobrind_stress BBSDIR --seconds S [--writers 8] [--readers 2] [--seed N]
//                [--program PATH] [--work DIR]
//
// Runs nodes of the real program on one message base, each a loop of
// headless runs with its own node number: writers enter new messages,
// replies, header edits, deletes and undeletes; readers read, list and scan.
// Every writer records what it stored (a unique token line and subject per
// node, run and step); when the time is up the nodes finish their runs and
// the checker looks at the base. Exit code 0 when nothing was lost, mixed,
// corrupt or stopped.
//
// Scripts never depend on what another node does meanwhile: replies go only
// to even-numbered messages and deletes only to odd-numbered ones, so no
// reply meets a "deleted" box; header edits change only the sender, which
// neither the index nor the records name.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "msgbase/records.h"
#include "stress/base_check.h"
#include "stress/key_steps.h"

// POSIX leaves this declaration to the program. RunNode builds each child's environment from it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// seconds starts at 0, which ParseOptions refuses, so it has to be given. Empty program and work
// paths get their defaults there.
struct Options {
  fs::path bbs, program, work;
  int seconds = 0, writers = 8, readers = 2;
  unsigned seed = 1;
};

struct Slowest {
  double ms = 0;
  int node = 0, folder = 0;
};

// The node threads touch these fields only while holding lock. main reads them without it, once
// all the threads have been joined.
struct Shared {
  std::mutex lock;
  std::vector<base_check::StoredMessage> stored;
  long runs = 0, stopped = 0;
  Slowest slowest;
  std::vector<std::string> stopNotes;
};

// Reads the file while other nodes may be appending to it, so a part record at the end is ignored.
// A file that cannot be opened gives no headers.
std::vector<MsgHeader> Headers(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<MsgHeader> out;
  for (size_t i = 0; i + kMsgHeaderSize <= bytes.size(); i += kMsgHeaderSize)
    out.push_back(DecodeMsgHeader(reinterpret_cast<const uint8_t*>(bytes.data()) + i));
  return out;
}

using key_steps::Jump;
using key_steps::Pick;
using key_steps::Quoted;

const char* const kMenuHeader = "<Esc> <Left> <Enter> ";
const char* const kMenuDelete = "<Esc> <Down> <Down> <Enter> <Esc> ";  // the menu opens again after Delete
// Sent only straight after kMenuDelete, and so for the same message.
const char* const kMenuUndelete = "<Esc> <Down> <Down> <Down> <Enter> ";

// One node's script for one run, and what the run stores when it ends well.
struct Plan {
  std::string script;
  // These count as stored only if the run ends with the expected exit code.
  std::vector<base_check::StoredMessage> stores;
  int folder = 0;
  int timedStores = 0;  // snapshots t<i>a / t<i>b bracket each store
};

// Builds the whole script before the program starts, so a later step does not see the messages of
// an earlier one in its counts. folders must not be empty, because its size is used as a divisor.
Plan WriterPlan(std::mt19937& rng, int node, long run, const std::vector<base_check::FolderInfo>& folders) {
  Plan p;
  const auto& f = folders[rng() % folders.size()];
  p.folder = f.number;
  p.script = Pick(f.position);
  for (int step = 1; step <= 3; ++step) {
    const std::vector<MsgHeader> headers = Headers(f.headerPath);  // never shrinks: numbers stay valid
    const int count = static_cast<int>(headers.size());
    char token[32];
    // Node 3, run 12, step 2 gives N03R00012S2. No two steps share a token, which CheckBase relies
    // on when it looks up a stored message by its token.
    std::snprintf(token, sizeof token, "N%02dR%05ldS%d", node, run, step);
    const std::string timed = "@snap t" + std::to_string(p.timedStores + 1) + "a <Alt-S> @snap t" +
                              std::to_string(p.timedStores + 1) + "b ";
    // Of the ten values, 0 to 3 enter a new message, 4 to 6 reply, 7 and 8 edit a header, and 9
    // deletes.
    const int kind = static_cast<int>(rng() % 10);
    std::vector<int> replyable;
    // Starts at 2 and steps by 2, which keeps replies on the even numbers that no script deletes.
    for (int n = 2; n <= count; n += 2) {
      const MsgHeader& h = headers[static_cast<size_t>(n - 1)];
      if (!TestBit(kAttrDeleted, h.MsgAttr) && !TestBit(kAttrPrivate, h.MsgAttr) && h.TextLength < 3000)
        replyable.push_back(n);
    }
    // An empty folder, or a reply with nothing to reply to, falls back to a new message. The
    // branches below can therefore divide by count and by replyable.size().
    if (kind < 4 || count == 0 || (kind < 7 && replyable.empty())) {
      const std::string subject = std::string("Stress ") + token;
      const std::string to = rng() % 2 ? "Ann Reader" : "All";
      // The token text starts its line and is followed by a space, as OwnTokens needs in order to
      // find it and see where it ends.
      p.script += "<Alt-P> \"n\" <Down> " + Quoted(to) + "<Down> " + Quoted(subject) + "<Enter> \"Y\" " +
                  Quoted(std::string("TOK:") + token + " new") + "<Enter> " +
                  Quoted("Written by node " + std::to_string(node) + ".") + timed;
      p.stores.push_back({f.number, token, subject});
      ++p.timedStores;
    } else if (kind < 7) {
      const int n = replyable[rng() % replyable.size()];
      // The Enter before the token puts it at the start of a line; behind quoted text it would not
      // count as the message's own.
      p.script += Jump(n) + "<Alt-R> \"n\" <Ctrl-End> <Enter> " + Quoted(std::string("TOK:") + token + " reply") +
                  timed + "<Alt-Q> ";
      // CheckBase compares subjects exactly, so this must equal what the program stores. A subject
      // of 70 characters becomes 74 with the prefix and is cut to 72.
      p.stores.push_back({f.number, token, ("RE: " + headers[static_cast<size_t>(n - 1)].Subject).substr(0, 72)});
      ++p.timedStores;
    } else if (kind < 9) {
      const int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(count));
      std::string clear;
      for (int i = 0; i < 36; ++i) clear += "<Backspace> ";
      p.script += Jump(n) + "<Alt-Q> " + kMenuHeader + clear +
                  Quoted("Ed " + std::to_string(node) + " " + std::to_string(run)) + "<F10> <Esc> ";
    } else {
      // Yields odd numbers only, none above count: with 7 messages the choice is 1, 3, 5 or 7,
      // with 6 it is 1, 3 or 5.
      const int n = 1 + 2 * static_cast<int>(rng() % static_cast<unsigned>((count + 1) / 2));
      p.script += Jump(n) + "<Alt-Q> " + kMenuDelete;
      if (rng() % 2) p.script += kMenuUndelete;
    }
  }
  p.script += "<Alt-X>\n";
  return p;
}

Plan ReaderPlan(std::mt19937& rng, const std::vector<base_check::FolderInfo>& folders) {
  Plan p;
  const auto& f = folders[rng() % folders.size()];
  p.folder = f.number;
  p.script = Pick(f.position) + "<Alt-B> ";
  const int steps = 2 + static_cast<int>(rng() % 6);
  // Two moves in three go right on average; the rest are split evenly between left and page down.
  for (int i = 0; i < steps; ++i) p.script += rng() % 3 ? "<Right> " : rng() % 2 ? "<Left> " : "<PgDn> ";
  p.script += "<Alt-Q> <Alt-H> <Down> <Down> <PgDn> <Esc> <Alt-A> <Down> <Esc> <Esc> <Alt-X>\n";
  return p;
}

// Runs the program once with the node's script; returns its exit code, -1
// when a signal or the time limit ended it.
int RunNode(const Options& o, int node, const fs::path& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string s = *e;
    // rfind with position 0 tests for a prefix. Inherited values are dropped so that the ones
    // added below are the only ones the child sees.
    if (s.rfind("BRX=", 0) == 0 || s.rfind("TASK=", 0) == 0 || s.rfind("TOBRIND_", 0) == 0 || s.rfind("BBS=", 0) == 0)
      continue;
    env.push_back(s);
  }
  env.push_back("BRX=" + o.bbs.string());
  env.push_back("TASK=" + std::to_string(node));
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("TOBRIND_HEADLESS=" + (dir / "keys.txt").string());
  env.push_back("TOBRIND_SNAPSHOT_DIR=" + (dir / "snaps").string());
  std::vector<char*> envp, argv;
  // The pointers lead into the strings of env, so this comes after the last push_back; growing env
  // later could leave them dangling.
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = o.program.string();
  argv = {program.data(), nullptr};
  const std::string out = (dir / "out.txt").string();
  const std::string cwd = dir.string();
  // Other threads are running, and one may hold the allocator's lock at the moment of the fork.
  // All strings are therefore built beforehand, and the child makes only plain system calls until
  // execve.
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || log < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(log, 1);
    dup2(log, 2);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. NodeLoop takes 127, like any code other than 1, for a
    // stopped run.
    _exit(127);
  }
  if (pid < 0) return -1;
  const auto limit = Clock::now() + std::chrono::seconds(120);
  int status = 0;
  // WNOHANG returns 0 while the child is running, so this loop can enforce the time limit, which a
  // blocking wait could not.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > limit) {
      kill(pid, SIGKILL);
      // The killed child still has to be waited for, or it would remain as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void NodeLoop(const Options& o, int node, bool writer, Clock::time_point end,
              const std::vector<base_check::FolderInfo>& folders, Shared& shared) {
  // Each node has its own generator. The same seed repeats the same draws, but the scripts may
  // still differ, since they depend on the headers found at the time.
  std::mt19937 rng(o.seed * 7919u + static_cast<unsigned>(node));
  const fs::path dir = o.work / ("node" + std::to_string(node));
  // The clock is read only between runs, so a run begun just before the end is still finished, and
  // the total time can exceed the seconds asked for.
  for (long run = 1; Clock::now() < end; ++run) {
    // Snapshots of the previous run must go, or their times could be taken for this run's.
    fs::remove_all(dir / "snaps");
    fs::create_directories(dir / "snaps");
    const Plan p = writer ? WriterPlan(rng, node, run, folders) : ReaderPlan(rng, folders);
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before the program starts.
    std::ofstream(dir / "keys.txt", std::ios::binary) << p.script;
    const int code = RunNode(o, node, dir);
    // Taken only after the program has ended, so that the nodes really run side by side.
    std::lock_guard<std::mutex> hold(shared.lock);
    ++shared.runs;
    if (code != 1) {
      // Keep what the node showed last, and its script and output, for diagnosis.
      ++shared.stopped;
      const fs::path keep = o.work / "stopped" / ("node" + std::to_string(node) + "-run" + std::to_string(run));
      fs::create_directories(keep);
      // With an error code the copies do not throw when a file is missing; an exception leaving
      // the thread would end the whole stress run.
      std::error_code ec;
      fs::copy(dir / "keys.txt", keep / "keys.txt", ec);
      fs::copy(dir / "out.txt", keep / "out.txt", ec);
      fs::copy(dir / "snaps", keep / "snaps", fs::copy_options::recursive, ec);
      shared.stopNotes.push_back("node " + std::to_string(node) + " run " + std::to_string(run) + " ended with " +
                                 (code < 0 ? std::string("a signal or the time limit") : "exit code " + std::to_string(code)) +
                                 ": " + keep.string());
      // What a stopped run stored is uncertain, so its messages are not recorded and cannot be
      // reported as lost.
      continue;
    }
    shared.stored.insert(shared.stored.end(), p.stores.begin(), p.stores.end());
    for (int i = 1; i <= p.timedStores; ++i) {
      std::error_code ea, eb;
      const auto a = fs::last_write_time(dir / "snaps" / ("t" + std::to_string(i) + "a.txt"), ea);
      const auto b = fs::last_write_time(dir / "snaps" / ("t" + std::to_string(i) + "b.txt"), eb);
      // A store without both snapshots is left out of the timing only; its message has been
      // recorded above.
      if (ea || eb) continue;
      const double ms = std::chrono::duration<double, std::milli>(b - a).count();
      if (ms > shared.slowest.ms) shared.slowest = {ms, node, p.folder};
    }
  }
}

bool ParseOptions(int argc, char** argv, Options& o) {
  if (argc < 2) return false;
  // Paths are made absolute because each child changes to its node's directory before the program
  // starts.
  o.bbs = fs::absolute(argv[1]);
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const char* v = argv[i + 1];
    if (a == "--seconds") o.seconds = std::atoi(v);
    else if (a == "--writers") o.writers = std::atoi(v);
    else if (a == "--readers") o.readers = std::atoi(v);
    else if (a == "--seed") o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    else if (a == "--program") o.program = fs::absolute(v);
    else if (a == "--work") o.work = fs::absolute(v);
    else return false;
  }
  // The program name, BBSDIR and whole pairs make argc even; an odd number means an option without
  // its value, which the loop above passes over.
  if (argc % 2 != 0 || o.seconds < 1 || o.writers < 0 || o.readers < 0 || o.writers + o.readers < 1 ||
      o.writers + o.readers > 250)
    return false;
  if (o.program.empty()) o.program = fs::read_symlink("/proc/self/exe").parent_path() / "tobrind";
  // For a tree at /data/bbs the work directory is /data/bbs.stress, beside the tree and not inside
  // it.
  if (o.work.empty()) o.work = o.bbs.parent_path() / (o.bbs.filename().string() + ".stress");
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: tobrind_stress BBSDIR --seconds S [--writers 8] [--readers 2] [--seed N] "
                 "[--program PATH] [--work DIR]\n");
    return 2;
  }
  std::vector<base_check::FolderInfo> all, writable;
  std::string msgBase;
  if (!base_check::ListFolders(o.bbs, all, msgBase)) {
    std::fprintf(stderr, "tobrind_stress: %s is no BBS tree\n", o.bbs.c_str());
    return 2;
  }
  // Local and echomail folders with a message to start from (a netmail
  // folder would ask for an address, an empty one shows its box).
  for (const auto& f : all) {
    if (f.kind != kFolderNetmail && !f.headerPath.empty() && !Headers(f.headerPath).empty()) writable.push_back(f);
  }
  if (writable.empty()) {
    std::fprintf(stderr, "tobrind_stress: no folder with messages in %s\n", o.bbs.c_str());
    return 2;
  }
  // Whatever the work directory held is deleted, so --work must not name one whose contents are
  // still needed.
  fs::remove_all(o.work);
  fs::create_directories(o.work);

  Shared shared;
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(o.seconds);
  std::vector<std::thread> nodes;
  for (int i = 0; i < o.writers + o.readers; ++i) {
    // Writers get the lowest node numbers: with 8 writers and 2 readers, 1 to 8 write and 9 and 10
    // read. std::thread copies its arguments, hence cref and ref; the objects behind them must
    // live until the joins.
    nodes.emplace_back(NodeLoop, std::cref(o), i + 1, i < o.writers, end, std::cref(writable), std::ref(shared));
  }
  for (auto& t : nodes) t.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

  std::string list;
  for (const auto& m : shared.stored) base_check::WriteStoredLine(list, m);
  // Kept in the format ReadStoredList reads, so tobrind_check can check the same base again with
  // --stored.
  std::ofstream(o.work / "stored.txt", std::ios::binary) << list;
  // No allowances are passed, so leftovers of an unfinished append count as corrupt.
  const base_check::Report r = base_check::CheckBase(o.bbs, shared.stored);
  // Only the printed lines are limited to 40; the totals below cover all findings.
  const size_t shown = std::min<size_t>(r.findings.size(), 40);
  for (size_t i = 0; i < shown; ++i) std::printf("%s\n", r.findings[i].c_str());
  if (shown < r.findings.size()) std::printf("... and %zu more findings\n", r.findings.size() - shown);
  for (const auto& note : shared.stopNotes) std::printf("stopped: %s\n", note.c_str());
  std::printf("%d writers, %d readers, %.0f s, %ld runs; %zu messages in %zu folders\n", o.writers, o.readers,
              seconds, shared.runs, r.messages, r.folders);
  std::printf("messages stored %zu, lost %zu, mixed %zu, corrupt %zu, stopped %ld\n", r.stored, r.lost, r.mixed,
              r.corrupt, shared.stopped);
  std::printf("slowest append %.1f ms (node %d, folder %d)\n", shared.slowest.ms, shared.slowest.node,
              shared.slowest.folder);
  return r.Clean() && shared.stopped == 0 ? 0 : 1;
}
