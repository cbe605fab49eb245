#include "screen/windows.h"

#include "screen/screen_writer.h"
#include "services_support.h"

namespace services_test {
namespace {

using WindowsTest = ServicesTest;

TEST_F(WindowsTest, NestedWindowsRestoreWhatLayUnderEach) {
  Pattern();
  const auto original = Snapshot();
  OpenWindow(10, 5, 40, 15, 15, 1, 1);
  PutText(12, 7, 14, 1, "first window");
  const auto afterFirst = Snapshot();
  OpenWindow(20, 10, 60, 20, 14, 4, 2);
  const auto afterSecond = Snapshot();
  EXPECT_EQ(OpenWindowCount(), 2);

  // A box shown from inside the second window leaves it as it was.
  Keys({'x'});
  MessageBox(25, 12, 14, 4, 9, " Press any key to continue ");
  EXPECT_EQ(Snapshot(), afterSecond);

  CloseWindow();
  EXPECT_EQ(Snapshot(), afterFirst);
  CloseWindow();
  EXPECT_EQ(Snapshot(), original);
  EXPECT_EQ(OpenWindowCount(), 0);
  CloseWindow();  // nothing open: nothing happens
  EXPECT_EQ(Snapshot(), original);
}

TEST_F(WindowsTest, ShadowsDarkenBesideAndBelowAndAreRestored) {
  Pattern();
  const auto original = Snapshot();
  WindowShadows = true;
  OpenWindow(10, 5, 20, 8, 15, 1, 1);
  WindowShadows = false;
  for (auto [x, y] : {std::pair{21, 6}, {22, 6}, {21, 9}, {22, 9}, {12, 9}, {20, 9}}) {
    EXPECT_EQ(ScreenCell(x, y).attr, ShadowAttr) << x << "," << y;
    EXPECT_EQ(ScreenCell(x, y).ch, original[static_cast<size_t>((y - 1) * 80 + (x - 1))].ch) << x << "," << y;
  }
  // The shadow falls to the lower right: the top row and the first two
  // columns below the window keep their colours.
  EXPECT_EQ(ScreenCell(21, 5), original[4 * 80 + 20]);
  EXPECT_EQ(ScreenCell(11, 9), original[8 * 80 + 10]);
  CloseWindow();
  EXPECT_EQ(Snapshot(), original);
}

TEST_F(WindowsTest, WindowDrawsFrameAndClearsInside) {
  OpenWindow(10, 5, 20, 8, 15, 1, 1);
  EXPECT_EQ(ScreenCell(10, 5).ch, 0xDA);
  EXPECT_EQ(ScreenCell(20, 5).ch, 0xBF);
  EXPECT_EQ(ScreenCell(10, 8).ch, 0xC0);
  EXPECT_EQ(ScreenCell(20, 8).ch, 0xD9);
  EXPECT_EQ(ScreenCell(15, 6).ch, ' ');
  EXPECT_EQ(ScreenCell(15, 6).attr, 0x1F);
  EXPECT_EQ(ScreenCell(21, 6).attr, 0x07);  // outside untouched
}

TEST_F(WindowsTest, OddWindowsAreClippedAndRestored) {
  struct Case {
    int x1, y1, x2, y2;
  } cases[] = {{18, 7, 65, 7}, {70, 20, 95, 30}, {0, 0, 5, 5}, {30, 10, 20, 5}, {1, 1, 80, 25}};
  for (const Case& c : cases) {
    Pattern();
    const auto before = Snapshot();
    OpenWindow(c.x1, c.y1, c.x2, c.y2, 15, 1, 0);
    CloseWindow();
    EXPECT_EQ(Snapshot(), before) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
  // A one-row window is the row filled in its colours.
  const auto under = Snapshot();
  OpenWindow(18, 7, 65, 7, 15, 1, 0);
  EXPECT_EQ(Row(7, 18, 65), std::string(48, ' '));
  EXPECT_EQ(ScreenCell(18, 7).attr, 0x1F);
  EXPECT_EQ(ScreenCell(66, 7), under[6 * 80 + 65]);
  EXPECT_EQ(ScreenCell(18, 8), under[7 * 80 + 17]);
  CloseWindow();
}

TEST_F(WindowsTest, ManyUnclosedWindowsStayBounded) {
  for (int i = 0; i < 1000; ++i) OpenWindow(1, 7, 80, 24, 15, 0, 0);
  EXPECT_LE(OpenWindowCount(), 256);
  while (OpenWindowCount() > 0) CloseWindow();
}

TEST_F(WindowsTest, MessageBoxPlacesTextAtXAndFramesIt) {
  const std::string text = " Disk full ";
  Pattern();
  const auto before = Snapshot();
  // Look at the box while it waits: the frame sent before the read.
  display_.chunks.push_back("k");
  MessageBox(12, 10, 14, 4, 9, text);
  ASSERT_FALSE(display_.lastFrame.empty());
  auto at = [&](int x, int y) { return display_.lastFrame[(y - 1) * 80 + (x - 1)]; };
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    EXPECT_EQ(at(12 + i, 10).ch, static_cast<uint8_t>(text[i])) << i;
    EXPECT_EQ(at(12 + i, 10).attr, 0x4E) << i;
  }
  EXPECT_EQ(at(11, 9).ch, 9);  // style 9: the character 9 all round
  EXPECT_EQ(at(12 + static_cast<int>(text.size()), 11).ch, 9);
  EXPECT_EQ(Snapshot(), before);

  uint8_t answer = 0;
  Keys({'y'});
  QuestionBox(23, 10, 14, 4, 9, " Is this message private ? y/N ", answer);
  EXPECT_EQ(answer, 'y');
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WindowsTest, ScreenSlotsSaveRestoreAndDrop) {
  Pattern();
  const auto first = Snapshot();
  SaveScreen(2);
  PutText(1, 1, 15, 4, "changed");
  const auto second = Snapshot();
  SaveScreen(3);
  BlankArea(1, 1, 80, 25, 0, 0);

  RestoreScreen(2);
  EXPECT_EQ(Snapshot(), first);
  RestoreScreen(3);
  EXPECT_EQ(Snapshot(), second);
  RestoreScreen(2);  // restoring does not use the slot up
  EXPECT_EQ(Snapshot(), first);

  DropScreen(2);
  BlankArea(1, 1, 80, 25, 0, 0);
  const auto blank = Snapshot();
  RestoreScreen(2);  // dropped: nothing happens
  EXPECT_EQ(Snapshot(), blank);
  RestoreScreen(4);  // never saved
  EXPECT_EQ(Snapshot(), blank);
  DropScreen(4);
  DropScreen(99);
  RestoreScreen(-1);
  RestoreScreen(3);  // slot 3 survives the drop of slot 2
  EXPECT_EQ(Snapshot(), second);
}

TEST_F(WindowsTest, ViewTakesWritesAndShowsRows) {
  const auto screen = Snapshot();
  PrepareView(9, 255);
  SelectView(9);
  EXPECT_EQ(CurrentTarget().rows, 255);
  PutText(1, 200, 15, 0, "row two hundred");
  PutText(1, 1, 15, 0, "row one");
  EXPECT_EQ(Snapshot(), screen);  // nothing reached the screen

  ShowView(9, 1, 196, 80, 215, 1, 5);
  EXPECT_EQ(Row(9, 1, 15), "row two hundred");
  EXPECT_EQ(ScreenCell(1, 9).attr, 0x0F);
  EXPECT_EQ(ScreenCell(20, 5).attr, 0x07);  // blank view cells
  EXPECT_EQ(Row(25), std::string(80, ' '));  // rows past the shown part untouched

  SelectScreen();
  PutText(1, 1, 15, 0, "screen");
  EXPECT_EQ(Row(1, 1, 6), "screen");
  ShowView(9, 1, 1, 80, 1, 1, 2);
  EXPECT_EQ(Row(2, 1, 7), "row one");
}

TEST_F(WindowsTest, PreparingTheSelectedViewAgainKeepsItTheTarget) {
  PrepareView(9, 255);
  SelectView(9);
  PutText(1, 3, 15, 0, "old text");
  PrepareView(9, 255);  // the reader does this for every message
  PutText(1, 4, 15, 0, "new text");
  SelectScreen();
  ShowView(9, 1, 3, 80, 4, 1, 10);
  EXPECT_EQ(Row(10, 1, 8), std::string(8, ' '));
  EXPECT_EQ(Row(11, 1, 8), "new text");
}

TEST_F(WindowsTest, WindowOpenedOnAViewDrawsIntoTheView) {
  Pattern();
  const auto screen = Snapshot();
  // The reader's sequence: a window on the screen, then the same on the view.
  OpenWindow(1, 7, 80, 24, 15, 0, 0);
  const auto withWindow = Snapshot();
  PrepareView(9, 255);
  SelectView(9);
  PutText(1, 8, 15, 0, "view text");
  OpenWindow(1, 7, 80, 24, 15, 0, 0);
  EXPECT_EQ(Snapshot(), withWindow);
  OpenWindow(5, 5, 30, 10, 14, 4, 1);
  SelectScreen();
  ShowView(9, 1, 5, 80, 5, 1, 1);
  EXPECT_EQ(ScreenCell(5, 1).ch, 0xDA);
  SelectView(9);
  CloseWindow();
  CloseWindow();
  SelectScreen();
  ShowView(9, 1, 8, 80, 8, 1, 1);
  EXPECT_EQ(Row(1, 1, 9), "view text");
  RestoreScreen(2);  // nothing saved: no effect
  CloseWindow();     // the screen window
  // Row 1 was overwritten by ShowView above; the rest is the original.
  for (int y = 2; y <= 25; ++y)
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(ScreenCell(x, y), screen[(y - 1) * 80 + x - 1]) << x << "," << y;
}

TEST_F(WindowsTest, CursorShapes) {
  struct Case {
    void (*op)();
    bool visible;
    bool insertShape;
  } cases[] = {{&InsertCursor, true, true},
               {&OverwriteCursor, true, false},
               {&HideCursor, false, false},
               {&RefreshStep, false, false},
               {&CursorOn, true, false}};
  int i = 0;
  for (const Case& c : cases) {
    Cursor() = CursorState{};
    Cursor().insertShape = false;
    c.op();
    EXPECT_EQ(Cursor().visible, c.visible) << "case " << i;
    if (c.visible) {
      EXPECT_EQ(Cursor().insertShape, c.insertShape) << "case " << i;
    }
    ++i;
  }
  // What GetCursor reports, SetCursorShape takes back.
  for (void (*op)() : {&InsertCursor, &OverwriteCursor, &HideCursor}) {
    op();
    PutCursor(7, 9);
    int x, y, top, bottom;
    GetCursor(x, y, top, bottom);
    const CursorState saved = Cursor();
    CursorOn();
    InsertCursor();
    PutCursor(1, 1);
    PutCursor(x, y);
    SetCursorShape(top, bottom);
    EXPECT_EQ(Cursor().x, 7);
    EXPECT_EQ(Cursor().y, 9);
    EXPECT_EQ(Cursor().visible, saved.visible);
    if (saved.visible) {
      EXPECT_EQ(Cursor().insertShape, saved.insertShape);
    }
  }
}

TEST_F(WindowsTest, InputFieldNumberAndText) {
  struct Case {
    char kind;
    std::vector<KeyCode> keys;
    std::string expected;
    int bells;
  } cases[] = {
      {'N', {'1', '2', 'a', '3', 13}, "123", 1},
      {'N', {'1', '2', 27}, "", 0},
      {'N', {'1', '2', '3', '4', '5', '6', 13}, "12346", 0},  // overwrite: the last place is replaced
      {'T', {'A', ' ', 'b', '!', 13}, "A b!", 0},
      {'T', {13}, "", 0},
  };
  for (const Case& c : cases) {
    g_bells = 0;
    std::string text;
    Keys(c.keys);
    InputField(text, 5, 5, 36, 13, c.kind, 0xB0);
    EXPECT_EQ(text, c.expected) << c.kind << " expected " << c.expected;
    EXPECT_EQ(g_bells, c.bells) << c.expected;
  }
  // The field shows the fill character given, and the setting is put back.
  std::string text;
  Keys({'4', '2', kKeyEnter});
  InputField(text, 5, 5, 36, 13, 'N', 0xB0);
  EXPECT_EQ(Row(13, 36, 40), "42\xB0\xB0\xB0");
  EXPECT_EQ(g_inputLine.fill, 0xFA);
}

TEST_F(WindowsTest, SystemQueries) {
  EXPECT_FALSE(DesqviewPresent());
  EXPECT_FALSE(FileFound("/nonexistent/dir/FILE.TXT"));
}

}  // namespace
}  // namespace services_test

namespace services_test {
namespace {

TEST_F(WindowsTest, InputFieldScrollsWhenTheTextIsLongerThanTheField) {
  // A 50-character path in a 20-column field: every character is kept, the
  // field shows the part around the cursor while typing and the start after.
  std::string text;
  std::vector<KeyCode> keys;
  const std::string path = "C:\\MAIL\\EXPORT\\TO\\SOMEWHERE\\FAR\\AWAY\\FILE";
  for (char c : path) keys.push_back(static_cast<KeyCode>(c));
  keys.push_back(13);
  Keys(keys);
  InputField(text, 20, 50, 32, 14, 'T', 0xB0);
  EXPECT_EQ(text, path);
  EXPECT_EQ(Row(14, 32, 51), path.substr(0, 20));
  EXPECT_EQ(Row(14, 52, 52), std::string(1, ' '));  // nothing drawn past the field

  // Editing keeps working past the shown width: Home, then Del the drive.
  Keys({kKeyHome, kKeyDel, kKeyDel, kKeyDel, kKeyEnd, 'X', kKeyEnter});
  InputField(text, 20, 50, 32, 14, 'T', 0xB0);
  EXPECT_EQ(text, path.substr(3) + "X");

  // The maximum length holds: a full text takes no more characters.
  text = std::string(50, 'a');
  Keys({kKeyEnd, 'b', kKeyEnter});
  InputField(text, 20, 50, 32, 14, 'T', 0xB0);
  EXPECT_EQ(text, std::string(49, 'a') + "b");
}

}  // namespace
}  // namespace services_test
