// The reader's view of a whole message: every line reachable, Home and End,
// and where the view is, on the status line.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ViewScenario = ReadingScenario;

constexpr int kWhiteOnRed = 0x4F;
constexpr int kBlankOnRed = 0x41;  // the status line's own blanks

// Sysop Notes 1 (325 rows): row 1 "This is the long text ...", Line k on row
// k + 3, "End of the log." on row 325.
TEST_F(ViewScenario, HomeEndAndThePositionOnTheStatusLine) {
  Run(ChooseFolder(2) + "<Alt-B> @snap start <End> @snap end <Home> @snap home <PgDn> @snap page2 "
                        "<Right> @snap short");
  struct Case {
    const char* snap;
    int row;           // the screen row checked
    const char* text;  // its first columns
    const char* position;
  };
  const Case cases[] = {
      {"start", 5, "This is the long text", "    line 1-20 of 325"},
      {"end", 24, "End of the log.", " line 306-325 of 325"},
      {"end", 5, "Line 303:", " line 306-325 of 325"},
      {"home", 5, "This is the long text", "    line 1-20 of 325"},
      {"page2", 5, "Line 018:", "   line 21-40 of 325"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    EXPECT_EQ(At(c.snap, 1, c.row, static_cast<int>(std::string(c.text).size())), c.text);
    // The position ends at column 59, before "ESC for menu".
    EXPECT_EQ(At(c.snap, 40, 25, 20), c.position);
    EXPECT_EQ(At(c.snap, 61, 25, 12), "ESC for menu");
    EXPECT_EQ(Attr(c.snap, 59, 25), kWhiteOnRed);
  }
  // A message that fits the screen shows no position, and the status line
  // is as the main screen drew it.
  EXPECT_EQ(At("short", 65, 2, 4), "2/2 ");
  EXPECT_EQ(At("short", 40, 25, 20), std::string(20, ' '));
  for (int x = 40; x <= 59; ++x) EXPECT_EQ(Attr("short", x, 25), kBlankOnRed) << "column " << x;
}

TEST_F(ViewScenario, AVeryLongMessageIsReadToItsEnd) {
  std::string text;
  for (int i = 1; i <= 1200; ++i) text += "row " + std::to_string(i) + "\r";
  const int n = AddMessage(1, "Sysop", "All", "Long", text);
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(n) + "\" <Enter> @snap start <End> @snap end <Up> @snap up "
                        "<PgDn> <Down> @snap stop");
  EXPECT_EQ(At("start", 1, 5, 6), "row 1 ");
  EXPECT_EQ(At("start", 40, 25, 20), "   line 1-20 of 1200");
  EXPECT_EQ(At("end", 1, 24, 9), "row 1200 ");
  EXPECT_EQ(At("end", 1, 5, 9), "row 1181 ");
  EXPECT_EQ(At("up", 1, 24, 9), "row 1199 ");
  EXPECT_EQ(At("stop", 1, 24, 9), "row 1200 ");
}

}  // namespace
}  // namespace reading

namespace reading {
namespace {

using HeaderStoryScenario = ReadingScenario;

// The story sits in columns 41-54 of rows 2 and 3, right-aligned, and after
// the message number's 8 blanks; nothing the header defines moves.
TEST_F(HeaderStoryScenario, AddressesDateAndReplyChain) {
  Run(ChooseFolder(3) + "<Alt-B> @snap net <Alt-Q> " + ChooseFolder(1) + "<Alt-B> <Right> @snap local");
  struct Case {
    const char* snap;
    int x, y;
    const char* text;
  };
  const Case cases[] = {
      {"net", 41, 2, "     3:712/404"},   // the sender's address
      {"net", 41, 3, "     3:712/1.7"},    // the recipient's (netmail)
      {"net", 13, 2, "Ann Reader"},
      {"net", 65, 2, "1/2 "},
      {"local", 41, 2, "02/11/26 11:40"},  // no address: the date written
      {"local", 41, 3, "              "},
      {"local", 65, 2, "2/8        ?1 ?3"},  // the up and down arrows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.snap) + " " + c.text);
    const std::string want = Columns(c.text);
    EXPECT_EQ(At(c.snap, c.x, c.y, static_cast<int>(want.size())), want);
  }
  EXPECT_EQ(Attr("net", 54, 2), 0x13);
  EXPECT_EQ(Attr("local", 41, 2), 0x13);
}

}  // namespace
}  // namespace reading
