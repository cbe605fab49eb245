/*
 * Runs the program's own menu on a test screen, feeding it keys or raw mouse reports and checking
 * the pair it returns, the cells it draws and the calls to its key hook. RunMenu takes the
 * starting pair in two variables and leaves the choice in them, with menu 0 for none. The hook is
 * a global that sees a key before the menu acts on it, so several tests use it to copy the screen
 * while the menu is still shown. The hooks report through file-level variables, which each test
 * sets or checks for itself.
 */
#include "screen/menu.h"

#include "app/dispatch.h"
#include "screen/screen_writer.h"
#include "screen/services_support.h"

namespace services_test {
namespace {

// The program's own menu, as the dispatcher builds it.
MenuDefinition ProgramMenu() {
  MenuDefinition def{};
  BuildMenuDefinition(def);
  return def;
}

class MenuTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    g_menuKeyHook = nullptr;
    // The third setting lets the highlight wrap round at the ends; NoWrapSettingStopsAtTheEnds
    // passes 0 there.
    SetMenuSettings(1, 1, 1, 7, 1, 0);
  }
  void TearDown() override {
    // RecordingHook reads a test's local variables through pointers, so the hook must not outlive
    // the test.
    g_menuKeyHook = nullptr;
    ServicesTest::TearDown();
  }
};

// A left click as a terminal's SGR mouse report: button 0, column and row counted from 1, "M" for
// the press and "m" for the release, both in one chunk.
std::string Click(int column, int row) {
  return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M\x1b[<0;" + std::to_string(column) +
         ";" + std::to_string(row) + "m";
}

// A click on an item chooses it; a click on a title opens that menu; a
// click anywhere else does nothing.
TEST_F(MenuTest, Clicks) {
  // The first item is on row 3, so a click on row 4 is item 2 and one on row 8 is item 6. In the
  // last case the wheel report (button 64) moves up from item 1 and wraps to 6, which Enter then
  // chooses.
  struct Case {
    int startMenu, startItem;
    std::deque<std::string> input;
    int menu, item;
  } cases[] = {
      {0, 0, {Click(5, 4)}, 1, 2},                     // Main: its second item
      {0, 0, {Click(5, 8)}, 1, 6},                     // its last item
      {3, 2, {Click(10, 1), "\r"}, 2, 1},              // the Post title, then Enter
      {0, 0, {Click(10, 1), Click(12, 3)}, 2, 1},      // the Post title, then its first item
      {0, 0, {Click(2, 4), Click(5, 2), Click(5, 9), Click(60, 12), Click(80, 1), "\r"}, 1, 1},  // frame, outside
      {0, 0, {"\x1b[<0;5;4m", "\x1b[<2;5;4M", "\x1b[<64;5;4M", "\r"}, 1, 6},  // release, right button: nothing
  };
  for (const Case& c : cases) {
    uint8_t menu = static_cast<uint8_t>(c.startMenu), item = static_cast<uint8_t>(c.startItem);
    display_.chunks = c.input;
    RunMenu(ProgramMenu(), menu, item);
    // substr(1) leaves out the ESC byte, which would disturb the terminal in a failure message.
    EXPECT_EQ(menu, c.menu) << c.input.front().substr(1);
    EXPECT_EQ(item, c.item) << c.input.front().substr(1);
    // An ignored click must be read and dropped; a menu that closed too early would leave chunks
    // behind.
    EXPECT_TRUE(display_.chunks.empty());
  }
}

TEST_F(MenuTest, Navigation) {
  // A start of 0,0 opens at 1,1. Left from menu 1 wraps to menu 5, and Up from item 1 to the last
  // item. A letter, in either case, chooses the item whose label starts with it at once, so 'e'
  // gives " Exit Tobrind" (1,6) without Enter. An item out of range, as in 2,7, falls back to the
  // first item of that menu.
  struct Case {
    int startMenu, startItem;
    std::vector<KeyCode> keys;
    int menu, item;
  } cases[] = {
      {0, 0, KeyList({kKeyEnter}), 1, 1},
      {0, 0, KeyList({kKeyEsc}), 0, 0},
      {3, 2, KeyList({kKeyEsc}), 0, 0},
      {3, 2, KeyList({kKeyEnter}), 3, 2},
      {0, 0, KeyList({kKeyRight, kKeyEnter}), 2, 1},
      {0, 0, KeyList({kKeyLeft, kKeyEnter}), 5, 1},
      {5, 2, KeyList({kKeyRight, kKeyEnter}), 1, 1},
      {1, 5, KeyList({kKeyRight, kKeyLeft, kKeyEnter}), 1, 1},  // a new menu starts on its first item
      {0, 0, KeyList({kKeyDown, kKeyDown, kKeyEnter}), 1, 3},
      {0, 0, KeyList({kKeyUp, kKeyEnter}), 1, 6},
      {2, 2, KeyList({kKeyDown, kKeyEnter}), 2, 1},
      {1, 6, KeyList({kKeyWheelDown, kKeyWheelDown, kKeyWheelUp, kKeyEnter}), 1, 1},
      {1, 3, KeyList({kKeyHome, kKeyEnter}), 1, 1},
      {1, 3, KeyList({kKeyEnd, kKeyEnter}), 1, 6},
      {0, 0, KeyList({'e'}), 1, 6},
      {0, 0, KeyList({'Q'}), 1, 5},
      {4, 1, KeyList({'p'}), 4, 3},
      {0, 0, KeyList({'z', 'x', kKeyEnter}), 1, 1},  // no item starts with them
      {9, 9, KeyList({kKeyEnter}), 1, 1},           // out of range: the first menu
      {2, 7, KeyList({kKeyEnter}), 2, 1},
  };
  for (const Case& c : cases) {
    uint8_t menu = static_cast<uint8_t>(c.startMenu), item = static_cast<uint8_t>(c.startItem);
    Keys(c.keys);
    RunMenu(ProgramMenu(), menu, item);
    EXPECT_EQ(menu, c.menu) << "start " << c.startMenu << "," << c.startItem << " keys " << c.keys.size();
    EXPECT_EQ(item, c.item) << "start " << c.startMenu << "," << c.startItem << " keys " << c.keys.size();
    // No key may be left over: the last one given is the one that closes the menu.
    EXPECT_FALSE(KeyPressed());
  }
}

TEST_F(MenuTest, NoWrapSettingStopsAtTheEnds) {
  SetMenuSettings(1, 1, 0, 7, 1, 0);
  uint8_t menu = 0, item = 0;
  // With wrapping on, these keys would end at 5,1; here Up and Left both stay where they are.
  Keys({kKeyUp, kKeyLeft, kKeyEnter});
  RunMenu(ProgramMenu(), menu, item);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(item, 1);
}

struct HookCall {
  KeyCode key;
  uint8_t menu, item;
};
std::vector<HookCall> g_calls;
// The hook is given the key alone, so these point to the variables handed to RunMenu, which keeps
// them at the highlighted pair while it runs.
uint8_t* g_menuVar = nullptr;
uint8_t* g_itemVar = nullptr;

void RecordingHook(KeyCode key) { g_calls.push_back({key, *g_menuVar, *g_itemVar}); }

TEST_F(MenuTest, HookSeesEveryKeyWithTheHighlightedPair) {
  g_calls.clear();
  uint8_t menu = 0, item = 0;
  g_menuVar = &menu;
  g_itemVar = &item;
  g_menuKeyHook = &RecordingHook;
  Keys({kKeyDown, kKeyF1, kKeyRight, 'x', kKeyEnter});
  RunMenu(ProgramMenu(), menu, item);
  ASSERT_EQ(g_calls.size(), 5u);
  // Each pair is the one before the key takes effect: Down is seen at 1,1 and F1 at 1,2, after the
  // move. Right then opens menu 2 on its first item, where 'x' matches nothing.
  const HookCall expected[] = {{kKeyDown, 1, 1}, {kKeyF1, 1, 2}, {kKeyRight, 1, 2}, {'x', 2, 1}, {kKeyEnter, 2, 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(g_calls[i].key, expected[i].key) << i;
    EXPECT_EQ(g_calls[i].menu, expected[i].menu) << i;
    EXPECT_EQ(g_calls[i].item, expected[i].item) << i;
  }
  EXPECT_EQ(menu, 2);
  EXPECT_EQ(item, 1);

  // ESC reaches the hook too, before the menu closes.
  g_calls.clear();
  Keys({kKeyEsc});
  RunMenu(ProgramMenu(), menu, item);
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].key, kKeyEsc);
  EXPECT_EQ(menu, 0);
}

std::vector<Cell> g_beforeHelp;
std::vector<Cell> g_afterHelp;

// Like the dispatcher's F1 help: its own window over the menu, one key, closed.
void HelpHook(KeyCode key) {
  if (key == kKeyF1) {
    g_beforeHelp.assign(Screen(), Screen() + 80 * 25);
    OpenWindow(18, 7, 65, 9, 15, 4, 1);
    PutTextCentredIn(18, 65, 8, 15, 4, "This will Quit Tobrind and return to DOS");
    // Takes the 'k' that the test queued after F1, so the menu never sees it.
    ReadKey();
    CloseWindow();
  } else if (key == kKeyEnter) {
    g_afterHelp.assign(Screen(), Screen() + 80 * 25);
  }
}

TEST_F(MenuTest, MenuStaysShownAfterTheHookOpenedAWindow) {
  Pattern();
  const auto before = Snapshot();
  g_menuKeyHook = &HelpHook;
  uint8_t menu = 1, item = 6;
  Keys({kKeyF1, 'k', kKeyEnter});
  RunMenu(ProgramMenu(), menu, item);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(item, 6);
  // Had the hook never run, both copies would be empty and the next comparison would pass for
  // nothing.
  ASSERT_FALSE(g_beforeHelp.empty());
  EXPECT_EQ(g_afterHelp, g_beforeHelp);
  EXPECT_EQ(Snapshot(), before);  // the menu puts back what lay under it
}

std::vector<Cell> g_shown;
void CaptureHook(KeyCode) { g_shown.assign(Screen(), Screen() + 80 * 25); }

TEST_F(MenuTest, BarAndDropDownBox) {
  g_menuKeyHook = &CaptureHook;
  uint8_t menu = 2, item = 2;
  Keys({kKeyEnter});
  RunMenu(ProgramMenu(), menu, item);
  ASSERT_EQ(g_shown.size(), 80u * 25u);
  // Columns and rows count from 1, while the copied cells count from 0, row after row of 80.
  auto row = [](int y, int x1, int x2) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s.push_back(static_cast<char>(g_shown[(y - 1) * 80 + x - 1].ch));
    return s;
  };
  auto attr = [](int x, int y) { return g_shown[(y - 1) * 80 + x - 1].attr; };
  EXPECT_EQ(row(1, 1, 38), "  Main   Post   Read   Utility   Edit ");
  // In an attribute the high digit is the background and the low one the text colour: 70h is black
  // on grey, 4Fh white on red.
  EXPECT_EQ(attr(1, 1), 0x70);
  EXPECT_EQ(attr(9, 1), 0x4F);  // the highlighted title " Post "
  // Post's box drops down below its title: frame row 2, items rows 3 and 4.
  EXPECT_EQ(g_shown[(2 - 1) * 80 + 9 - 1].ch, 0xDA);
  EXPECT_EQ(row(3, 10, 34), " Enter Message     ALT-P ");
  EXPECT_EQ(row(4, 10, 34), " Reply to message  ALT-R ");
  EXPECT_EQ(attr(10, 3), 0x70);
  EXPECT_EQ(attr(10, 4), 0x4F);
  // Two items fill rows 3 and 4, so the frame's lower left corner (C0h in CP437) is on row 5.
  EXPECT_EQ(g_shown[(5 - 1) * 80 + 9 - 1].ch, 0xC0);
}

TEST_F(MenuTest, DrawsOnTheScreenWhileAViewIsTheTarget) {
  PrepareView(9, 255);
  SelectView(9);
  const WriteTarget view = CurrentTarget();
  g_menuKeyHook = &CaptureHook;
  uint8_t menu = 0, item = 0;
  Keys({kKeyEsc});
  RunMenu(ProgramMenu(), menu, item);
  EXPECT_EQ(g_shown[1].ch, ' ');  // column 2 is the blank before "Main"
  EXPECT_EQ(g_shown[2].ch, 'M');
  // The menu must hand the caller's write target back when it closes.
  EXPECT_EQ(CurrentTarget().cells, view.cells);
  SelectScreen();
  ShowView(9, 1, 1, 80, 1, 1, 1);
  EXPECT_EQ(Row(1), std::string(80, ' '));  // nothing was drawn into the view
}

TEST_F(MenuTest, EmptyDefinitionLeaves) {
  MenuDefinition def{};
  // The end mark comes first, so there is no menu to show. No key is queued: RunMenu has to return
  // without reading one, and clear the starting menu 3.
  def[0] = "\\\\";
  uint8_t menu = 3, item = 1;
  RunMenu(def, menu, item);
  EXPECT_EQ(menu, 0);
}

}  // namespace
}  // namespace services_test
