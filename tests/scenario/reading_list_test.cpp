// The message list on the demo BBS: lines, start highlight, ESC, a choice
// handed to the reader, folders of any size.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ListScenario = ReadingScenario;

// Attribute of a list row under the bar. The tests compare for equality with it, so any other
// value counts as not highlighted.
constexpr int kBar = 0x20;

// Column of the list's first character on the screen.
int ListColumn(const std::string& row, const std::string& first) {
  const size_t c = row.find(first);
  // find counts from 0 and screen columns from 1, so a match at offset 4 gives column 5. A missing
  // text gives -1, which the callers' check for a value above 0 catches.
  return c == std::string::npos ? -1 : static_cast<int>(c) + 1;
}

TEST_F(ListScenario, LinesAndStartHighlight) {
  // Three steps right from message 1 make message 4 current before the reader is left, so the list
  // has to open with its bar there and not on the first line.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Right> <Right> <Alt-Q> <Alt-H> @snap list");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("list", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Attr("list", 3, 1), 0x4F);
  const int x = ListColumn(Row("list", 3), "1   Sysop");
  ASSERT_GT(x, 0) << Row("list", 3);
  const std::string lines[] = {
      "1   Sysop               All              Welcome to the demo board     ",
      "2   Bob Smith           Sysop            Re: Welcome to the demo board ",
      "3   Ann Reader          Bob Smith        Re: Welcome to the demo board ",
      "4   Carol Jones         Ann Reader       Lunch on Friday?              ",
      "5   Bob Smith           Ann Reader       Your modem settings           ",
      "6   Dave Gray           All              FOR SALE: 2400 baud modem     ",
      "7   Dave Gray           ann reader       Modem still for sale          ",
      "8   Carol Jones         All              A line without any blank in it",
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(At("list", x, 3 + i, 71), lines[i]);
    // Message 4 was the current one: its line carries the bar.
    EXPECT_EQ(Attr("list", x, 3 + i) == kBar, i == 3);
  }
}

TEST_F(ListScenario, EscLeavesTheLastReadFileAsItWas) {
  // The first run creates the last-read file and leaves message 2 in it. The second moves the bar
  // away before ESC, so a list that saved the bar's position would change these bytes.
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-Q>");
  const auto before = ReadBytes(LastReadFile());
  RunResult r = Run(ChooseFolder(1) + "<Alt-H> <Down> <Down> <Esc> @snap idle");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(ReadBytes(LastReadFile()), before);
  EXPECT_EQ(At("idle", 2, 25, 16), "Current Folder :");
}

TEST_F(ListScenario, ChoiceIsSavedAndRead) {
  Run(ChooseFolder(1) + "<Alt-H> " + Pick(7) + " @snap read <Alt-Q>");
  EXPECT_EQ(At("read", 65, 2, 4), "7/8 ");
  EXPECT_EQ(At("read", 13, 4, 20), "Modem still for sale");
  const auto bytes = ReadBytes(LastReadFile());
  // Records are 128 bytes and placed by folder number, so folder 1 starts at byte 128. The size is
  // asserted first because the indexing below is unchecked.
  ASSERT_GE(bytes.size(), 256u);
  EXPECT_EQ(bytes[128], 7);
  EXPECT_EQ(bytes[129], 0);
}

TEST_F(ListScenario, AltHInsideTheReaderStartsAtTheChoice) {
  // End settles the position whatever the first Up did: message 8, then Up to 7. Right then has to
  // go on from the choice, to 8, and not from the message shown before the list.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-H> <Up> <End> <Up> <Enter> @snap read <Right> @snap next");
  EXPECT_EQ(At("read", 65, 2, 4), "7/8 ");
  EXPECT_EQ(At("next", 65, 2, 4), "8/8 ");
}

TEST_F(ListScenario, AltHWithoutFolderOrInAnEmptyFolder) {
  Run("<Alt-H> @snap nofolder <Space> " + ChooseFolder(7) + "<Alt-H> @snap empty <Space> @snap idle");
  EXPECT_EQ(At("nofolder", 12, 10, 32), " You must select a folder first ");
  EXPECT_EQ(At("empty", 3, 10, 47), " There are no messages in this folder to read -");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(ListScenario, LargeFolderListsEveryMessage) {
  // 2 messages and 600 more: beyond any fixed list size.
  for (int i = 1; i <= 600; ++i) AddMessage(10, "Poster " + std::to_string(i), "All", "Note", "Text\r");
  // The folder already holds two messages, so Poster 600 is message 602. End puts it on row 22,
  // the last row of the list.
  RunResult r = Run(ChooseFolder(10) + "<Alt-H> <End> @snap end <Enter> @snap read");
  EXPECT_EQ(r.exitCode, 99);
  const int x = ListColumn(Row("end", 22), "602 Poster 600");
  EXPECT_GT(x, 0) << Row("end", 22);
  EXPECT_EQ(At("read", 65, 2, 8), "602/602 ");
  EXPECT_EQ(At("read", 13, 2, 10), "Poster 600");
  const auto bytes = ReadBytes(LastReadFile());
  ASSERT_GE(bytes.size(), 11u * 128u);
  // The number is stored low byte first: 602 is 2 * 256 + 90, so the bytes are 90 and 2. A number
  // above 255 shows that both are written.
  EXPECT_EQ(bytes[10 * 128], 602 & 0xFF);
  EXPECT_EQ(bytes[10 * 128 + 1], 602 >> 8);
}

TEST_F(ListScenario, EveryPageShowsItsOwnMessages) {
  // 2 messages and 200 more; each page is checked row by row, so a page
  // drawn from the wrong place in the header file shows.
  for (int i = 1; i <= 200; ++i) AddMessage(10, "Poster " + std::to_string(i), "All", "Note", "Text\r");
  struct Case {
    std::string snap, keys;
  };
  const Case cases[] = {
      {"down", "<PgDn> <PgDn> <PgDn> <Down>"},
      {"end", "<End>"},
      {"up", "<PgUp> <PgUp> <PgUp> <Up> <Up>"},
      {"home", "<Home> <Down> <PgDn>"},
  };
  std::string keys = ChooseFolder(10) + "<Alt-H> ";
  // All cases share one session, so each starts where the one before left the bar: "up" pages back
  // from the end. Reordering them changes the pages seen.
  for (const Case& c : cases) keys += c.keys + " @snap " + c.snap + " ";
  EXPECT_EQ(Run(keys + "<Esc>").exitCode, 99);
  // The message number a list row starts with.
  auto number = [this](const std::string& snap, int y) {
    const std::string row = Row(snap, y);
    const size_t at = row.find_first_of("0123456789");
    // stoi stops at the first character that is no digit, so the rest of the row does no harm.
    return at == std::string::npos ? -1 : std::stoi(row.substr(at));
  };
  for (const Case& c : cases) {
    for (int y = 3; y <= 22; ++y) {
      SCOPED_TRACE(c.snap + " row " + std::to_string(y) + ": " + Row(c.snap, y));
      const int n = number(c.snap, y);
      ASSERT_GT(n, 0);
      if (y > 3) {
        EXPECT_EQ(n, number(c.snap, y - 1) + 1);
      }
      const std::string num = std::to_string(n);
      // Message 50 must read "50  Poster 48 ". The closing blank keeps Poster 4 from matching
      // Poster 48. Messages 1 and 2 have other senders, so only their numbering is checked.
      const std::string line = num + std::string(4 - num.size(), ' ') + "Poster " + std::to_string(n - 2) + " ";
      if (n > 2) {
        EXPECT_NE(Row(c.snap, y).find(line), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace reading
