// The mouse through the headless display: the wheel scrolls the reader and
// moves the bars of the lists, a click chooses a menu item or a list's row.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class MouseScenario : public ReadingScenario {
 protected:
  // The cell of the first place a text shows in a snapshot, as a click token.
  std::string ClickOn(const std::string& snap, const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      const size_t x = Row(snap, y).find(text);
      if (x != std::string::npos) return "<Click:" + std::to_string(x + 1) + "," + std::to_string(y) + ">";
    }
    ADD_FAILURE() << "no '" << text << "' in " << snap;
    return "";
  }
};

TEST_F(MouseScenario, WheelScrollsTheReaderThreeLinesANotch) {
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "row " + std::to_string(i) + "\r";
  const int n = AddMessage(1, "Sysop", "All", "Long", text);
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(n) +
      "\" <Enter> <WheelDown> @snap down1 <WheelDown> @snap down2 <WheelUp> @snap up1 <WheelUp> <WheelUp> @snap top "
      "<End> <WheelDown> @snap end <WheelUp> @snap endup");
  struct Case {
    const char* snap;
    const char* firstRow;
    const char* position;
  } cases[] = {
      {"down1", "row 4 ", "   line 4-23 of 60"}, {"down2", "row 7 ", "  line 7-26 of 60"},
      {"up1", "row 4 ", "   line 4-23 of 60"},   {"top", "row 1 ", "   line 1-20 of 60"},
      {"end", "row 44 ", "  line 44-60 of 60"},  // past the end, as Down goes
      {"endup", "row 41 ", "  line 41-60 of 60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    EXPECT_EQ(At(c.snap, 1, 5, static_cast<int>(std::string(c.firstRow).size())), c.firstRow);
    const std::string position = c.position;
    EXPECT_EQ(At(c.snap, 60 - static_cast<int>(position.size()), 25, static_cast<int>(position.size())), position);
  }
}

TEST_F(MouseScenario, ClickOnAMenuItemRunsIt) {
  // ESC opens the menu; Folders is the second item of Main, on row 4.
  Run("<Esc> <Click:5,4> @snap folders <Esc> <Esc> <Click:60,12> <Click:10,1> @snap post <Esc>");
  EXPECT_NE(Row("folders", 2).find("1 Local Chat"), std::string::npos) << Row("folders", 2);
  // A click outside does nothing; one on a title opens that menu.
  EXPECT_EQ(At("post", 11, 3, 13), "Enter Message");
  // A click on a folder in the list chooses it.
  Run("<Alt-F> @snap list");
  Run("<Alt-F> " + ClickOn("list", "Announcements") + " @snap chosen");
  EXPECT_EQ(At("chosen", 2, 25, 33), "Current Folder : 10 Announcements");
}

TEST_F(MouseScenario, ClickOnAMessageListRowReadsThatMessage) {
  Run(ChooseFolder(1) + "<Alt-H> @snap list");
  Run(ChooseFolder(1) + "<Alt-H> " + ClickOn("list", "Modem still for sale") + " @snap read <Alt-Q>");
  EXPECT_EQ(At("read", 65, 2, 4), "7/8 ");
  EXPECT_EQ(At("read", 13, 4, 20), "Modem still for sale");
}

TEST_F(MouseScenario, WheelMovesTheBarOfTheLists) {
  Run(ChooseFolder(1) + "<Alt-H> <Home> <WheelDown> <WheelDown> <WheelUp> <Enter> @snap read <Alt-Q>");
  EXPECT_EQ(At("read", 65, 2, 4), "2/8 ");
  // The mail scan: the wheel moves the bar over the message lines as Down,
  // a click on a message line reads it, a click on a folder line does nothing.
  Run("<Alt-A> <WheelDown> <Enter> @snap wheel <Alt-Q>");
  EXPECT_EQ(At("wheel", 65, 2, 4), "7/8 ");
  EXPECT_EQ(At("wheel", 13, 4, 20), "Modem still for sale");
}

TEST_F(MouseScenario, ClickOnAMailScanLineReadsIt) {
  Run("<Alt-A> <Click:30,3> <Click:30,25> @snap scan <Click:30,5> @snap read <Alt-Q>");
  EXPECT_EQ(At("scan", 5, 2, 4), "From");
  EXPECT_EQ(At("read", 65, 2, 4), "7/8 ");
  EXPECT_EQ(At("read", 13, 4, 20), "Modem still for sale");
}

}  // namespace
}  // namespace reading
