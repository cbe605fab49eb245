// How a node waits for a file another node holds: this program's nodes take
// turns through the kernel on the file's queue byte, and a holder outside the
// queue (another BBS program) is waited for by the node whose turn it is.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixture.h"
#include "platform/queue_probe.h"

namespace {

using namespace msgbase_test;

class HeldFileWait : public ::testing::Test {
 protected:
  void SetUp() override {
    FixClock();
    SetEscPressedTest(nullptr);
  }
  void TearDown() override {
    SetEscPressedTest(nullptr);
    SetFakeNow(nullptr);
  }
  BbsTree tree;
};

// The node whose turn it is holds the folder while others queue, even when
// it holds nothing else yet: an append waits for the turn in the kernel and
// stores its message once the turn is given up.
TEST_F(HeldFileWait, AnAppendWaitsItsTurnBehindAnotherNode) {
  const int turn = queue_probe::HoldTurn(tree.Text(1));
  ASSERT_GE(turn, 0);
  const pid_t child = fork();
  if (child == 0) {
    close(turn);  // the parent's description keeps the turn
    _exit(Append(1, "Bob", "queued") == 1 ? 0 : 1);
  }
  int status = -1;
  const bool queued = queue_probe::AwaitWaiter(tree.Text(1), [&] { return waitpid(child, &status, WNOHANG) == 0; });
  EXPECT_TRUE(queued) << "the append went on while another node had its turn";
  EXPECT_TRUE(ReadBytes(tree.Text(1)).empty());
  close(turn);
  if (queued) {
    ASSERT_EQ(waitpid(child, &status, 0), child);
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const Bytes text = ReadBytes(tree.Text(1));
  EXPECT_EQ(std::string(text.begin(), text.end()), std::string("queued") + '\0');
}

// While an append waits for MSGFAST.BBS, which a program outside the queue
// holds, it still has the turn of its folder's text file (other nodes of
// this program queue for the folder meanwhile) and, now that it is that
// file's turn, the turn of the index too. Both are given up when the append
// is done.
std::string g_textFile, g_indexFile;
DosFile g_outside;
bool g_textTurnHeld = false, g_indexTurnHeld = false;

TEST_F(HeldFileWait, AnAppendHoldsItsTurnsWhileItWorksAndGivesThemUpAfter) {
  g_textFile = tree.Text(1);
  g_indexFile = tree.Msg("MSGFAST.BBS");
  ASSERT_EQ(DosOpen(g_outside, g_indexFile, kOpenReadWriteDenyNone, 8), kDosOk);
  g_textTurnHeld = g_indexTurnHeld = false;
  SetEscPressedTest([] {
    g_textTurnHeld = queue_probe::TurnHeld(g_textFile);
    g_indexTurnHeld = queue_probe::TurnHeld(g_indexFile);
    DosClose(g_outside);  // the other program is done
    return false;
  });
  EXPECT_EQ(Append(1, "Bob", "indexed"), 1);
  EXPECT_TRUE(g_textTurnHeld);
  EXPECT_TRUE(g_indexTurnHeld);
  EXPECT_FALSE(queue_probe::TurnHeld(g_textFile));
  EXPECT_FALSE(queue_probe::TurnHeld(g_indexFile));
  EXPECT_EQ(ReadBytes(g_indexFile).size(), 8u);
}

// A holder outside the queue is waited for until it lets go or the user
// gives up with ESC, which gives the turn up as well.
TEST_F(HeldFileWait, EscGivesUpAWaitForAProgramOutsideTheQueue) {
  g_indexFile = tree.Msg("MSGFAST.BBS");
  ASSERT_EQ(DosOpen(g_outside, g_indexFile, kOpenWriteDenyWrite, 8), kDosOk);
  static int polls = 0;
  polls = 0;
  g_indexTurnHeld = false;
  SetEscPressedTest([] {
    g_indexTurnHeld = queue_probe::TurnHeld(g_indexFile);
    return ++polls == 3;
  });
  DosFile f;
  BaseFailure failure;
  EXPECT_FALSE(OpenShared(f, 8, kOpenWriteDenyWrite, g_indexFile, failure));
  EXPECT_FALSE(failure.Failed());
  EXPECT_EQ(polls, 3);
  EXPECT_TRUE(g_indexTurnHeld);
  EXPECT_FALSE(queue_probe::TurnHeld(g_indexFile));
  DosClose(g_outside);
}

// ESC also ends a wait in the queue, behind another node of this program.
TEST_F(HeldFileWait, EscGivesUpAWaitInTheQueue) {
  g_indexFile = tree.Msg("MSGFAST.BBS");
  const int turn = queue_probe::HoldTurn(g_indexFile);
  ASSERT_GE(turn, 0);
  static int polls = 0;
  polls = 0;
  SetEscPressedTest([] { return ++polls == 2; });
  DosFile f;
  BaseFailure failure;
  EXPECT_FALSE(OpenShared(f, 8, kOpenWriteDenyWrite, g_indexFile, failure));
  EXPECT_FALSE(failure.Failed());
  EXPECT_EQ(polls, 2);
  close(turn);
  EXPECT_TRUE(OpenShared(f, 8, kOpenWriteDenyWrite, g_indexFile, failure));
}

}  // namespace
