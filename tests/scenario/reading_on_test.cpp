// Reading on with Space, the folder list's counts, and the folder a session
// starts in (QXSTATE.Dat).
#include <unistd.h>

#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ReadOnScenario = ReadingScenario;

constexpr int kYellowOnRed = 0x4E;
const std::string kNextFolderQuestion = " Next folder with unread mail: 10 Announcements? (Y/n) ";

std::string Rows(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "row " + std::to_string(i) + "\r";
  return text;
}

// Net Echo (folder 6) gets a second message of 45 rows. Space pages through
// it, and past the folder's last message offers the next folder with unread
// mail: 7 is empty, 8 cannot be read, 9 is read to its end, 10 has no
// last-read record yet, so both of its messages are unread.
TEST_F(ReadOnScenario, SpacePagesThenReadsOnIntoTheNextFolderWithUnreadMail) {
  AddMessage(6, "Sysop", "All", "Forty-five rows", Rows(45));
  RunResult r = Run(ChooseFolder(6) + "<Alt-B> @snap first <Space> @snap long <Space> @snap page2 <Space> @snap page3 "
                                      "<Space> @snap ask \"n\" @snap stay <End> <Space> \"x\" @snap again <Enter> @snap next "
                                      "<Alt-X>");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  struct Case {
    const char* snap;
    const char* number;    // at (65, 2)
    const char* row5;      // the first text row
    const char* position;  // columns 40-59 of the status line
  };
  const Case cases[] = {
      {"first", "1/2 ", "", "                    "},
      {"long", "2/2 ", "row 1 ", "     line 1-20 of 45"},
      {"page2", "2/2 ", "row 21 ", "    line 21-40 of 45"},
      {"page3", "2/2 ", "row 26 ", "    line 26-45 of 45"},
      // No keeps the message, shown again from its start.
      {"stay", "2/2 ", "row 1 ", "     line 1-20 of 45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    EXPECT_EQ(At(c.snap, 65, 2, 4), c.number);
    if (*c.row5 != '\0') {
      EXPECT_EQ(At(c.snap, 1, 5, static_cast<int>(std::string(c.row5).size())), c.row5);
    }
    EXPECT_EQ(At(c.snap, 40, 25, 20), c.position);
    EXPECT_EQ(At(c.snap, 19, 25, 10), "6 Net Echo");
  }
  EXPECT_EQ(At("page3", 1, 24, 7), "row 45 ");

  // The question, in the colours of every question box; a key other than
  // Y, N or Enter asks again.
  for (const char* snap : {"ask", "again"}) {
    SCOPED_TRACE(snap);
    EXPECT_EQ(At(snap, 12, 10, static_cast<int>(kNextFolderQuestion.size())), kNextFolderQuestion);
    EXPECT_EQ(Attr(snap, 12, 10), kYellowOnRed);
  }
  EXPECT_EQ(Row("stay", 10).find("Next folder"), std::string::npos);

  // Enter says yes: folder 10 is current, at its first unread message.
  EXPECT_EQ(At("next", 2, 25, 36), "Current Folder : 10 Announcements   ");
  EXPECT_EQ(Attr("next", 19, 25), kYellowOnRed);
  EXPECT_EQ(Attr("next", 40, 25), 0x41);
  EXPECT_EQ(At("next", 65, 2, 4), "1/2 ");
  EXPECT_EQ(Row("next", 10).find("Next folder"), std::string::npos);
  // Its last-read record now names the message on the screen.
  const auto lastRead = ReadBytes(LastReadFile());
  ASSERT_GE(lastRead.size(), 11u * 128);
  EXPECT_EQ(lastRead[10 * 128], 1);
}

TEST_F(ReadOnScenario, WithoutUnreadMailElsewhereTheReaderStays) {
  // Every folder read to its last message.
  std::vector<uint8_t> lastRead(11 * 128, 0);
  for (int folder = 1; folder <= 10; ++folder) lastRead[static_cast<size_t>(folder) * 128] = 9;
  WriteBytes(LastReadFile(), lastRead);
  Run(ChooseFolder(4) + "<Alt-B> <End> <Space> @snap none <Space> @snap back <Alt-X>");
  const std::string box = " No other folder has unread mail - Press any key to continue ";
  EXPECT_EQ(At("none", 12, 10, static_cast<int>(box.size())), box);
  EXPECT_EQ(Attr("none", 12, 10), kYellowOnRed);
  EXPECT_EQ(At("back", 65, 2, 4), "3/3 ");
  EXPECT_EQ(At("back", 19, 25, 11), "4 Fido Echo");
}

// The folder list's counts: messages, unread (beyond the stored pointer)
// and unread addressed to the user, confirmed against the headers.
TEST_F(ReadOnScenario, TabShowsTheCountsBesideTheListAndHidesThemAgain) {
  std::vector<uint8_t> lastRead(10 * 128, 0);
  lastRead[1 * 128] = 3;  // Local Chat: 5 of its 8 beyond message 3
  lastRead[4 * 128] = 0;  // Fido Echo: all 3 unread
  lastRead[9 * 128] = 1;  // File Area cannot be read
  WriteBytes(LastReadFile(), lastRead);
  // Messages 4, 5 and 7 of Local Chat are to the user (7 in lower case); an
  // index record with the user's key for message 6, to All, and a second
  // one for message 5 count for nothing.
  AddIndexRecord("Ann Reader", 1, 6);
  AddIndexRecord("Ann Reader", 1, 5);
  Run("<Alt-F> @snap plain <Tab> @snap counts <Down> <Tab> @snap hidden <Enter> @snap chosen");
  const size_t column = Row("plain", 2).find("1 Local Chat");
  ASSERT_NE(column, std::string::npos);
  struct Case {
    int row;
    const char* entry;
  };
  const Case cases[] = {
      {2, "1 Local Chat                            8 msgs     5 unread     3 to you"},
      {5, "4 Fido Echo                             3 msgs     3 unread     1 to you"},
      {7, "7 Empty Folder                          0 msgs     0 unread     0 to you"},
      {8, "8 File Area                                                             "},
      {10, "10 Announcements                        2 msgs     2 unread     1 to you"},
  };
  const size_t wide = Row("counts", 2).find("1 Local Chat");
  ASSERT_NE(wide, std::string::npos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Row("counts", c.row).substr(wide, 72), c.entry);
    // Hidden again, the list is the list as it always was.
    EXPECT_EQ(Row("hidden", c.row), Row("plain", c.row));
  }
  // The bar stays where it was through both changes.
  EXPECT_EQ(Attr("counts", static_cast<int>(wide) + 1, 2), 0x20);
  EXPECT_EQ(Attr("counts", static_cast<int>(wide) + 1, 3), 0x1A);
  EXPECT_EQ(Attr("hidden", static_cast<int>(column) + 1, 3), 0x20);
  EXPECT_EQ(At("chosen", 19, 25, 13), "2 Sysop Notes");
}

// The session state file: one 40-byte record per user.
std::vector<uint8_t> StateRecord(const std::string& user, uint16_t folder) {
  std::vector<uint8_t> r(40, 0);
  r[0] = static_cast<uint8_t>(user.size());
  std::copy(user.begin(), user.end(), r.begin() + 1);
  r[36] = static_cast<uint8_t>(folder & 0xFF);
  r[37] = static_cast<uint8_t>(folder >> 8);
  return r;
}

TEST_F(ReadOnScenario, TheNextSessionStartsInTheFolderChosenLast) {
  KeepSessionState();
  // Another user's record stays as it is, before the new one.
  const std::vector<uint8_t> other = StateRecord("Bob Smith", 2);
  WriteBytes(SessionStateFile(), other);
  Run(ChooseFolder(4) + "<Alt-X>");
  std::vector<uint8_t> expected = other;
  const std::vector<uint8_t> ann = StateRecord(kUser, 4);
  expected.insert(expected.end(), ann.begin(), ann.end());
  EXPECT_EQ(ReadBytes(SessionStateFile()), expected);

  RunResult r = Run("@snap start <Space> <Alt-B> @snap read <Alt-X>");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(At("start", 2, 25, 30), "Current Folder : 4 Fido Echo  ");
  EXPECT_EQ(Attr("start", 19, 25), kYellowOnRed);
  EXPECT_EQ(At("read", 65, 2, 4), "1/3 ");

  // A later choice replaces the user's record in place; the user's name is
  // matched without regard to case.
  WriteBytes(SessionStateFile(), StateRecord("ANN READER", 1));
  Run(ChooseFolder(10) + "<Alt-X>");
  EXPECT_EQ(ReadBytes(SessionStateFile()), StateRecord(kUser, 10));
  // Choosing through the forward command's list chooses no folder to start in.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-O> " + Pick(2) + " <Esc> <Alt-X>");
  EXPECT_EQ(ReadBytes(SessionStateFile()), StateRecord(kUser, 1));
}

TEST_F(ReadOnScenario, AFolderThatCannotBeReadStartsWithNoneDefined) {
  KeepSessionState();
  struct Case {
    const char* why;
    uint16_t folder;
    bool removeText;
  };
  const Case cases[] = {
      {"undefined number", 5, false},   {"kind that is not read", 8, false}, {"past the last folder", 99, false},
      {"files gone", 6, true},          {"another user's only", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    WriteBytes(SessionStateFile(), c.folder == 0 ? StateRecord("Bob Smith", 4) : StateRecord(kUser, c.folder));
    if (c.removeText) fs::remove(TextFile(6));
    RunResult r = Run("@snap start <Alt-X>");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(At("start", 2, 25, 30), "Current Folder : None Defined ");
  }
}

TEST_F(ReadOnScenario, TheStateFileReplacesASymbolicLinkInsteadOfWritingThroughIt) {
  KeepSessionState();
  const fs::path elsewhere = Bbs() / "elsewhere.dat";
  WriteBytes(elsewhere, {1, 2, 3});
  ASSERT_EQ(symlink(elsewhere.c_str(), SessionStateFile().c_str()), 0);
  Run(ChooseFolder(2) + "<Alt-X>");
  EXPECT_EQ(ReadBytes(elsewhere), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::is_symlink(SessionStateFile()));
  EXPECT_EQ(ReadBytes(SessionStateFile()), StateRecord(kUser, 2));
}

}  // namespace
}  // namespace reading
