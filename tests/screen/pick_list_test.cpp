#include "screen/pick_list.h"

#include "screen/headless_script.h"
#include "services_support.h"

namespace services_test {
namespace {

using PickListTest = ServicesTest;

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(count));
  for (int i = 1; i <= count; ++i) out.push_back("Entry " + std::to_string(i));
  return out;
}

TEST_F(PickListTest, KeysMoveTheBar) {
  struct Case {
    int count, start;
    std::vector<KeyCode> keys;
    int key, choice;
  } cases[] = {
      {5000, 2500, KeyList({kKeyEnter}), kKeyEnter, 2500},
      {5000, 2500, KeyList({kKeyDown, kKeyDown, kKeyDown, kKeyEnter}), kKeyEnter, 2503},
      {5000, 2500, KeyList({kKeyUp, kKeyEnter}), kKeyEnter, 2499},
      {5000, 1, KeyList({kKeyUp, kKeyEnter}), kKeyEnter, 1},
      {5000, 5000, KeyList({kKeyDown, kKeyEnter}), kKeyEnter, 5000},
      {5000, 1, KeyList({kKeyPgDn, kKeyEnter}), kKeyEnter, 22},
      {5000, 1, KeyList({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyEnter}), kKeyEnter, 22},
      {5000, 4990, KeyList({kKeyPgDn, kKeyEnter}), kKeyEnter, 5000},
      {5000, 10, KeyList({kKeyPgUp, kKeyEnter}), kKeyEnter, 1},
      {5000, 77, KeyList({kKeyEnd, kKeyEnter}), kKeyEnter, 5000},
      {5000, 77, KeyList({kKeyHome, kKeyEnter}), kKeyEnter, 1},
      {5000, 77, KeyList({kKeyCtrlEnd, kKeyEnter}), kKeyEnter, 5000},
      {5000, 77, KeyList({kKeyCtrlHome, kKeyEnter}), kKeyEnter, 1},
      {5000, 77, KeyList({kKeyWheelDown, kKeyWheelDown, kKeyWheelUp, kKeyEnter}), kKeyEnter, 78},
      {5000, 77, KeyList({'x', kKeyRight, kKeyEnter}), kKeyEnter, 77},  // other keys do nothing
      {5000, 77, KeyList({kKeyDown, kKeyEsc}), kKeyEsc, 78},            // ESC reports the highlighted position
      {5000, 0, KeyList({kKeyEnter}), kKeyEnter, 1},
      {5000, 9999, KeyList({kKeyEnter}), kKeyEnter, 5000},
      {3, 2, KeyList({kKeyPgDn, kKeyEnter}), kKeyEnter, 3},
      {1, 1, KeyList({kKeyDown, kKeyPgDn, kKeyEnd, kKeyEnter}), kKeyEnter, 1},
  };
  SetPickListSettings(2, 21, 0x1A, 0x20, 0);
  for (const Case& c : cases) {
    const auto entries = Numbered(c.count);
    Keys(c.keys);
    PickList(entries, 35, c.start);
    EXPECT_EQ(PickListKey, c.key) << c.count << " from " << c.start << ", " << c.keys.size() << " keys";
    EXPECT_EQ(PickListChoice, c.choice) << c.count << " from " << c.start << ", " << c.keys.size() << " keys";
    EXPECT_FALSE(KeyPressed());
  }
}

// A click on an entry chooses it as Enter would; a click on the frame or
// outside the window does nothing.
TEST_F(PickListTest, ClickChoosesTheEntryUnderIt) {
  auto click = [](int column, int row) {
    return "\x1b[<0;" + std::to_string(column) + ";" + std::to_string(row) + "M";
  };
  // 512 entries from 400: rows 3..22 show 381..400 in columns 22..58.
  struct Case {
    std::deque<std::string> input;
    int key, choice;
  } cases[] = {
      {{click(30, 3)}, kKeyEnter, 381},
      {{click(22, 22)}, kKeyEnter, 400},
      {{click(58, 12)}, kKeyEnter, 390},
      {{"\x1b[<65;30;3M", click(30, 3)}, kKeyEnter, 382},  // the wheel first moved the list on
      {{click(21, 12), click(59, 12), click(30, 2), click(30, 23), click(5, 5), "\x1b"}, kKeyEsc, 400},
  };
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  const auto entries = Numbered(512);
  for (const Case& c : cases) {
    display_.chunks = c.input;
    PickList(entries, 35, 400);
    EXPECT_EQ(PickListKey, c.key) << c.input.front().substr(1);
    EXPECT_EQ(PickListChoice, c.choice) << c.input.front().substr(1);
    EXPECT_TRUE(display_.chunks.empty());
  }
}

TEST_F(PickListTest, LongWalkThroughAHugeList) {
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  const auto entries = Numbered(100000);
  std::vector<KeyCode> keys(3000, kKeyPgDn);
  keys.push_back(kKeyEnter);
  Keys(keys);
  PickList(entries, 80, 1);
  EXPECT_EQ(PickListChoice, 1 + 3000 * 20);
}

Cell FrameCell(const FakeDisplay& d, int x, int y) { return d.lastFrame[(y - 1) * 80 + (x - 1)]; }

std::string FrameRow(const FakeDisplay& d, int y, int x1, int x2) {
  std::string s;
  for (int x = x1; x <= x2; ++x) s.push_back(static_cast<char>(FrameCell(d, x, y).ch));
  return s;
}

TEST_F(PickListTest, ShowsEntriesWithTheBarAndRemovesItself) {
  Pattern();
  const auto before = Snapshot();
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  const auto entries = Numbered(512);
  display_.chunks = {"\x1b[B", "\r"};  // Down, then Enter: a frame before each
  PickList(entries, 35, 400);
  EXPECT_EQ(PickListChoice, 401);
  EXPECT_EQ(Snapshot(), before);

  // The frame before Enter: 401 highlighted on the last row (22); rows 3..22
  // show entries 382..401 inside a frame on rows 2 and 23.
  const int x1 = (80 - 39) / 2 + 1;  // 35 columns, a blank each side, the frame
  EXPECT_EQ(FrameCell(display_, x1, 2).ch, 0xDA);
  EXPECT_EQ(FrameCell(display_, x1 + 38, 23).ch, 0xD9);
  EXPECT_EQ(FrameRow(display_, 22, x1 + 1, x1 + 10), " Entry 401");
  EXPECT_EQ(FrameCell(display_, x1 + 1, 22).attr, 0x20);
  EXPECT_EQ(FrameCell(display_, x1 + 37, 22).attr, 0x20);
  EXPECT_EQ(FrameRow(display_, 3, x1 + 1, x1 + 10), " Entry 382");
  EXPECT_EQ(FrameCell(display_, x1 + 1, 3).attr, 0x1A);
  EXPECT_EQ(FrameCell(display_, x1, 3).attr, 0x1A);
}

TEST_F(PickListTest, WideEntriesFitTheScreen) {
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  std::vector<std::string> entries = {std::string(71, 'a'), std::string(100, 'b')};
  display_.chunks = {"\x1b[B", "\r"};
  PickList(entries, 80, 1);
  EXPECT_EQ(PickListChoice, 2);
  EXPECT_EQ(FrameCell(display_, 1, 2).ch, 0xDA);
  EXPECT_EQ(FrameCell(display_, 80, 2).ch, 0xBF);
  EXPECT_EQ(FrameRow(display_, 4, 2, 79), std::string(78, 'b'));
  EXPECT_EQ(FrameCell(display_, 80, 4).ch, 0xB3);
}

TEST_F(PickListTest, EmptyListLeavesAtOnce) {
  PickList({}, 35, 1);
  EXPECT_EQ(PickListKey, 27);
  EXPECT_EQ(PickListChoice, 0);
  EXPECT_EQ(display_.starved, 0);
}

TEST_F(PickListTest, KeepsTheWriteTargetAndCursor) {
  PrepareView(9, 255);
  SelectView(9);
  const WriteTarget view = CurrentTarget();
  PutCursor(5, 6);
  CursorOn();
  Keys({kKeyEnter});
  PickList(Numbered(3), 20, 1);
  EXPECT_EQ(CurrentTarget().cells, view.cells);
  EXPECT_TRUE(Cursor().visible);
  EXPECT_EQ(Cursor().x, 5);
}

// Keys typed at the terminal, so that the list presents a frame before each.
void Typed(FakeDisplay& d, const std::vector<std::string>& names) {
  d.chunks.clear();
  for (const std::string& name : names) {
    std::string bytes;
    ASSERT_TRUE(KeyNameBytes(name, bytes)) << name;
    d.chunks.push_back(bytes);
  }
}

// Entries of several widths: longer than the list, short, empty.
std::vector<std::string> Mixed(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) {
    out.push_back(i % 7 == 0 ? std::string() : "Entry " + std::to_string(i) + std::string(static_cast<size_t>(i % 45), 'x'));
  }
  return out;
}

TEST_F(PickListTest, RowProviderDrawsTheSameRowsAsTheEntries) {
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  const auto entries = Mixed(300);
  const std::vector<std::vector<std::string>> scripts = {
      {"Enter"}, {"Down", "Down", "Down", "Enter"}, {"PgDn", "PgDn", "Up", "Enter"}, {"End", "PgUp", "Enter"},
      {"Home", "Down", "Esc"},
  };
  for (int start : {1, 150, 300}) {
    for (const auto& keys : scripts) {
      SCOPED_TRACE(std::to_string(start) + ", " + std::to_string(keys.size()) + " keys");
      Typed(display_, keys);
      PickList(entries, 40, start);
      ASSERT_FALSE(display_.lastFrame.empty());
      const auto frame = display_.lastFrame;
      const int key = PickListKey, choice = PickListChoice;

      int asked = 0;
      display_.lastFrame.clear();
      Typed(display_, keys);
      PickList([&entries] { return static_cast<int>(entries.size()); },
               [&](int i) {
                 ++asked;
                 return entries.at(static_cast<size_t>(i));
               },
               40, start);
      EXPECT_EQ(display_.lastFrame, frame);
      EXPECT_EQ(PickListKey, key);
      EXPECT_EQ(PickListChoice, choice);
      // Only the rows on the screen are asked for: 20 at each draw.
      EXPECT_EQ(asked, 20 * static_cast<int>(keys.size()));
    }
  }
}

TEST_F(PickListTest, ListWhoseCountChanges) {
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  const int x1 = (80 - 39) / 2 + 1;
  auto row = [](int i) { return "Entry " + std::to_string(i + 1); };
  struct Case {
    std::string name;
    std::vector<int> counts;  // what count() answers, call by call; the last one from then on
    int start;
    std::vector<std::string> keys;
    int key, choice;
    int lastRow;  // the row of the screen showing the bar in the last frame, 0 when none
  } cases[] = {
      // 100 entries, then 10 once the bar has moved: the bar moves to the
      // last entry left, rows after it are blank.
      {"shrinks", {100, 100, 10}, 50, {"Down", "Enter"}, kKeyEnter, 10, 12},
      // 5 entries, then 8: the window keeps its 5 rows and End reaches 8.
      {"grows", {5, 5, 8}, 1, {"Down", "End", "Enter"}, kKeyEnter, 8, 7},
      {"goes away", {30, 30, 0}, 3, {"Down", "Enter"}, kKeyEsc, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t calls = 0;
    auto count = [&] { return c.counts[std::min(calls++, c.counts.size() - 1)]; };
    Typed(display_, c.keys);
    PickList(count, row, 35, c.start);
    EXPECT_EQ(PickListKey, c.key);
    EXPECT_EQ(PickListChoice, c.choice);
    if (c.lastRow == 0) continue;
    EXPECT_EQ(FrameRow(display_, c.lastRow, x1 + 1, x1 + 10), " Entry " + std::to_string(c.choice) + std::string(3 - std::to_string(c.choice).size(), ' '));
    EXPECT_EQ(FrameCell(display_, x1 + 1, c.lastRow).attr, 0x20);
  }
  // The shrunken list: entries 1 to 10 on rows 3 to 12, blanks below them in
  // the list's colours, the frame where the 100 entries put it.
  size_t calls = 0;
  const std::vector<int> counts = {100, 100, 10};
  Typed(display_, {"Down", "Enter"});
  PickList([&] { return counts[std::min(calls++, counts.size() - 1)]; }, row, 35, 50);
  EXPECT_EQ(FrameRow(display_, 3, x1 + 1, x1 + 8), " Entry 1");
  EXPECT_EQ(FrameRow(display_, 13, x1 + 1, x1 + 37), std::string(37, ' '));
  EXPECT_EQ(FrameCell(display_, x1 + 1, 13).attr, 0x1A);
  EXPECT_EQ(FrameCell(display_, x1, 23).ch, 0xC0);
}

}  // namespace
}  // namespace services_test
