// Folder selection on the demo BBS: the list, the choice by position, the
// last-read file, the empty folder, the folder that does not open.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using FolderScenario = ReadingScenario;

TEST_F(FolderScenario, ListShowsDefinedFoldersCutTo35) {
  Run("<Alt-F> @snap list <Esc>");
  const std::string expected[] = {
      "1 Local Chat", "2 Sysop Notes", "3 Netmail", "4 Fido Echo", "6 Net Echo", "7 Empty Folder",
      "8 File Area",  "9 A Folder Whose Name Runs Past The", "10 Announcements",
  };
  // The list starts on row 2; find its column from the first entry.
  const size_t column = Row("list", 2).find("1 Local Chat");
  ASSERT_NE(column, std::string::npos);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(expected[i]);
    const std::string row = Row("list", 2 + i);
    EXPECT_EQ(row.substr(column, 36), expected[i] + std::string(36 - expected[i].size(), ' '));
  }
  EXPECT_EQ(Row("list", 11).find("Announcements"), std::string::npos);
}

TEST_F(FolderScenario, ChoiceByPositionWithAnUndefinedNumber) {
  // The fifth entry is folder 6: number 5 is undefined.
  RunResult r = Run("<Alt-F> " + Pick(5) + " @snap chosen <Alt-B> @snap read");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("chosen", 2, 25, 30), "Current Folder : 6 Net Echo   ");
  EXPECT_EQ(Attr("chosen", 19, 25), 0x4E);
  EXPECT_EQ(At("read", 13, 2, 9), "Gina Hall");
  EXPECT_EQ(At("read", 65, 2, 4), "1/1 ");
}

TEST_F(FolderScenario, LastReadFileIsCreatedOnTheFirstSelection) {
  ASSERT_FALSE(fs::exists(LastReadFile()));
  Run("<Alt-F> <Esc>");
  // Created even when nothing is chosen: ten records, each holding the
  // current message number (1 at start-up) and zeros.
  std::vector<uint8_t> expected(10 * 128, 0);
  for (size_t k = 0; k < 10; ++k) expected[k * 128] = 1;
  EXPECT_EQ(ReadBytes(LastReadFile()), expected);
  // Reading folder 10 saves its record past the end of the file.
  Run(ChooseFolder(10) + "<Alt-B> <Right>");
  expected.resize(11 * 128, 0);
  expected[10 * 128] = 2;
  EXPECT_EQ(ReadBytes(LastReadFile()), expected);
}

TEST_F(FolderScenario, LongNameIsFoundByItsPosition) {
  RunResult r = Run(ChooseFolder(9) + "@snap chosen <Alt-B> @snap read");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("chosen", 19, 25, 36), "9 A Folder Whose Name Runs Past The ");
  EXPECT_EQ(At("read", 13, 4, 31), "Why this folder has a long name");
}

TEST_F(FolderScenario, EscKeepsTheCurrentFolder) {
  Run(ChooseFolder(2) + "<Alt-F> <Down> <Down> <Esc> @snap kept <Alt-B> @snap read");
  EXPECT_EQ(At("kept", 19, 25, 14), "2 Sysop Notes ");
  EXPECT_EQ(At("read", 13, 4, 15), "Maintenance log");
}

TEST_F(FolderScenario, EscWithoutAFolderKeepsNoneDefined) {
  Run("<Alt-F> <Esc> @snap kept <Alt-B> @snap box");
  EXPECT_EQ(At("kept", 19, 25, 12), "None Defined");
  EXPECT_EQ(At("box", 12, 10, 32), " You must select a folder first ");
}

TEST_F(FolderScenario, EmptyFolderStaysCurrent) {
  RunResult r = Run(ChooseFolder(7) + "@snap chosen <Alt-B> @snap box <Space> @snap idle");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("chosen", 19, 25, 14), "7 Empty Folder");
  EXPECT_EQ(At("chosen", 55, 2, 9), "Message #");
  EXPECT_EQ(At("box", 3, 10, 74), " There are no messages in this folder to read - Press any key to continue ");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(FolderScenario, FolderOfKind3StopsTheProgram) {
  RunResult r = Run(ChooseFolder(8) + "@snap never");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "\xE2\x96\xA0 Open Msg Area error - Select Folder");
}

TEST_F(FolderScenario, FolderWithMissingFilesStopsTheProgram) {
  fs::remove(TextFile(6));
  RunResult r = Run(ChooseFolder(6) + "@snap never");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "\xE2\x96\xA0 Open Msg Area error - Select Folder");
}

}  // namespace
}  // namespace reading
