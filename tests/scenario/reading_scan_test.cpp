// The scan for mail on the demo BBS: exactly the unreceived mail to the
// user, folder by folder, the key left queued, pages, skipped folders.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ScanScenario = ReadingScenario;

const char kHeading[] = "No. From                To                   Subject                ESC to exit ";

TEST_F(ScanScenario, ListsTheUnreceivedMailFolderByFolder) {
  RunResult r = Run("<Alt-A> @snap scan");
  EXPECT_EQ(r.exitCode, 99);
  const std::string expected[] = {
      kHeading,
      "    Folder : Local Chat",
      "4    Carol Jones        Ann Reader           Lunch on Friday?",
      "7    Dave Gray          ann reader           Modem still for sale",
      "    Folder : Sysop Notes",
      "2    Sysop              Ann Reader           Your access level",
      "    Folder : Netmail",
      "2    Zed Point          Ann Reader           Re: Point setup",
      "    Folder : Fido Echo",
      "2    Frank Moor         Ann Reader           Echo question for you",
      "    Folder : Announcements",
      "2    Sysop              Ann Reader           Thanks for the help",
  };
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(expected[i]);
    std::string want = expected[i];
    want.resize(80, ' ');
    EXPECT_EQ(Row("scan", 2 + i), want);
  }
  for (int y = 14; y <= 24; ++y) EXPECT_EQ(Row("scan", y), std::string(80, ' ')) << "row " << y;
  EXPECT_EQ(Attr("scan", 1, 2), 0x1E);
  EXPECT_EQ(Attr("scan", 1, 3), 0x1F);
  EXPECT_EQ(Attr("scan", 80, 3), 0x1F);
  // Row 4 carries the bar; the other message lines keep their colours.
  EXPECT_EQ(Attr("scan", 1, 5), 0x0F);
  EXPECT_EQ(Attr("scan", 2, 5), 0x00);
  // The status line stays.
  EXPECT_EQ(At("scan", 2, 25, 16), "Current Folder :");
}

TEST_F(ScanScenario, TheKeyThatEndsTheListStaysQueued) {
  // ESC ends the list and opens the menu; a second ESC closes it.
  Run("<Alt-A> <Esc> @snap menu <Esc> @snap idle");
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  EXPECT_EQ(At("idle", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(ScanScenario, FromTheReaderPositionIsKept) {
  Run(ChooseFolder(2) + "<Alt-B> <Right> @snap before <Alt-A> @snap scan <Home> <Down> @snap after <Right> @snap next");
  EXPECT_EQ(At("before", 65, 2, 4), "2/2 ");
  EXPECT_EQ(At("scan", 1, 2, 3), "No.");
  // Home ended the list and went to the reader, then Down scrolled the
  // same message.
  EXPECT_EQ(At("after", 65, 2, 4), "2/2 ");
  EXPECT_EQ(At("after", 13, 4, 17), "Your access level");
  EXPECT_EQ(At("after", 1, 5, 15), std::string(15, ' '));
  EXPECT_EQ(At("after", 19, 25, 13), "2 Sysop Notes");
  EXPECT_EQ(At("next", 65, 2, 4), "1/2 ");
  EXPECT_EQ(At("next", 13, 4, 15), "Maintenance log");
}

TEST_F(ScanScenario, NothingFoundGivesTheBox) {
  // Read every message addressed to the user once.
  for (int folder : {1, 2, 3, 4, 10}) {
    const int count = HeaderCountOf(folder);
    for (int n = 1; n <= count; ++n) {
      MsgHeader h = Header(folder, n);
      SetBit(kAttrReceived, true, h.MsgAttr);
      PutHeader(folder, n, h);
    }
  }
  Run("<Alt-A> @snap box <Space> @snap idle");
  EXPECT_EQ(At("box", 12, 10, 54), " No new mail found for you - Press any key to continue");
  EXPECT_EQ(Attr("box", 12, 10), 0x4E);
  EXPECT_EQ(At("idle", 55, 2, 9), "Message #");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(ScanScenario, EmptyIndexGivesTheBox) {
  WriteBytes(Bbs() / "MSG" / "MSGFAST.BBS", {});
  Run("<Alt-A> @snap box <Space>");
  EXPECT_EQ(At("box", 12, 10, 27), " No new mail found for you ");
}

TEST_F(ScanScenario, RunsOfOneFolderEachGetAFolderLine) {
  AddMessage(1, "Bob Smith", "ANN READER", "Back in Local Chat", "Hello again\r");
  Run("<Alt-A> @snap scan");
  EXPECT_EQ(At("scan", 1, 14, 23), "    Folder : Local Chat");
  EXPECT_EQ(At("scan", 1, 15, 30), "9    Bob Smith          ANN RE");
}

TEST_F(ScanScenario, FoldersThatDoNotOpenAreSkipped) {
  // The File Area (kind 3), an undefined number, and one beyond the BBS.
  AddIndexRecord(kUser, 8, 1);
  AddIndexRecord(kUser, 5, 1);
  AddIndexRecord(kUser, 40, 1);
  AddMessage(10, "Sysop", kUser, "After the odd ones", "Still here\r");
  RunResult r = Run("<Alt-A> @snap scan");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("scan", 1, 14, 30), "3    Sysop              Ann Re");
}

TEST_F(ScanScenario, ItemsAreCutAtTheNextColumn) {
  AddMessage(10, "A Sender With A Really Long Name Xy", "Ann Reader",
             "A subject that is much longer than the thirty-five columns left for it", "Text\r");
  Run("<Alt-A> @snap scan");
  EXPECT_EQ(Row("scan", 14),
            "3    A Sender With A Rea"
            "Ann Reader           "
            "A subject that is much longer than ");
}

TEST_F(ScanScenario, LongListsArePaged) {
  for (int i = 1; i <= 30; ++i) AddMessage(10, "Sender " + std::to_string(i), kUser, "Mail", "Text\r");
  // 11 rows of the demo's mail, then 30 more in Announcements: 41 rows.
  Run("<Alt-A> @snap p1 <PgDn> @snap p2 <PgDn> @snap p2b <PgUp> @snap p1b <Left> @snap gone");
  EXPECT_EQ(At("p1", 1, 13, 30), "2    Sysop              Ann Re");
  EXPECT_EQ(At("p1", 1, 24, 14), "13   Sender 11");
  // The next page begins with the folder it continues.
  EXPECT_EQ(At("p2", 1, 2, 3), "No.");
  EXPECT_EQ(At("p2", 1, 3, 26), "    Folder : Announcements");
  EXPECT_EQ(At("p2", 1, 4, 14), "14   Sender 12");
  EXPECT_EQ(At("p2", 1, 22, 14), "32   Sender 30");
  EXPECT_EQ(Row("p2", 23), std::string(80, ' '));
  EXPECT_EQ(Row("p2b", 4), Row("p2", 4));
  EXPECT_EQ(Row("p1b", 24), Row("p1", 24));
  // Any other key ends the list; the idle screen ignores Left.
  EXPECT_EQ(At("gone", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Row("gone", 10), std::string(80, '?'));
}

}  // namespace
}  // namespace reading
