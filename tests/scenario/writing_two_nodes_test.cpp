// Two nodes writing at once: real programs on one message base, one of them
// stopped half-way while the other runs a whole command.
#include <sys/stat.h>

#include <future>
#include <sstream>

#include "support/fault_inject.h"

#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

class TwoNodes : public ReadingScenario {
 protected:
  static std::string Keys(const std::string& text) { return "\"" + text + "\" "; }
  writing::NodeRun Node(int node, const std::string& name) const {
    writing::NodeRun run;
    run.bbs = Bbs();
    run.dir = Bbs().parent_path() / name;
    run.node = node;
    return run;
  }
};

TEST_F(TwoNodes, EachNodeKeepsItsOwnTemporaryFile) {
  // Node 1 enters a text one line too long: the editor saved it into the
  // temporary file, the "Message too long" box waits, and the editor will
  // take the text back from that file. Meanwhile node 2 answers a message.
  std::string typed, expected;
  for (int i = 0; i < 801; ++i) {
    const std::string line = std::string(38, static_cast<char>('a' + i % 26)) + "|";
    typed += Keys(line) + "<Enter> ";
    if (i < 800) expected += line + "\r";
  }
  writing::NodeRun one = Node(1, "node1"), two = Node(2, "node2");
  std::future<scenario::RunResult> first;  // outlives the stop point, which lets it end
  writing::StopPoint tooLong(one, "toolong");
  const int before = HeaderCountOf(1);
  const std::string script = ChooseFolder(1) + "<Alt-P> <Enter> <Down> " + Keys("Bob") + "<Down> " + Keys("Long") +
                             "<Enter> " + Keys("Y") + typed + "<Alt-S> " + tooLong.Script() +
                             "<Space> <Ctrl-End> <Ctrl-Y> <Alt-S> <Alt-X>";
  first = std::async(std::launch::async, [&one, script] { return one.Run(script); });
  ASSERT_TRUE(tooLong.Reached());

  // Node 1's file: its own text, readable by its owner only.
  const auto temps = writing::FilesLike(Bbs(), writing::IsTempFileName);
  EXPECT_EQ(temps.size(), 1u);
  for (const std::string& name : temps) {
    EXPECT_EQ(name.substr(9), "001");
    struct stat st {};
    ASSERT_EQ(stat((Bbs() / name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }

  const scenario::RunResult second =
      two.Run(ChooseFolder(1) + "<Alt-B> <Alt-R> \"n\" <Ctrl-End> " + Keys("Bravo from node two") + "<Alt-S> <Alt-X>");
  EXPECT_EQ(second.exitCode, 1) << second.out;
  tooLong.Release();
  const scenario::RunResult firstResult = first.get();
  EXPECT_EQ(firstResult.exitCode, 1) << firstResult.out;

  // Node 2's reply came first, node 1's message second; each has its text.
  ASSERT_EQ(HeaderCountOf(1), before + 2);
  EXPECT_EQ(Header(1, before + 1).FromName, kUser);
  EXPECT_EQ(Header(1, before + 1).ToName, "Sysop");
  const std::string reply = StoredText(1, before + 1);
  EXPECT_NE(reply.find("Bravo from node two"), std::string::npos) << reply;
  EXPECT_EQ(reply.find("|"), std::string::npos) << reply;
  EXPECT_EQ(Header(1, before + 2).ToName, "Bob");
  EXPECT_EQ(StoredText(1, before + 2), expected + std::string(1, '\0'));
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(TwoNodes, HeaderEditKeepsWhatAnotherNodeChangedMeanwhile) {
  writing::NodeRun one = Node(1, "node1");
  std::future<scenario::RunResult> run;  // outlives the stop point, which lets it end
  writing::StopPoint formOpen(one, "form");
  // Message 1 of Local Chat: From "Sysop", To "All".
  const std::string script = ChooseFolder(1) + "<Alt-B> <Alt-Q> <Esc> <Left> <Enter> " +
                             "<Backspace> <Backspace> <Backspace> <Backspace> <Backspace> \"BOB\" " +
                             formOpen.Script() + "<F10> <Esc> <Alt-X>";
  run = std::async(std::launch::async, [&one, script] { return one.Run(script); });
  ASSERT_TRUE(formOpen.Reached());
  // Meanwhile another node links a reply to the message and deletes it.
  MsgHeader changed = Header(1, 1);
  changed.SeeAlso = 7;
  SetBit(kAttrDeleted, true, changed.MsgAttr);
  PutHeader(1, 1, changed);
  formOpen.Release();
  EXPECT_EQ(run.get().exitCode, 1);

  changed.FromName = "Bob";
  const MsgHeader h = Header(1, 1);
  EXPECT_EQ(h.FromName, "Bob");
  EXPECT_EQ(h.SeeAlso, 7);
  EXPECT_TRUE(TestBit(kAttrDeleted, h.MsgAttr));
  std::vector<uint8_t> got(kMsgHeaderSize), want(kMsgHeaderSize);
  EncodeMsgHeader(h, got.data());
  EncodeMsgHeader(changed, want.data());
  EXPECT_EQ(got, want);
}

// A node that changes one header (the received mark, the delete flag, the
// header edit) stands just before it writes the record while another node
// answers the same message. Whichever comes first, the header keeps both
// changes: the link to the answer and the command's own bit or names.
struct RewriteCase {
  const char* name;
  int message;              // of Local Chat, whose chain ends there (SeeAlso 0)
  std::string keys;         // from the reader showing that message on
  bool received;            // what the header shows after both nodes
  bool deleted;
  const char* from;
};

// True while some process waits in the kernel for a lock on the file.
bool SomeoneWaitsToLock(const fs::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino);
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") == std::string::npos) continue;
    std::istringstream fields(line);
    std::string field;
    while (fields >> field) {
      const size_t at = field.rfind(':');
      if (at != std::string::npos && at > 0 && field.find(':') != at && field.substr(at) == inode) return true;
    }
  }
  return false;
}

class RewriteBesideAReply : public TwoNodes, public ::testing::WithParamInterface<RewriteCase> {};

TEST_P(RewriteBesideAReply, KeepsTheLinkAndTheChange) {
  const RewriteCase c = GetParam();
  const int before = HeaderCountOf(1);
  const std::string show = ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(c.message) + "\" <Enter> ";
  writing::NodeRun one = Node(1, "node1"), two = Node(2, "node2");
  const fs::path held = Bbs().parent_path() / "held";
  for (const auto& [name, value] :
       fault::Environment(fault::Fault{"MSGH001.BBS", "hold:" + held.string(), "write",
                                       static_cast<long long>((c.message - 1) * static_cast<int>(kMsgHeaderSize)), 1})) {
    one.extraEnv[name] = value;
  }
  std::future<scenario::RunResult> first = std::async(std::launch::async, [&one, script = show + c.keys + "<Alt-X>"] {
    return one.Run(script);
  });
  bool reached = false;
  for (int i = 0; i < 20000 && !reached; ++i) {
    reached = fs::exists(held);
    if (!reached) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(reached) << first.get().out;

  // The other node answers the message; it either stores the answer at once
  // or waits for the first node's change to end.
  std::future<scenario::RunResult> second = std::async(std::launch::async, [&two, script = show + "<Alt-R> \"n\" <Alt-S> <Alt-X>"] {
    return two.Run(script);
  });
  for (int i = 0; i < 20000; ++i) {
    if (second.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) break;
    if (SomeoneWaitsToLock(TextFile(1)) || SomeoneWaitsToLock(HeaderFile(1))) break;
  }
  fs::remove(held);
  const scenario::RunResult secondResult = second.get();
  const scenario::RunResult firstResult = first.get();
  EXPECT_EQ(firstResult.exitCode, 1) << firstResult.out;
  EXPECT_EQ(secondResult.exitCode, 1) << secondResult.out;

  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(Header(1, before + 1).ReplyTo, c.message);
  const MsgHeader h = Header(1, c.message);
  EXPECT_EQ(h.SeeAlso, before + 1) << "the link to the answer was lost";
  EXPECT_EQ(TestBit(kAttrReceived, h.MsgAttr), c.received);
  EXPECT_EQ(TestBit(kAttrDeleted, h.MsgAttr), c.deleted);
  EXPECT_EQ(h.FromName, c.from);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RewriteBesideAReply,
    ::testing::Values(RewriteCase{"ReceivedMark", 4, "<Alt-Q> ", true, false, "Carol Jones"},
                      RewriteCase{"Delete", 8, "<Del> <Alt-Q> ", false, true, "Carol Jones"},
                      RewriteCase{"HeaderEdit", 8,
                                  "<Alt-Q> <Esc> <Left> <Enter> <Backspace> <Backspace> <Backspace> <Backspace> "
                                  "<Backspace> <Backspace> <Backspace> <Backspace> <Backspace> <Backspace> "
                                  "<Backspace> \"BOB\" <F10> <Esc> ",
                                  false, false, "Bob"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace reading
