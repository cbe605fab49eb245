// The reader's header area and the scan for mail with records the BBS left
// in an unusual state.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using EdgesScenario = ReadingScenario;

const std::string kLongSubject = "A subject long enough to run past the fifty-two columns of its field";

TEST_F(EdgesScenario, DeletedLabelIsNeverCoveredByALongSubject) {
  MsgHeader h = Header(1, 2);
  h.Subject = kLongSubject;
  SetBit(kAttrDeleted, true, h.MsgAttr);
  PutHeader(1, 2, h);
  Run(ChooseFolder(1) + "<Alt-B> <Right> @snap deleted <Ins> @snap undeleted <Del> @snap again <Alt-Q>");
  for (const char* snap : {"deleted", "again"}) {
    SCOPED_TRACE(snap);
    EXPECT_EQ(At(snap, 13, 4, 52), kLongSubject.substr(0, 52));
    EXPECT_EQ(At(snap, 65, 4, 15), "*** Deleted ***");
    EXPECT_EQ(Attr(snap, 65, 4), 0x1C);
  }
  // Not deleted, the subject runs on to column 80 as before.
  EXPECT_EQ(At("undeleted", 13, 4, 68), kLongSubject.substr(0, 68));
}

TEST_F(EdgesScenario, ReceivedWithoutADateShowsNoDate) {
  MsgHeader h = Header(1, 1);
  SetBit(kAttrReceived, true, h.MsgAttr);
  h.RecvDate = 0;
  PutHeader(1, 1, h);
  Run(ChooseFolder(1) + "<Alt-B> @snap shown <Alt-Q>");
  EXPECT_EQ(At("shown", 55, 3, 26), "Received" + std::string(18, ' '));
}

TEST_F(EdgesScenario, TheKeyThatClosesTheAboutBoxChoosesNoMenuItem) {
  // "e" would be Exit and "d" Delete in the Main menu.
  RunResult r = Run("<Esc> <Enter> @snap about \"e\" @snap menu <Esc> " + ChooseFolder(1) +
                    "<Alt-B> @snap reader <Esc> <Enter> \"d\" @snap again <Esc> @snap back <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("about", 27, 19, 27), " Press Any Key To Continue ");
  for (const char* snap : {"menu", "again"}) {
    SCOPED_TRACE(snap);
    EXPECT_EQ(At(snap, 3, 1, 4), "Main");
    EXPECT_EQ(Row(snap, 19).find("Press Any Key"), std::string::npos);
  }
  EXPECT_FALSE(TestBit(kAttrDeleted, Header(1, 1).MsgAttr));
  // The reader comes back as it was.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row("back", y), Row("reader", y)) << "row " << y;
}

TEST_F(EdgesScenario, AboutBoxFromTheReadersMenuLeavesTheReadersScreen) {
  // After the about box, Forward is chosen and left at its folder list: it
  // draws the main screen, and the reader puts its own screen back.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> @snap reader <Esc> <Enter> <Space> <Right> <Right> <Right> <Enter> "
                    "@snap list <Esc> @snap back <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_NE(Row("list", 1), Row("reader", 1));
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row("back", y), Row("reader", y)) << "row " << y;
}

TEST_F(EdgesScenario, ScanSkipsIndexRecordsThatNameNoMailOfTheUser) {
  const fs::path index = Bbs() / "MSG" / "MSGFAST.BBS";
  AddMessage(10, "Sysop", kUser, "After the odd ones", "Still here\r");
  const auto demoIndex = ReadBytes(index);
  struct Case {
    const char* name;
    int folder, message;
  };
  const Case cases[] = {
      {"left behind by a packed folder", 10, 250},
      {"a message to somebody else", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(index, demoIndex);
    AddIndexRecord(kUser, c.folder, c.message);
    RunResult r = Run("<Alt-A> @snap scan");
    EXPECT_EQ(r.exitCode, 99) << r.out;
    EXPECT_EQ(At("scan", 1, 3, 23), "    Folder : Local Chat");
    EXPECT_EQ(At("scan", 1, 4, 30), "4    Carol Jones        Ann Re");
    EXPECT_EQ(At("scan", 1, 14, 30), "3    Sysop              Ann Re");
    EXPECT_EQ(Row("scan", 15), std::string(80, ' '));
  }
}

TEST_F(EdgesScenario, TheBbsDirectoryIsTheOneTyped) {
  // A twin whose name differs only in case, without the configuration.
  // The paths the demo BBS stores in its own files are upper case: they
  // lead into the twin, which is why it holds the message base as well.
  const fs::path twin = Bbs().parent_path() / "BBS";
  fs::copy(Bbs(), twin, fs::copy_options::recursive);
  fs::remove(twin / "CONFIG.BRX");
  fs::remove(twin / "CONSTANT.BRX");
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> @snap reader <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("reader", 3, 4, 35), "Subject : Welcome to the demo board");
}

}  // namespace
}  // namespace reading
