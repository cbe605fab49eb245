// The picker's screen side and key table: geometry, header and listing
// cells, the paging keys, help box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picker/picker_keys.h"
#include "picker/picker_screen.h"
#include "picker/picker_state.h"
#include "picker/picker_support.h"
#include "screen/screen_writer.h"
#include "screen/services_support.h"

using namespace picker_test;

namespace {

// Every test starts from the picker settings that InitPickerSettings writes and puts them back
// afterwards, because g_pickerSettings is global and several tests below switch keys off or move
// the box. The base fixture is set up first and torn down last.
class PickerScreen : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    InitPickerSettings(g_pickerSettings, true);
  }
  void TearDown() override {
    InitPickerSettings(g_pickerSettings, true);
    ServicesTest::TearDown();
  }
};

}  // namespace

// A zero in boxLeft, boxTop or listRows asks for the default. The long form is 55 columns wide, so
// it is centred at 13 to 67. The short form needs 14 columns per entry plus two borders: 5 * 14 +
// 2 = 72, which gives 4 to 75. A left edge of 81 is off the screen and counts as unset, while 70
// is moved to 26 so that the box ends in column 80. In the same way 24 rows fall back to 8, but 23
// are accepted and then cut to the 19 that fit between rows 5 and 25.
TEST_F(PickerScreen, GeometryFromSettings) {
  struct Case {
    bool longForm;
    int columns;
    uint8_t boxLeft, boxTop, listRows;
    // Without a header area the separator falls on the top border: with top 3 the eight list rows
    // are 4 to 11 and the bottom is 12.
    bool header;
    int left, right, top, separator, bottom, rows;
  } cases[] = {
      {true, 1, 0, 0, 0, true, 13, 67, 5, 9, 18, 8},
      {false, 5, 0, 0, 0, true, 4, 75, 5, 9, 18, 8},
      {false, 2, 0, 0, 0, true, 25, 54, 5, 9, 18, 8},
      // A left edge too far right is pulled back so the box fits.
      {true, 1, 70, 0, 0, true, 26, 80, 5, 9, 18, 8},
      {true, 1, 81, 0, 0, true, 13, 67, 5, 9, 18, 8},
      {true, 1, 2, 3, 0, false, 2, 56, 3, 3, 12, 8},
      // Too low for a header area, and the box would run off the bottom:
      // it moves up.
      {true, 1, 0, 20, 10, true, 13, 67, 14, 14, 25, 10},
      {true, 1, 0, 0, 24, true, 13, 67, 5, 9, 18, 8},
      // A listing taller than the screen allows keeps the top on the screen.
      {true, 1, 0, 0, 23, true, 13, 67, 1, 5, 25, 19},
  };
  for (const Case& c : cases) {
    // The settings have to be in place before ComputeGeometry runs, since it takes the wishes from
    // them and only the form and column count from the state.
    g_pickerSettings.boxLeft = c.boxLeft;
    g_pickerSettings.boxTop = c.boxTop;
    g_pickerSettings.listRows = c.listRows;
    g_pickerSettings.headerArea = c.header;
    PickerState s;
    s.longForm = c.longForm;
    s.columns = c.columns;
    ComputeGeometry(s);
    const std::string what = "long " + std::to_string(c.longForm) + " left " + std::to_string(c.boxLeft) +
                             " top " + std::to_string(c.boxTop) + " rows " + std::to_string(c.listRows);
    EXPECT_EQ(s.left, c.left) << what;
    EXPECT_EQ(s.right, c.right) << what;
    EXPECT_EQ(s.top, c.top) << what;
    EXPECT_EQ(s.separator, c.separator) << what;
    EXPECT_EQ(s.bottom, c.bottom) << what;
    EXPECT_EQ(s.listRows, c.rows) << what;
  }
}

TEST_F(PickerScreen, BoxHeaderAndListingOfTheDefaultBox) {
  PickerState s = PagedState(20, true);
  // The vector counts from 0 and the listing from 1, so this is entry 2, which is drawn on row 11.
  s.entries[1].attr = kAttrDirectory;
  // PagedState fills neither the directory count nor the total, so both are set by hand. The
  // header shows 20 - 1 = 19 files, and 210 is the sum of the sizes 1 to 20 that FillEntries gives
  // out.
  s.dirCount = 1;
  s.totalBytes = 210;
  DrawBox(s);
  DrawHeader(s);
  DrawPage(s);
  // The expected bytes are CP437 line pieces: two opposite corners of the box, then the two tees
  // where the separator meets the sides.
  EXPECT_EQ(ScreenCell(13, 5).ch, 0xDA);
  EXPECT_EQ(ScreenCell(67, 18).ch, 0xD9);
  EXPECT_EQ(ScreenCell(13, 9).ch, 0xC3);
  EXPECT_EQ(ScreenCell(67, 9).ch, 0xB4);
  EXPECT_EQ(Row(6, 15, 16), "F1");
  EXPECT_EQ(Row(6, 18, 21), "Help");
  // These two bytes, a left-pointing triangle and a corner, together draw the sign for the Enter
  // key.
  EXPECT_EQ(ScreenCell(33, 6).ch, 0x11);
  EXPECT_EQ(ScreenCell(34, 6).ch, 0xD9);
  EXPECT_EQ(Row(6, 36, 41), "Select");
  EXPECT_EQ(Row(6, 54, 58), "Space");
  EXPECT_EQ(Row(6, 60, 65), "Toggle");
  EXPECT_EQ(Row(7, 15, 30), "C:\\MAIL\\*.*     ");
  EXPECT_EQ(Row(8, 15, 33), "Matching files: 19 ");
  EXPECT_EQ(Row(8, 50, 65), "Total bytes: 210");
  EXPECT_EQ(ScreenCell(66, 8).ch, ' ');  // the text ends in column 65
  EXPECT_EQ(ScreenCell(67, 8).ch, 0xB3);
  EXPECT_EQ(ScreenCell(15, 6).attr, MakeAttribute(14, 1));
  EXPECT_EQ(ScreenCell(18, 6).attr, MakeAttribute(7, 1));
  // Entries 1 to 8 on rows 10 to 17; the current one in the bar colours,
  // a directory in the directory colour.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Row(9 + n, 14, 20), " F" + std::to_string(n) + ".TXT") << n;
  // Three neighbouring rows show the three colourings: entry 1 is current, entry 2 is the
  // directory and entry 3 is a plain file.
  EXPECT_EQ(ScreenCell(14, 10).attr, MakeAttribute(0, 3));
  EXPECT_EQ(ScreenCell(14, 11).attr, MakeAttribute(14, 0));
  EXPECT_EQ(ScreenCell(14, 12).attr, MakeAttribute(15, 0));
  EXPECT_EQ(ScreenCell(66, 10).attr, MakeAttribute(0, 3));  // 53 columns wide
  // ScrollDown has to update the screen itself, as the rows are read back with no DrawPage in
  // between. It also moves the directory, entry 2, up to row 10.
  ScrollDown(s);
  for (int n = 2; n <= 9; ++n) EXPECT_EQ(Row(8 + n, 14, 20), " F" + std::to_string(n) + ".TXT") << n;
  // Highlighted, a directory takes the bar colours like any other entry.
  s.current = 2;
  // Changing current in the state draws nothing, so the page is drawn again before the cell is
  // checked.
  DrawPage(s);
  EXPECT_EQ(ScreenCell(14, 10).attr, MakeAttribute(0, 3));
}

TEST_F(PickerScreen, LongPathLineIsCutAtTheFront) {
  PickerState s = PagedState(1, true);
  s.path = "C:\\" + std::string(51, 'D') + "\\";
  s.mask = "*.TXT";
  ASSERT_EQ((s.path + s.mask).size(), 60u);
  const std::string line = PathLineText(s);
  // The marker stands in for the first 10 of the 60 characters. The last 50 stay, so the mask and
  // the end of the path can be read, and the line is 51 long.
  EXPECT_EQ(line, "\x11" + (s.path + s.mask).substr(10));
  EXPECT_EQ(line.size(), 51u);
  s.path = "C:\\" + std::string(44, 'D') + "\\";  // 53 characters with the mask: one too many
  EXPECT_EQ(PathLineText(s)[0], '\x11');
  // This makes 3 + 43 + 1 + 5 = 52 characters, the longest text shown whole.
  s.path = "C:\\" + std::string(43, 'D') + "\\";
  EXPECT_EQ(PathLineText(s), s.path + s.mask);
}

TEST_F(PickerScreen, ShortFormLastPageBlanksItsLastRow) {
  // A short form page holds 8 rows of 5, or 40 entries. 47 entries fill 10 rows, the last one
  // partly, so the last page starts with row 3, at entry 2 * 5 + 1 = 11. 50 entries also make 10
  // rows and give the same start.
  PickerState s = PagedState(47, false);
  s.lastShown = 47;
  PlaceLastPage(s);
  EXPECT_EQ(s.firstShown, 11);
  PickerState fifty = PagedState(50, false);
  fifty.lastShown = 50;
  PlaceLastPage(fifty);
  EXPECT_EQ(fifty.firstShown, 11);

  // The row is filled with marks first, so that cells DrawPage leaves alone would show up. Entries
  // 46 and 47 take columns 5 to 32, and the three empty places, 3 * 14 = 42 columns, must be
  // overwritten with blanks.
  PutText(5, 17, 15, 0, std::string(70, '#'));
  s.current = 47;
  DrawPage(s);
  EXPECT_EQ(Row(10, 5, 18), " F11.TXT      ");
  EXPECT_EQ(Row(17, 5, 32), " F46.TXT       F47.TXT      ");
  EXPECT_EQ(Row(17, 33, 74), std::string(42, ' '));
}

namespace {

struct KeyCase {
  const char* what;
  int count;
  bool longForm;
  int first, current;  // the state before the keys
  // The keys are pressed one after the other on the same state, so a case can depend on where the
  // earlier keys led.
  std::vector<int> keys;
  int expFirst, expLast, expCurrent;
};

}  // namespace

TEST_F(PickerScreen, MovementAndPagingKeys) {
  // Paging moves the current entry by a whole page even where the listing can't follow. With 20
  // entries in the long form, a second PgDn would start at 17, so the page stops at 13 to 20 while
  // current goes from 9 to 17; a third one stops at 20. In the short form Down adds 5 and is
  // ignored if no entry is there: from 42 it reaches 47, from 43 it stays. Left and Right cross
  // row ends, but the row keys stop at them.
  const KeyCase cases[] = {
      {"PgDn once", 20, true, 1, 1, {kKeyPgDn}, 9, 16, 9},
      {"PgDn twice", 20, true, 1, 1, {kKeyPgDn, kKeyPgDn}, 13, 20, 17},
      {"PgDn thrice", 20, true, 1, 1, {kKeyPgDn, kKeyPgDn, kKeyPgDn}, 13, 20, 20},
      {"PgUp from the last page", 20, true, 1, 1, {kKeyPgDn, kKeyPgDn, kKeyPgUp}, 5, 12, 9},
      {"PgUp to the top", 20, true, 1, 1, {kKeyPgDn, kKeyPgUp}, 1, 8, 1},
      {"PgDn on one page", 5, true, 1, 1, {kKeyPgDn}, 1, 5, 5},
      {"Up in the first row", 20, true, 1, 1, {kKeyUp}, 1, 8, 1},
      {"wheel up in the first row", 20, true, 1, 1, {kKeyWheelUp}, 1, 8, 1},
      {"Down scrolls", 20, true, 1, 8, {kKeyDown}, 2, 9, 9},
      {"wheel down", 20, true, 1, 8, {kKeyWheelDown}, 2, 9, 9},
      {"Up scrolls back", 20, true, 1, 8, {kKeyDown, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp, kKeyUp},
       1, 8, 1},
      {"Right on the last entry", 20, true, 13, 20, {kKeyRight}, 13, 20, 20},
      {"Left on the first entry", 20, true, 1, 1, {kKeyLeft}, 1, 8, 1},
      {"End one column", 20, true, 1, 3, {kKeyEnd}, 13, 20, 20},
      {"End on the last page", 5, true, 1, 2, {kKeyEnd}, 1, 5, 5},
      {"Home one column, scrolled", 20, true, 1, 8, {kKeyDown, kKeyHome}, 1, 8, 1},
      {"Home one column, first page", 20, true, 1, 5, {kKeyHome}, 1, 8, 1},
      {"Ctrl-End", 20, true, 1, 1, {kKeyCtrlEnd}, 13, 20, 20},
      {"Ctrl-Home", 20, true, 1, 1, {kKeyCtrlEnd, kKeyCtrlHome}, 1, 8, 1},
      {"Ctrl-End short form", 47, false, 1, 1, {kKeyCtrlEnd}, 11, 47, 47},
      {"Down in a partly filled last row", 47, false, 11, 43, {kKeyDown}, 11, 47, 43},
      {"Down into the partly filled last row", 47, false, 11, 42, {kKeyDown}, 11, 47, 47},
      {"Down scrolls a whole row", 47, false, 1, 37, {kKeyDown}, 6, 45, 42},
      {"Up short form", 47, false, 1, 7, {kKeyUp}, 1, 40, 2},
      {"Right wraps to the next row", 47, false, 1, 5, {kKeyRight}, 1, 40, 6},
      {"row left", 47, false, 1, 7, {kKeyRowLeft}, 1, 40, 6},
      {"row left in the first column", 47, false, 1, 6, {kKeyRowLeft}, 1, 40, 6},
      {"row right", 47, false, 1, 7, {kKeyRowRight}, 1, 40, 8},
      {"row right in the last column", 47, false, 1, 10, {kKeyRowRight}, 1, 40, 10},
      {"Home short form", 47, false, 11, 44, {kKeyHome}, 11, 47, 41},
      {"End short form", 47, false, 11, 42, {kKeyEnd}, 11, 47, 45},
      {"End short form stops at the last entry", 47, false, 11, 46, {kKeyEnd}, 11, 47, 47},
      {"PgDn short form", 47, false, 1, 7, {kKeyPgDn}, 11, 47, 47},
      {"PgDn short form, one page on", 97, false, 1, 7, {kKeyPgDn}, 41, 80, 47},
      {"PgDn short form on the last page", 47, false, 11, 17, {kKeyPgDn}, 11, 47, 47},
      {"PgUp short form", 47, false, 11, 42, {kKeyPgUp}, 1, 40, 2},
      {"Alt-O puts entry 1 current", 20, true, 1, 5, {kKeyAltO}, 1, 8, 1},
  };
  for (const KeyCase& c : cases) {
    PickerState s = PagedState(c.count, c.longForm);
    s.firstShown = c.first;
    // PageEnd works out lastShown from firstShown, so it has to come after the new start is set;
    // PagedState had worked it out for a page starting at 1.
    PageEnd(s);
    s.current = c.current;
    DrawPage(s);
    for (int k : c.keys) EXPECT_FALSE(HandlePickerKey(s, static_cast<KeyCode>(k))) << c.what;
    EXPECT_EQ(s.firstShown, c.expFirst) << c.what;
    EXPECT_EQ(s.lastShown, c.expLast) << c.what;
    EXPECT_EQ(s.current, c.expCurrent) << c.what;
  }
}

// Alt-O reverses the direction, sorts again and redraws, which is why row 10 can be checked
// without a DrawPage call. Pressing it again must give the first order back, with entry 1 current.
TEST_F(PickerScreen, AltOTwiceGivesBackTheOrder) {
  PickerState s = PagedState(5, true);
  HandlePickerKey(s, kKeyAltO);
  EXPECT_FALSE(s.ascending);
  EXPECT_EQ(EntryName(EntryAt(s, 1)), "F5.TXT");
  EXPECT_EQ(Row(10, 14, 20), " F5.TXT");
  HandlePickerKey(s, kKeyAltO);
  EXPECT_TRUE(s.ascending);
  EXPECT_EQ(EntryName(EntryAt(s, 1)), "F1.TXT");
  EXPECT_EQ(s.current, 1);
}

TEST_F(PickerScreen, SortKeysSortAndSettingsSwitchKeysOff) {
  PickerState s = PagedState(3, true);
  // The sizes run against the reading order, so sorting by size puts F3 first and the DOS order
  // puts F1 first. The two sorts can't be mistaken for each other.
  s.entries[0].size = 30;
  s.entries[1].size = 20;
  s.entries[2].size = 10;
  s.current = 2;
  HandlePickerKey(s, kKeyAltS);
  EXPECT_EQ(s.order, kSortSize);
  EXPECT_EQ(EntryName(EntryAt(s, 1)), "F3.TXT");
  // Current was 2 before the key; a sort goes back to the first entry and does not follow the file
  // that was highlighted.
  EXPECT_EQ(s.current, 1);
  HandlePickerKey(s, kKeyAltD);
  EXPECT_EQ(EntryName(EntryAt(s, 1)), "F1.TXT");

  // The order is kSortDos from the Alt-D above, so an Alt-N that still worked would show as a
  // changed order.
  g_pickerSettings.sortKeys = false;
  HandlePickerKey(s, kKeyAltN);
  HandlePickerKey(s, kKeyAltO);
  EXPECT_EQ(s.order, kSortDos);
  EXPECT_TRUE(s.ascending);
  g_pickerSettings.toggleKey = false;
  HandlePickerKey(s, kKeySpace);
  EXPECT_TRUE(s.longForm);
  g_pickerSettings.zoomKey = false;
  HandlePickerKey(s, kKeyAltZ);
  EXPECT_FALSE(s.zoomed);
  // A key that is switched off is ignored without a beep.
  EXPECT_EQ(services_test::g_bells, 0);
}

TEST_F(PickerScreen, FormSwitchKeepsTheCurrentEntryShown) {
  struct Case {
    int count, current, expFirst, expLast;
  } cases[] = {{20, 1, 1, 20}, {47, 47, 11, 47}, {47, 7, 1, 40}, {100, 45, 41, 80}, {100, 95, 61, 100}};
  for (const Case& c : cases) {
    PickerState s = PagedState(c.count, true);
    s.savedScreen = Snapshot();
    s.current = c.current;
    HandlePickerKey(s, kKeySpace);
    EXPECT_FALSE(s.longForm);
    EXPECT_EQ(s.columns, 5);
    EXPECT_EQ(s.left, 4) << c.count;
    EXPECT_EQ(s.firstShown, c.expFirst) << c.count << " at " << c.current;
    EXPECT_EQ(s.lastShown, c.expLast) << c.count << " at " << c.current;
    EXPECT_EQ(s.current, c.current);
    HandlePickerKey(s, kKeySpace);
    EXPECT_TRUE(s.longForm);
    // Back in the long form, the page just has to contain the current entry; its exact start is
    // left open.
    EXPECT_LE(s.firstShown, c.current);
    EXPECT_GE(s.lastShown, c.current);
  }
}

TEST_F(PickerScreen, ZoomEnlargesAndShrinksTheBox) {
  PickerState s = PagedState(30, true);
  // The screen is saved while it is still blank, so shrinking the box must bring blanks back to
  // row 25.
  s.savedScreen = Snapshot();
  s.current = 8;
  HandlePickerKey(s, kKeyAltZ);
  EXPECT_TRUE(s.zoomed);
  EXPECT_EQ(s.bottom, 25);
  // The separator stays on row 9, so a bottom on row 25 leaves rows 10 to 24, which is 15 entries
  // in place of 8.
  EXPECT_EQ(s.listRows, 15);
  EXPECT_EQ(s.lastShown, 15);
  EXPECT_EQ(ScreenCell(13, 25).ch, 0xC0);
  // Entry 14 is visible in the large box but not on the small page 1 to 8. The page keeps its
  // start and current is pulled back to 8.
  s.current = 14;
  HandlePickerKey(s, kKeyAltZ);
  EXPECT_FALSE(s.zoomed);
  EXPECT_EQ(s.bottom, 18);
  EXPECT_EQ(s.listRows, 8);
  EXPECT_EQ(s.lastShown, 8);
  EXPECT_EQ(s.current, 8);
  // The rows below the box come back from the saved screen.
  EXPECT_EQ(ScreenCell(13, 25).ch, ' ');
  // A box already reaching the zoom row cannot grow.
  g_pickerSettings.zoomBottom = 18;
  HandlePickerKey(s, kKeyAltZ);
  EXPECT_FALSE(s.zoomed);
}

TEST_F(PickerScreen, HelpBoxListsTheKeys) {
  PickerState s = PagedState(3, true);
  Pattern();
  const auto before = Snapshot();
  // The waiting key closes the help box. It must be used up there and not be left for the picker
  // to read as a command.
  Keys({'x'});
  HandlePickerKey(s, kKeyF1);
  // The key was read by the help box, and the screen is as before.
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(Snapshot(), before);

  // Look at the box itself while it waits: the fake display keeps the frame.
  HandlePickerKey(s, kKeyF1);  // the script is empty: ESC closes it
  // This is a reference, so after the later F1 the same helper reads the newer frame.
  const auto& frame = display_.lastFrame;
  auto frameRow = [&](int y, int x1, int x2) {
    std::string r;
    // The frame holds rows of 80 cells counted from 0, while x and y count from 1: column 17 of
    // row 7 is cell 6 * 80 + 16 = 496.
    for (int x = x1; x <= x2; ++x) r.push_back(static_cast<char>(frame[(y - 1) * 80 + x - 1].ch));
    return r;
  };
  EXPECT_EQ(frameRow(7, 17, 21), "Alt-D");
  EXPECT_EQ(frameRow(7, 25, 48), "sort in native DOS order");
  EXPECT_EQ(frameRow(14, 17, 21), "Alt-Z");
  EXPECT_EQ(frameRow(17, 25, 50), "backup to parent directory");
  EXPECT_NE(frameRow(18, 13, 67).find(" Current:  DOS in ASCENDING order (not zoomed) "), std::string::npos);
  EXPECT_NE(frameRow(5, 13, 67).find(" press any key ... "), std::string::npos);

  // With sorting switched off, the lines for the sort keys are blank and a notice takes their
  // place.
  g_pickerSettings.sortKeys = false;
  HandlePickerKey(s, kKeyF1);
  EXPECT_NE(frameRow(8, 13, 67).find("SORTING DISABLED"), std::string::npos);
  EXPECT_EQ(frameRow(7, 17, 21), "     ");
}
