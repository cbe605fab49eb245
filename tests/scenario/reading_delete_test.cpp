// Delete and undelete from the menu on the demo BBS.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using DeleteScenario = ReadingScenario;

const std::string kMenuDelete = "<Esc> <Down> <Down> <Enter> ";
const std::string kMenuUndelete = "<Esc> <Down> <Down> <Down> <Enter> ";

TEST_F(DeleteScenario, DeleteShowsTheMenuAgainAndUndeleteReturns) {
  // Read message 3 of Local Chat, leave the reader, delete it from the menu.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Right> <Alt-Q> " + kMenuDelete + "@snap deleted <Esc> " +
                    kMenuUndelete + "@snap undeleted");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("deleted", 65, 4, 15), "*** Deleted ***");
  EXPECT_EQ(Attr("deleted", 65, 4), 0x1C);
  // The menu is open again after Delete.
  EXPECT_EQ(At("deleted", 3, 1, 4), "Main");
  EXPECT_EQ(At("undeleted", 65, 4, 15), std::string(15, ' '));
  EXPECT_EQ(At("undeleted", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Header(1, 3).MsgAttr, 0x40);
}

TEST_F(DeleteScenario, DeleteWritesOnlyTheFlag) {
  const auto before = ReadBytes(HeaderFile(1));
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Right> <Alt-Q> " + kMenuDelete + "<Esc>");
  auto after = ReadBytes(HeaderFile(1));
  ASSERT_EQ(after.size(), before.size());
  auto expected = before;
  expected[2 * kMsgHeaderSize + 30] |= 1;
  EXPECT_EQ(after, expected);
  // Deleting again changes nothing in the file but shows the label again.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-Q> " + kMenuDelete + "@snap again <Esc>");
  EXPECT_EQ(At("again", 65, 4, 15), "*** Deleted ***");
  EXPECT_EQ(ReadBytes(HeaderFile(1)), expected);
}

TEST_F(DeleteScenario, NoFolderGivesTheBox) {
  const auto before = ReadBytes(HeaderFile(1));
  Run(kMenuDelete + "@snap nofolder <Space> <Esc>");
  EXPECT_EQ(At("nofolder", 12, 10, 61), " You must select a message first - Press any key to continue ");
  EXPECT_EQ(ReadBytes(HeaderFile(1)), before);
}

TEST_F(DeleteScenario, NumberBeyondTheFolderWritesNothing) {
  // Message 8 of Local Chat is current; Sysop Notes has two messages.
  const auto before = ReadBytes(HeaderFile(2));
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Left> <Alt-Q> " + ChooseFolder(2) + kMenuDelete + "@snap menu <Esc>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("menu", 65, 4, 15), std::string(15, ' '));
  EXPECT_EQ(ReadBytes(HeaderFile(2)), before);
}

TEST_F(DeleteScenario, DeletedMessageStaysListedAndScanned) {
  // Local Chat 4 is mail to the user: deleted while read, then marked
  // unreceived again, as if another node had undone the mark.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"4\" <Enter> <Del> <Alt-Q>");
  MsgHeader h = Header(1, 4);
  SetBit(kAttrReceived, false, h.MsgAttr);
  h.RecvDate = 0;
  PutHeader(1, 4, h);
  Run(ChooseFolder(1) + "<Alt-H> @snap list <Esc> <Alt-A> @snap scan");
  EXPECT_TRUE(TestBit(kAttrDeleted, Header(1, 4).MsgAttr));
  EXPECT_NE(Row("list", 6).find("4   Carol Jones"), std::string::npos) << Row("list", 6);
  EXPECT_EQ(At("scan", 1, 4, 30), "4    Carol Jones        Ann Re");
}

}  // namespace
}  // namespace reading
