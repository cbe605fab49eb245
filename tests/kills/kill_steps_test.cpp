// A node of the real program ended at each write step of each change it
// makes to the message base, while two other nodes go on writing and
// reading the same base.
//
// SIGKILL (before a write, after it, or half-way through it): the other
// nodes go on, the base passes the checker with only the leftovers a kill
// may leave, and the next run stores a message whole. A hang-up or a
// request to stop at the same moments is held until the change is complete:
// the base passes the checker with no leftovers at all.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "scenario/writing_support.h"
#include "stress/base_check.h"
#include "stress/key_steps.h"
#include "support/fault_inject.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using base_check::StoredMessage;

using key_steps::Jump;
using key_steps::Pick;
using key_steps::Quoted;
std::string Enter(const std::string& token) {
  return "<Alt-P> \"n\" <Down> \"Bob\" <Down> " + Quoted("Kill " + token) + "<Enter> \"Y\" " +
         Quoted("TOK:" + token) + "<Alt-S> ";
}
const char* const kMenuHeader = "<Esc> <Left> <Enter> ";
const char* const kMenuDelete = "<Esc> <Down> <Down> <Enter> <Esc> ";
const char* const kMenuUndelete = "<Esc> <Down> <Down> <Down> <Enter> ";

// One write step of one change. The script runs in the folder at `position`
// and acts on message `message`; `call` picks the node's own n-th write to
// `file` (the other nodes' writes are not counted: they run without the
// fault library). Reads never write a header here: no message the scripts
// open is addressed to the demo user unless the step is the received mark.
enum class Change { kAppend, kReply, kHeaderEdit, kReceivedMark, kDelete, kUndelete, kLastRead };
struct Step {
  const char* name;
  Change change;
  int folder;   // folder number (Local Chat 1, Sysop Notes 2)
  int message;  // the message acted on
  const char* file;
  long call;
};
// SIGKILL before the write, after it, or with only half its bytes written;
// or a hang-up / stop request raised just before the write.
struct Moment {
  const char* name;
  std::string action;
  int signal;  // the signal the run ends by
};

const Step kSteps[] = {
    {"AppendText1", Change::kAppend, 1, 0, "MSGT001.BBS", 1},
    {"AppendText2", Change::kAppend, 2, 0, "MSGT002.BBS", 1},
    {"AppendHeader1", Change::kAppend, 1, 0, "MSGH001.BBS", 1},
    {"AppendHeader2", Change::kAppend, 2, 0, "MSGH002.BBS", 1},
    {"AppendFastIndex1", Change::kAppend, 1, 0, "MSGFAST.BBS", 1},
    {"AppendFastIndex2", Change::kAppend, 2, 0, "MSGFAST.BBS", 1},
    {"AppendCount1", Change::kAppend, 1, 0, "MSGCOUNT.BBS", 1},
    {"AppendCount2", Change::kAppend, 2, 0, "MSGCOUNT.BBS", 1},
    {"ReplyText", Change::kReply, 1, 2, "MSGT001.BBS", 1},
    {"ReplyNewHeader1", Change::kReply, 1, 2, "MSGH001.BBS", 1},
    {"ReplyNewHeader2", Change::kReply, 2, 1, "MSGH002.BBS", 1},
    {"ReplyChainLink1", Change::kReply, 1, 2, "MSGH001.BBS", 2},
    {"ReplyChainLink2", Change::kReply, 2, 1, "MSGH002.BBS", 2},
    {"HeaderEdit1", Change::kHeaderEdit, 1, 1, "MSGH001.BBS", 1},
    {"HeaderEdit2", Change::kHeaderEdit, 2, 1, "MSGH002.BBS", 1},
    {"ReceivedMark1", Change::kReceivedMark, 1, 4, "MSGH001.BBS", 1},
    {"ReceivedMark2", Change::kReceivedMark, 2, 2, "MSGH002.BBS", 1},
    {"Delete1", Change::kDelete, 1, 3, "MSGH001.BBS", 1},
    {"Delete2", Change::kDelete, 2, 1, "MSGH002.BBS", 1},
    {"Undelete1", Change::kUndelete, 1, 3, "MSGH001.BBS", 1},
    {"Undelete2", Change::kUndelete, 2, 1, "MSGH002.BBS", 1},
    {"LastReadFirst", Change::kLastRead, 1, 0, "QXLRP.Dat", 1},
    {"LastReadSecond", Change::kLastRead, 2, 0, "QXLRP.Dat", 2},
};

const Moment kKills[] = {{"KillBefore", "kill", SIGKILL},
                         {"KillAfter", "kill:after", SIGKILL},
                         {"KillHalfWay", "kill:half", SIGKILL}};
const Moment kEndings[] = {{"Hangup", "signal:" + std::to_string(SIGHUP), SIGHUP},
                           {"Terminate", "signal:" + std::to_string(SIGTERM), SIGTERM},
                           {"Interrupt", "signal:" + std::to_string(SIGINT), SIGINT}};

struct Case {
  Step step;
  Moment moment;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.step.name << "/" << c.moment.name; }

std::vector<Case> Cases(const Moment* moments, size_t count) {
  std::vector<Case> out;
  for (const Step& s : kSteps) {
    for (size_t i = 0; i < count; ++i) out.push_back({s, moments[i]});
  }
  return out;
}

// Another node, in a loop of runs until stopped: a writer stores one new
// message a run in its own folder, a reader reads and lists the folder the
// ended node works in. Each run's end is timed.
class OtherNode {
 public:
  OtherNode(const fs::path& bbs, const fs::path& dir, int node, std::string script, int folder)
      : script_(std::move(script)), folder_(folder) {
    run_.bbs = bbs;
    run_.dir = dir;
    run_.node = node;
    fs::create_directories(dir);
    thread_ = std::thread([this] { Loop(); });
  }
  ~OtherNode() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Waits until a run that began at or after `since` has ended well; the
  // time from `since` to that end, or a negative value when none did within
  // the guard (the node stands still or fails).
  double GapAfter(Clock::time_point since, std::chrono::seconds guard) {
    const auto limit = Clock::now() + guard;
    while (Clock::now() < limit) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [start, end] : runs_) {
          if (start >= since) return std::chrono::duration<double>(end - since).count();
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }
  std::vector<StoredMessage> Stored() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stored_;
  }
  std::string Failures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
  }

 private:
  void Loop() {
    for (int i = 1; !stop_; ++i) {
      const std::string token = "O" + std::to_string(run_.node) + "R" + std::to_string(i);
      std::string script = script_;
      for (size_t at; (at = script.find("@TOKEN")) != std::string::npos;) script.replace(at, 6, token);
      const auto start = Clock::now();
      const scenario::RunResult r = run_.Run(script);
      std::lock_guard<std::mutex> lock(mutex_);
      if (r.exitCode != 1) {
        failures_ += "node " + std::to_string(run_.node) + " run " + std::to_string(i) + ": exit " +
                     std::to_string(r.exitCode) + " signal " + std::to_string(r.signal) + "\n";
        return;  // one failure says it; the gap check reports the node as stopped
      }
      runs_.emplace_back(start, Clock::now());
      if (folder_ > 0) stored_.push_back({folder_, token, "Kill " + token});
    }
  }
  writing::NodeRun run_;
  std::string script_;
  int folder_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::pair<Clock::time_point, Clock::time_point>> runs_;
  std::vector<StoredMessage> stored_;
  std::string failures_;
};

class KillSteps : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    ASSERT_EQ(scenario_.Demo().exitCode, 0) << scenario_.Demo().err;
    std::string msgBase;
    ASSERT_TRUE(base_check::ListFolders(Bbs(), folders_, msgBase));
  }
  fs::path Bbs() const { return scenario_.Bbs(); }
  int Position(int folder) const {
    for (const auto& f : folders_) {
      if (f.number == folder) return f.position;
    }
    ADD_FAILURE() << "no folder " << folder;
    return 1;
  }
  scenario::RunResult RunNode(const std::string& script, const std::map<std::string, std::string>& env = {}) {
    writing::NodeRun run;
    run.bbs = Bbs();
    run.dir = scenario_.Root() / ("node1-" + std::to_string(++runs_));
    run.node = 1;
    run.extraEnv = env;
    fs::create_directories(run.dir);
    return run.Run(script);
  }
  // The ended node's script for the step, and what it stores if it ends well.
  std::string Script(const Step& s, const std::string& token, std::vector<StoredMessage>& stores) const {
    const std::string folder = Pick(Position(s.folder));
    switch (s.change) {
      case Change::kAppend:
        stores.push_back({s.folder, token, "Kill " + token});
        return folder + Enter(token) + "<Alt-X>";
      case Change::kReply:
        // The subject is the answered message's: the checker needs only the text here.
        return folder + Jump(s.message) + "<Alt-R> \"n\" <Ctrl-End> <Enter> " + Quoted("TOK:" + token) +
               "<Alt-S> <Alt-Q> <Alt-X>";
      case Change::kHeaderEdit: {
        std::string clear;
        for (int i = 0; i < 36; ++i) clear += "<Backspace> ";
        return folder + Jump(s.message) + "<Alt-Q> " + kMenuHeader + clear + "\"Edited\" <F10> <Esc> <Alt-X>";
      }
      case Change::kReceivedMark:
        return folder + Jump(s.message) + "<Alt-Q> <Alt-X>";
      case Change::kDelete:
        return folder + Jump(s.message) + "<Alt-Q> " + kMenuDelete + "<Alt-X>";
      case Change::kUndelete:
        return folder + Jump(s.message) + "<Alt-Q> " + kMenuUndelete + "<Esc> <Alt-X>";
      case Change::kLastRead:
        return Pick(1) + "<Alt-B> <Right> <Right> <Alt-Q> <Alt-X>";
    }
    return {};
  }
  // What a step needs done before it: a deleted message to undelete, a
  // last-read file to save into.
  void Prepare(const Step& s) {
    std::string script;
    if (s.change == Change::kUndelete)
      script = Pick(Position(s.folder)) + Jump(s.message) + "<Alt-Q> " + kMenuDelete + "<Alt-X>";
    if (s.change == Change::kLastRead) script = Pick(1) + "<Alt-X>";
    if (script.empty()) return;
    const scenario::RunResult r = RunNode(script);
    ASSERT_EQ(r.exitCode, 1) << r.out << r.err;
  }
  // The findings a kill may not leave. Besides the allowances: a reply
  // killed between its new header and the link from the end of the chain
  // names the message it answers while that message does not lead to it (a
  // one-sided link, which no order of the two writes avoids; the other order
  // would link to a message that does not exist); a kill half-way through
  // a record leaves a part record at the end of its file, which readers do
  // not count and the next append in that file writes over.
  static std::string Unexpected(const base_check::Report& r, const Case& c, bool beforeNextAppend) {
    std::string out;
    for (const auto& finding : r.findings) {
      const bool oneSided = c.step.change == Change::kReply && finding.find(" whose SeeAlso is 0") != std::string::npos;
      const bool partRecord = beforeNextAppend && c.moment.action == "kill:half" &&
                              finding.find("ends in a part record") != std::string::npos;
      if (!oneSided && !partRecord) out += finding + "\n";
    }
    return out;
  }
  static std::string Findings(const base_check::Report& r) {
    std::string all;
    for (const auto& f : r.findings) all += f + "\n";
    return all;
  }

  // The ended node runs with the fault while a writer stores messages in
  // a folder of its own and a reader reads the ended node's folder.
  struct Outcome {
    scenario::RunResult ended;
    double gap = -1;  // from the ended node's end to the next whole run of each other node
    std::vector<StoredMessage> stored;
    std::string failures;
  };
  Outcome RunWithOthers(const Case& c, const std::string& script) {
    constexpr int kOtherFolder = 7;  // Empty Folder: the writer's own
    constexpr std::chrono::seconds kHangGuard{10};
    Outcome o;
    OtherNode writer(Bbs(), scenario_.Root() / "node2", 2, Pick(Position(kOtherFolder)) + Enter("@TOKEN") + "<Alt-X>",
                     kOtherFolder);
    OtherNode reader(Bbs(), scenario_.Root() / "node3", 3,
                     Pick(Position(c.step.folder)) +
                         "<Alt-B> <Right> <Right> <Alt-Q> <Alt-H> <Down> <PgDn> <Esc> <Alt-X>",
                     0);
    fault::Fault f{c.step.file, c.moment.action, "write", -1, c.step.call};
    std::map<std::string, std::string> env;
    for (const auto& [k, v] : fault::Environment(f)) env[k] = v;
    o.ended = RunNode(script, env);
    const auto end = Clock::now();
    const double writerGap = writer.GapAfter(end, kHangGuard);
    const double readerGap = reader.GapAfter(end, kHangGuard);
    writer.Stop();
    reader.Stop();
    o.gap = writerGap < 0 || readerGap < 0 ? -1 : std::max(writerGap, readerGap);
    o.stored = writer.Stored();
    o.failures = writer.Failures() + reader.Failures();
    return o;
  }

  scenario::Scenario scenario_;
  std::vector<base_check::FolderInfo> folders_;
  int runs_ = 0;
};

using KilledAtAWriteStep = KillSteps;

TEST_P(KilledAtAWriteStep, LeavesOnlyHarmlessLeftoversAndOthersGoOn) {
  const Case c = GetParam();
  Prepare(c.step);
  std::vector<StoredMessage> mine;
  const Outcome o = RunWithOthers(c, Script(c.step, "K1", mine));
  ASSERT_EQ(o.ended.signal, SIGKILL) << "the fault never hit: exit " << o.ended.exitCode << " " << o.ended.out;
  std::printf("[ gap      ] %s/%s: the other nodes went on %.3f s after the kill\n", c.step.name, c.moment.name,
              o.gap);
  EXPECT_GE(o.gap, 0) << "another node stood still after the kill\n" << o.failures;
  EXPECT_EQ(o.failures, "");

  // A kill half-way through a record leaves a part record at the end of
  // its file, which readers do not count and the next append writes over.
  base_check::Allowances kill;
  kill.unreferencedText = kill.missingFastRecord = kill.staleCount = true;
  base_check::Report r = base_check::CheckBase(Bbs(), o.stored, kill);
  EXPECT_EQ(r.lost + r.mixed, 0u) << Findings(r);
  EXPECT_EQ(Unexpected(r, c, true), "");

  // The next run stores a message whole in the same folder, and after it
  // no part record is left.
  std::vector<StoredMessage> stored = o.stored;
  std::vector<StoredMessage> next;
  const scenario::RunResult after = RunNode(Script(Step{"Next", Change::kAppend, c.step.folder, 0, "", 0}, "N1", next));
  ASSERT_EQ(after.exitCode, 1) << after.out << after.err;
  stored.insert(stored.end(), next.begin(), next.end());
  r = base_check::CheckBase(Bbs(), stored, kill);
  EXPECT_EQ(r.lost + r.mixed, 0u) << Findings(r);
  EXPECT_EQ(Unexpected(r, c, false), "");
  EXPECT_EQ(r.stored, stored.size());
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledAtAWriteStep, ::testing::ValuesIn(Cases(kKills, std::size(kKills))),
                         [](const auto& info) { return std::string(info.param.step.name) + info.param.moment.name; });

// A hang-up or a request to stop held until the change is complete: the
// program ends by that signal, and the base is exactly as a whole change
// leaves it.
using EndedAtAWriteStep = KillSteps;

TEST_P(EndedAtAWriteStep, CompletesTheChangeFirst) {
  const Case c = GetParam();
  Prepare(c.step);
  std::vector<StoredMessage> mine;
  const Outcome o = RunWithOthers(c, Script(c.step, "E1", mine));
  EXPECT_EQ(o.ended.signal, c.moment.signal) << "exit " << o.ended.exitCode << " " << o.ended.out;
  std::printf("[ gap      ] %s/%s: the other nodes went on %.3f s after the end\n", c.step.name, c.moment.name,
              o.gap);
  EXPECT_GE(o.gap, 0) << "another node stood still after the end\n" << o.failures;
  EXPECT_EQ(o.failures, "");
  std::vector<StoredMessage> stored = o.stored;
  stored.insert(stored.end(), mine.begin(), mine.end());
  const base_check::Report r = base_check::CheckBase(Bbs(), stored);
  EXPECT_TRUE(r.Clean()) << Findings(r);
  EXPECT_EQ(r.stored, stored.size());
  EXPECT_TRUE(writing::FilesLike(Bbs(), writing::IsDraftName).empty()) << "a stored change leaves no draft";
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

INSTANTIATE_TEST_SUITE_P(Steps, EndedAtAWriteStep, ::testing::ValuesIn(Cases(kEndings, std::size(kEndings))),
                         [](const auto& info) { return std::string(info.param.step.name) + info.param.moment.name; });

}  // namespace
