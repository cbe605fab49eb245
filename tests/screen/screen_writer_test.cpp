/*
 * Drives the screen writing functions and reads the cells back, so that placement, clipping,
 * wrapping and attribute bytes are fixed cell by cell. Columns and rows count from 1, and Row()
 * turns one row into an 80-character string for comparison. Table tests that draw call SetUp()
 * again before each case, because otherwise the marks of one case would still be there for the
 * next. SetTarget(nullptr, 0) selects the real screen, and the fixture does this before and after
 * each test so that no view stays selected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_memory.h"
#include "screen/screen_writer.h"

namespace {

// Each test starts from a blank screen of '.' in attribute 07h.
class ScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTarget(nullptr, 0);
    for (int i = 0; i < kScreenColumns * ScreenRows; ++i) Screen()[i] = Cell{'.', 0x07};
  }
  void TearDown() override { SetTarget(nullptr, 0); }

  static std::string Row(int y) {
    std::string row;
    for (int x = 1; x <= kScreenColumns; ++x) row.push_back(static_cast<char>(ScreenCell(x, y).ch));
    return row;
  }
};

// The byte is bg * 16 + fg with the overflow cut off: 9 * 16 + 14 = 9Eh. A foreground of 17
// therefore spills into the background half (11h), and a background of 16 gives 256, which wraps
// to 00h.
TEST_F(ScreenWriterTest, MakeAttributeDoesNotMask) {
  struct Case { int fg, bg; uint8_t want; } cases[] = {
      {15, 1, 0x1F}, {14, 9, 0x9E}, {7, 0, 0x07}, {0, 7, 0x70}, {17, 0, 0x11}, {0, 16, 0x00},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeAttribute(c.fg, c.bg), c.want) << c.fg << "," << c.bg;
}

TEST_F(ScreenWriterTest, RepeatChar) {
  // The count is taken as a byte first, so 256 becomes 0 and -1 becomes 255. A count above 80 then
  // gives one character, not 80.
  struct Case { int count; size_t want; } cases[] = {{0, 0}, {1, 1}, {80, 80}, {81, 1}, {255, 1}, {256, 0}, {-1, 1}};
  for (const Case& c : cases) {
    const std::string s = RepeatChar(c.count, 'x');
    EXPECT_EQ(s.size(), c.want) << "count " << c.count;
    EXPECT_EQ(s.find_first_not_of('x'), std::string::npos);
  }
}

// PutTextCentred starts at 40 minus half the length, rounded down: 40 - 5 = 35 for ten characters,
// 40 - 1 = 39 for three. Within 10..20, four characters leave 7 of 11 columns free, 3 of them on
// the left, so the text starts at 13. Text wider than its range starts at the left edge and runs
// past the right one. Rule ends may come in either order.
TEST_F(ScreenWriterTest, PlacementTable) {
  struct Case {
    const char* what;
    void (*draw)();
    int y;
    int column;        // where the expected text starts on row y
    std::string text;  // the rest of the row is untouched
  } cases[] = {
      {"PutTextCentred 10 chars at 35", [] { PutTextCentred(2, 7, 0, "0123456789"); }, 2, 35, "0123456789"},
      {"PutTextCentred odd length", [] { PutTextCentred(2, 7, 0, "abc"); }, 2, 39, "abc"},
      {"PutTextCentredIn 4 chars in 10..20 at 13", [] { PutTextCentredIn(10, 20, 2, 7, 0, "abcd"); }, 2, 13, "abcd"},
      {"PutTextCentredIn odd leftover to the right", [] { PutTextCentredIn(10, 19, 2, 7, 0, "abc"); }, 2, 13, "abc"},
      {"PutTextCentredIn 12 chars from 10 to 21", [] { PutTextCentredIn(10, 20, 2, 7, 0, "abcdefghijkl"); }, 2, 10,
       "abcdefghijkl"},
      {"HorizontalRule reversed", [] { DrawHorizontalRule(30, 20, 2, 7, 0, 1); }, 2, 20, std::string(11, '\xC4')},
      {"HorizontalRule forward", [] { DrawHorizontalRule(20, 30, 2, 7, 0, 1); }, 2, 20, std::string(11, '\xC4')},
      {"HorizontalRule double styles", [] { DrawHorizontalRule(1, 3, 2, 7, 0, 7); }, 2, 1, std::string(3, '\xCD')},
      {"HorizontalRule style 3 single", [] { DrawHorizontalRule(1, 3, 2, 7, 0, 3); }, 2, 1, std::string(3, '\xC4')},
      {"Empty text stores nothing", [] { PutAttrText(5, 2, 0x1F, ""); }, 2, 1, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    c.draw();
    // Comparing the full row also catches stray writes on either side of the text. An empty text
    // with column 1 expects 80 dots.
    std::string want = std::string(static_cast<size_t>(c.column - 1), '.') + c.text;
    want.append(80 - want.size(), '.');
    EXPECT_EQ(Row(c.y), want) << c.what;
  }
}

// PutText cuts the text at the right edge, whereas PutAttrText carries on in the next row.
TEST_F(ScreenWriterTest, PutText85ShowsFirst80OnOneRow) {
  PutText(1, 2, 7, 0, std::string(80, 'a') + "bbbbb");
  EXPECT_EQ(Row(2), std::string(80, 'a'));
  EXPECT_EQ(Row(3), std::string(80, '.'));
}

TEST_F(ScreenWriterTest, PutAttrTextWrapsToNextRow) {
  PutAttrText(1, 2, 0x1E, std::string(100, 'z'));
  EXPECT_EQ(Row(2), std::string(80, 'z'));
  EXPECT_EQ(Row(3), std::string(20, 'z') + std::string(60, '.'));
  EXPECT_EQ(ScreenCell(20, 3).attr, 0x1E);
  EXPECT_EQ(ScreenCell(21, 3).attr, 0x07);
}

TEST_F(ScreenWriterTest, BlankAreaStopsAtColumn80) {
  // Only columns 75 to 80 are blanked, and the ten columns beyond the edge must not run on into
  // row 4.
  BlankArea(75, 3, 90, 3, 0, 1);
  EXPECT_EQ(Row(3), std::string(74, '.') + std::string(6, ' '));
  EXPECT_EQ(Row(4), std::string(80, '.'));
  EXPECT_EQ(ScreenCell(75, 3).attr, 0x10);
  BlankArea(1, 5, 10, 4, 0, 1);  // y1 > y2: nothing
  EXPECT_EQ(Row(4), std::string(80, '.'));
}

TEST_F(ScreenWriterTest, CharsOnlyAndAttrOnlyKeepTheOtherByte) {
  PutAttrText(1, 1, 0x4E, "abc");
  PutCharsOnly(1, 1, "XY");
  EXPECT_EQ(ScreenCell(1, 1), (Cell{'X', 0x4E}));
  PutAttrOnly(2, 1, 0x70, 2);
  EXPECT_EQ(ScreenCell(2, 1), (Cell{'Y', 0x70}));
  EXPECT_EQ(ScreenCell(3, 1), (Cell{'c', 0x70}));
  EXPECT_EQ(ScreenCell(4, 1), (Cell{'.', 0x07}));
  // A count of 0 changes no cell, so the attribute stays 4Eh.
  PutAttrOnly(1, 1, 0x00, 0);
  EXPECT_EQ(ScreenCell(1, 1).attr, 0x4E);
}

TEST_F(ScreenWriterTest, RecolourAreaCountIsAByte) {
  RecolourArea(1, 2, 300, 3, 1, 2);  // 300 cells mod 256 = 44
  EXPECT_EQ(ScreenCell(44, 2).attr, 0x21);
  EXPECT_EQ(ScreenCell(45, 2).attr, 0x07);
  // The count starts afresh on each row, so row 3 is coloured up to column 44 as well.
  EXPECT_EQ(ScreenCell(44, 3).attr, 0x21);
}

// Styles 0 to 4 pick fixed sets of edges and corners. 219 (DBh) is itself the character drawn all
// round, and 1DBh gives the same frame because only its low byte counts.
TEST_F(ScreenWriterTest, FrameStyles) {
  struct Case { int style; const char* top; const char* side; const char* bottom; } cases[] = {
      {0, "    ", "  ", "    "},
      {1, "\xDA\xC4\xC4\xBF", "\xB3\xB3", "\xC0\xC4\xC4\xD9"},
      {2, "\xC9\xCD\xCD\xBB", "\xBA\xBA", "\xC8\xCD\xCD\xBC"},
      {3, "\xD6\xC4\xC4\xB7", "\xBA\xBA", "\xD3\xC4\xC4\xBD"},
      {4, "\xD5\xCD\xCD\xB8", "\xB3\xB3", "\xD4\xCD\xCD\xBE"},
      {219, "\xDB\xDB\xDB\xDB", "\xDB\xDB", "\xDB\xDB\xDB\xDB"},
      {0x1DB, "\xDB\xDB\xDB\xDB", "\xDB\xDB", "\xDB\xDB\xDB\xDB"},
  };
  for (const Case& c : cases) {
    SetUp();
    DrawFrame(2, 2, 5, 4, 14, 1, c.style);
    EXPECT_EQ(Row(2).substr(1, 4), c.top) << "style " << c.style;
    // The two characters of side are the left and right edges. The dots between them show that
    // DrawFrame leaves the inside alone.
    EXPECT_EQ(Row(3).substr(1, 4), std::string(1, c.side[0]) + ".." + c.side[1]) << "style " << c.style;
    EXPECT_EQ(Row(4).substr(1, 4), c.bottom) << "style " << c.style;
    EXPECT_EQ(ScreenCell(2, 2).attr, 0x1E);
    EXPECT_EQ(ScreenCell(3, 3).attr, 0x07) << "interior untouched";
  }
}

TEST_F(ScreenWriterTest, NarrowFrames) {
  DrawFrame(1, 1, 2, 2, 7, 0, 1);  // no horizontal edge, no sides
  EXPECT_EQ(Row(1).substr(0, 3), "\xDA\xBF.");
  EXPECT_EQ(Row(2).substr(0, 3), "\xC0\xD9.");
  // Unlike DrawFrame, this also clears the inside, here columns 11 to 13 of rows 6 and 7, in the
  // frame's own attribute.
  DrawFilledFrame(10, 5, 14, 8, 7, 1, 2);
  EXPECT_EQ(Row(6).substr(9, 5), "\xBA   \xBA");
  EXPECT_EQ(ScreenCell(11, 6).attr, 0x17);
}

TEST_F(ScreenWriterTest, VerticalRule) {
  // Styles 2 and 4 give the double line and 1, 3 and 9 the single one.
  struct Case { int style; uint8_t want; } cases[] = {{1, 0xB3}, {2, 0xBA}, {3, 0xB3}, {4, 0xBA}, {9, 0xB3}};
  for (const Case& c : cases) {
    SetUp();
    // The rows are given bottom first, and the rule still covers 3 to 6 with both ends included.
    DrawVerticalRule(7, 6, 3, 7, 0, c.style);
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(ScreenCell(7, y).ch, c.want) << "style " << c.style << " row " << y;
    EXPECT_EQ(ScreenCell(7, 2).ch, '.');
    EXPECT_EQ(ScreenCell(7, 7).ch, '.');
  }
}

TEST_F(ScreenWriterTest, StoresOutsideTheTargetAreDropped) {
  // Two characters fit in columns 79 and 80 of the last row, and the other four have no cell to go
  // to.
  PutAttrText(79, 25, 0x07, "abcdef");  // runs past the last cell
  EXPECT_EQ(ScreenCell(79, 25).ch, 'a');
  EXPECT_EQ(ScreenCell(80, 25).ch, 'b');
  PutAttrText(1, 0, 0x07, "zz");  // above the screen
  PutText(1, 30, 7, 0, "zz");
  PutAttrOnly(1, 26, 0x70, 500);
  BlankArea(1, -3, 80, -1, 7, 0);
  // Row 1 lies next to the rows above the screen, so a store with a badly clipped start would show
  // here.
  EXPECT_EQ(Row(1), std::string(80, '.'));
}

TEST_F(ScreenWriterTest, WritesGoToTheSelectedView) {
  std::vector<Cell> view(80 * 3, Cell{'-', 0x07});
  SetTarget(view.data(), 3);
  PutText(1, 3, 15, 1, "view");
  PutText(1, 4, 15, 1, "beyond");  // row 4 of a 3-row view: dropped
  // The view is a local vector, so the target has to leave it before the test ends.
  SetTarget(nullptr, 0);
  // Row 3 starts at index (3 - 1) * 80 = 160, which makes 163 the last letter of the word.
  EXPECT_EQ(view[160].ch, 'v');
  EXPECT_EQ(view[163].attr, 0x1F);
  EXPECT_EQ(Row(3), std::string(80, '.'));
}

TEST_F(ScreenWriterTest, InitChoosesAdapterFromTerminal) {
  InitScreenWriter();
  EXPECT_FALSE(g_screenWriter.snowCheck);
  // Mode 7 is the monochrome text mode. The expected value is worked out from the current mode, so
  // the test holds on either kind of terminal.
  EXPECT_EQ(IsColourScreen(), CurrentVideoMode() != 7);
  EXPECT_TRUE(DetectEgaVga());
}

}  // namespace
