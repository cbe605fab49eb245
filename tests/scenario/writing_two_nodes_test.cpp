// Two nodes writing at once: real programs on one message base, one of them
// stopped half-way while the other runs a whole command.
#include <sys/stat.h>

#include <future>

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

}  // namespace
}  // namespace reading
