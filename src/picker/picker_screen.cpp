/*
 * Lays out and paints the file picker on the text screen, taking colours and options from the
 * global settings and everything else from the PickerState passed in. ComputeGeometry must run
 * first, because the drawing functions rely on the edges it stores. Paging functions move the
 * firstShown to lastShown window and then redraw through DrawPage, which hands each entry to
 * DrawEntry. Help and the dialogs copy the whole screen, draw over it, wait for input and put the
 * copy back, so the listing beneath needs no redraw.
 */
#include "picker/picker_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dir_search.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"

namespace {

const PickerSettings& St() { return g_pickerSettings; }

std::vector<Cell> CopyScreen() { return std::vector<Cell>(Screen(), Screen() + kScreenColumns * ScreenRows); }

void PutBackScreen(const std::vector<Cell>& copy) {
  // The smaller of the two sizes bounds the copy, so a screen whose row count has changed since is
  // neither overrun nor read past the copy's end. An empty copy writes nothing.
  const size_t n = std::min(copy.size(), static_cast<size_t>(kScreenColumns * ScreenRows));
  std::copy(copy.begin(), copy.begin() + static_cast<long>(n), Screen());
}

// The help box and the dialogs sit at the picker box's left edge when they
// fit there.
int PopupLeft(const PickerState& s) { return s.left + 55 <= 80 ? s.left : 11; }

}  // namespace

// The saved copy is left in the state, so restoring a second time gives the same picture.
void RestorePickerScreen(const PickerState& s) { PutBackScreen(s.savedScreen); }

// Needs longForm and columns set beforehand, since they decide the width. The edges are inclusive
// 1-based cells, so a box covers width + 1 columns: the long form centres at (80 - 54) / 2 = 13
// and ends at 67. Settings outside their range, zero included, fall back to centring, 8 rows and
// top row 5.
void ComputeGeometry(PickerState& s) {
  const PickerSettings& st = St();
  const int rows = ScreenRows;
  const int width = s.longForm ? 54 : s.columns * 14 + 1;
  if (st.boxLeft >= 1 && st.boxLeft <= 80) {
    // A left edge too far right is pulled back until the right edge lands on column 80: with width
    // 54, a setting of 40 becomes 26.
    s.left = std::min<int>(st.boxLeft, 80 - width);
  } else {
    s.left = (80 - width) / 2;
  }
  s.right = s.left + width;
  s.listRows = (st.listRows >= 1 && st.listRows <= 23) ? st.listRows : 8;
  s.top = (st.boxTop >= 1 && st.boxTop <= rows - 2) ? st.boxTop : 5;
  const bool header = st.headerArea && s.top + 4 < rows - 2;
  // Making separator equal to top is how "no header" is recorded; HasHeader tests just that, so
  // later changes to either must keep them equal or four apart.
  s.separator = header ? s.top + 4 : s.top;
  s.bottom = s.separator + s.listRows + 1;
  // An overlong box first slides up, keeping its rows. With 25 screen rows, top 5, a header and 20
  // list rows, bottom would be 30; sliding gives separator 4 and top 0, so the clamp below settles
  // on top 1, separator 5 and 19 list rows.
  if (s.bottom > rows) {
    s.bottom = rows;
    s.separator = s.bottom - s.listRows - 1;
    s.top = header ? s.separator - 4 : s.separator;
    // A listing taller than the screen leaves room for it would push the
    // box's top off the screen; the listing gives up rows instead.
    if (s.top < 1) {
      s.top = 1;
      s.separator = header ? 5 : 1;
      s.listRows = std::max(1, s.bottom - s.separator - 1);
    }
  }
}

void DrawBox(PickerState& s) {
  const PickerSettings& st = St();
  if (s.HasHeader()) {
    BlankArea(s.left, s.top, s.right, s.separator - 1, st.boxFg, st.boxBg);
    BlankArea(s.left, s.separator, s.right, s.bottom, st.fileFg, st.listBg);
  } else {
    BlankArea(s.left, s.top, s.right, s.bottom, st.fileFg, st.listBg);
  }
  const int style = st.frameStyle;
  // Styles 5 to 9 are frames 0 to 4 with a shadow added. The shadow takes one column to the right
  // and one row below, so it is left out when the box touches either screen edge.
  if (style >= 5 && style <= 9) {
    DrawFrame(s.left, s.top, s.right, s.bottom, st.boxFg, st.boxBg, style - 5);
    if (s.right < 80 && s.bottom < ScreenRows) {
      const std::string block(1, static_cast<char>(0xDB));
      for (int row = s.top + 1; row <= s.bottom + 1; ++row) PutAttrText(s.right + 1, row, ShadowAttr, block);
      PutAttrText(s.left + 1, s.bottom + 1, ShadowAttr, RepeatChar(s.right - s.left, 0xDB));
    }
  } else {
    DrawFrame(s.left, s.top, s.right, s.bottom, st.boxFg, st.boxBg, style);
  }
  // The rule and its joints come after the frame because the two end cells replace pieces of the
  // frame's sides. Each joint matches its frame's line style, and a shadowed style shares the
  // joint of its plain twin, such as 6 with 1.
  if (s.HasHeader()) {
    DrawHorizontalRule(s.left + 1, s.right - 1, s.separator, st.boxFg, st.boxBg, style);
    uint8_t l = ' ', r = ' ';
    switch (style) {
      case 1: case 6: l = 0xC3; r = 0xB4; break;
      case 2: case 7: l = 0xCC; r = 0xB9; break;
      case 3: case 8: l = 0xC7; r = 0xB6; break;
      case 4: case 9: l = 0xC6; r = 0xB5; break;
      default: break;
    }
    const uint8_t attr = MakeAttribute(st.boxFg, st.boxBg);
    PutAttrText(s.left, s.separator, attr, std::string(1, static_cast<char>(l)));
    PutAttrText(s.right, s.separator, attr, std::string(1, static_cast<char>(r)));
  }
}

std::string PathLineText(const PickerState& s) {
  const std::string text = s.path + s.mask;
  const int room = s.right - s.left - 2;
  if (static_cast<int>(text.size()) <= room) return text;
  // The tail is kept because the mask and the innermost directory are there. In the long form room
  // is 52: with a header the marker and 50 characters are shown, without one the marker and 51.
  const size_t keep = static_cast<size_t>(std::max(0, s.HasHeader() ? s.right - s.left - 4 : s.right - s.left - 3));
  return std::string(1, '\x11') + text.substr(text.size() - std::min(keep, text.size()));
}

void DrawHeader(PickerState& s) {
  const PickerSettings& st = St();
  const uint8_t box = MakeAttribute(st.boxFg, st.boxBg);
  const uint8_t heading = MakeAttribute(st.headingFg, st.boxBg);
  const std::string enterSign = "\x11\xD9";
  const int files = s.Count() - s.dirCount;
  const int pathRow = s.HasHeader() ? s.top + 2 : s.top;
  if (s.HasHeader()) {
    if (s.columns < 3 && !s.longForm) {
      PutAttrText(s.left + 2, s.top + 1, heading, enterSign);
      PutAttrText(s.left + 5, s.top + 1, box, "Select");
      PutAttrText(s.left + 2, s.top + 3, box, "Files: ");
      PutAttrText(s.left + 9, s.top + 3, box, std::to_string(files));
    } else {
      // The wide header is cleared before each drawing, since a new count or total may have fewer
      // digits than the one it replaces.
      BlankArea(s.left + 1, s.top + 1, s.right - 1, s.separator - 1, st.boxFg, st.boxBg);
      PutAttrText(s.left + 2, s.top + 3, box, "Matching files: ");
      PutAttrText(s.left + 18, s.top + 3, box, std::to_string(files));
      const std::string total = "Total bytes: " + std::to_string(s.totalBytes);
      // The total is right-aligned so that its last character falls on column right - 2, whatever
      // its length.
      PutAttrText(s.right - 2 - static_cast<int>(total.size()) + 1, s.top + 3, box, total);
      if (st.helpKey) {
        PutAttrText(s.left + 2, s.top + 1, heading, "F1");
        PutAttrText(s.left + 5, s.top + 1, box, "Help");
      }
      const int x = s.left - 1 + (s.right - s.left) / 2 - 6;
      PutAttrText(x, s.top + 1, heading, enterSign);
      PutAttrText(x + 3, s.top + 1, box, "Select");
      if (st.toggleKey) {
        PutAttrText(s.right - 13, s.top + 1, heading, "Space");
        PutAttrText(s.right - 7, s.top + 1, box, "Toggle");
      }
    }
  }
  PutAttrText(s.left + 2, pathRow, box, PathLineText(s));
}

// Entries run across before they run down, counted from firstShown. With 5 columns, firstShown 1
// and separator 9, entry 7 is offset 6: row 9 + 1 + 6 / 5 = 11, second column.
int EntryRow(const PickerState& s, int n) { return s.separator + 1 + (n - s.firstShown) / s.columns; }

int EntryColumn(const PickerState& s, int n) { return s.left + 1 + ((n - s.firstShown) % s.columns) * 14; }

// Numbers off the page or outside the list are ignored, so an empty list or a bar position not on
// the page draws nothing. EntryAt is given the displayed position n, not an index into entries.
void DrawEntry(PickerState& s, int n, bool highlighted) {
  if (n < s.firstShown || n > s.lastShown || n < 1 || n > s.Count()) return;
  const PickerSettings& st = St();
  const FileEntry& e = EntryAt(s, n);
  uint8_t attr;
  if (highlighted) {
    attr = MakeAttribute(st.barFg, st.barBg);
  } else {
    attr = MakeAttribute((e.attr & kAttrDirectory) ? st.dirFg : st.fileFg, st.listBg);
  }
  PutAttrText(EntryColumn(s, n), EntryRow(s, n), attr, " " + EntryText(e, s.longForm) + " ");
}

void DrawPage(PickerState& s) {
  const PickerSettings& st = St();
  // With several columns the last row may be only partly filled, and its unused cells would go on
  // showing names from the page drawn before.
  if (s.columns > 1 && s.lastShown == s.Count()) {
    BlankArea(s.left + 1, s.bottom - 1, s.right - 1, s.bottom - 1, st.fileFg, st.listBg);
  }
  for (int n = s.firstShown; n <= s.lastShown && n <= s.Count(); ++n) {
    if (n != s.current) DrawEntry(s, n, false);
  }
  DrawEntry(s, s.current, true);
}

// lastShown is inclusive and stops at the entry count: 5 columns of 8 rows from entry 1 give 40,
// or 37 if there are just 37 entries. An empty list gives 0.
void PageEnd(PickerState& s) { s.lastShown = std::min(s.firstShown + s.columns * s.listRows - 1, s.Count()); }

// Moves by one whole row without checking for the end or touching current; the caller has to make
// sure that more entries follow and that current lies on the new page.
void ScrollDown(PickerState& s) {
  s.firstShown += s.columns;
  PageEnd(s);
  DrawPage(s);
}

void ScrollUp(PickerState& s) {
  // The clamp keeps the window from starting before entry 1.
  s.firstShown = std::max(1, s.firstShown - s.columns);
  PageEnd(s);
  DrawPage(s);
}

void GoTop(PickerState& s) {
  s.firstShown = 1;
  PageEnd(s);
  s.current = 1;
  DrawPage(s);
}

void GoBottom(PickerState& s) {
  s.firstShown = std::max(1, s.Count() - s.listRows + 1);
  s.lastShown = s.Count();
  s.current = s.Count();
  DrawPage(s);
}

// Works backwards from lastShown, which must be set first, and draws nothing. In several columns
// the page must start at the beginning of a row: for lastShown 43, 5 columns and 8 rows, 43 - 35 -
// 42 % 5 = 6, so the last row starts at 41 and holds entry 43.
void PlaceLastPage(PickerState& s) {
  if (s.columns == 1) {
    s.firstShown = s.lastShown - s.listRows + 1;
  } else {
    s.firstShown = s.lastShown - s.columns * (s.listRows - 1) - ((s.lastShown - 1) % s.columns);
  }
  // Callers use it only when the entries fill more than a page; should one
  // not, the page still starts at the first entry.
  if (s.firstShown < 1) s.firstShown = 1;
}

void WriteListingNote(const PickerState& s, const std::string& text, uint8_t attr) {
  PutAttrText(s.left + 2, s.separator + 1, attr, text);
}

void ShowHelp(PickerState& s) {
  const PickerSettings& st = St();
  const int l = PopupLeft(s);
  // The help box is 14 rows high. It starts level with the picker if it fits there, otherwise near
  // the middle: row 4 on a 25-row screen.
  const int t = s.top + 14 <= ScreenRows ? s.top : (ScreenRows - 14) / 2 - 1;
  const std::vector<Cell> copy = CopyScreen();
  DrawFilledFrame(l, t, l + 54, t + 13, st.boxFg, st.boxBg, 1);
  static const char* const kOrders[] = {" DOS", " NAME", " EXT", " SIZE", " TIME"};
  // An order outside 1 to 5 shows no name rather than indexing past the table.
  const std::string orderName = s.order >= 1 && s.order <= 5 ? kOrders[s.order - 1] : "";
  PutTextCentredIn(l, l + 55, t + 13, st.headingFg, st.boxBg,
                   " Current: " + orderName + (s.ascending ? " in ASCENDING order" : " in DESCENDING order") +
                       (s.zoomed ? " (Zoomed) " : " (not zoomed) "));
  auto line = [&](int row, const char* key, const char* text) {
    PutText(l + 4, row, st.headingFg, st.boxBg, key);
    PutText(l + 12, row, st.boxFg, st.boxBg, text);
  };
  if (st.sortKeys) {
    line(t + 2, "Alt-D", "sort in native DOS order");
    line(t + 3, "Alt-N", "sort alphabetically by file Name");
    line(t + 4, "Alt-E", "sort alphabetically by file Extension");
    line(t + 5, "Alt-S", "sort by file Size");
    line(t + 6, "Alt-T", "sort by date/Time of file");
    line(t + 7, "Alt-O", "sort in ascending or descending Order");
  } else {
    PutTextCentredIn(l, l + 55, t + 3, st.boxFg, st.boxBg, "SORTING DISABLED");
  }
  if (st.zoomKey) line(t + 9, "Alt-Z", "toggle long/short box size");
  if (st.directoryKeys) {
    line(t + 11, "Alt-C", "change to new drive/directory");
    line(t + 12, "Alt-B", "backup to parent directory");
  }
  PutTextCentredIn(l, l + 55, t, (st.boxFg + 128) & 0xFF, st.boxBg, " press any key ... ");
  // The key only dismisses the box; its value is dropped and never acts on the listing.
  ReadKey();
  PutBackScreen(copy);
}

namespace {

// The shared layout of the two dialogs; false when the input ended with ESC.
bool RunDialog(PickerState& s, const std::string& title, std::string& text) {
  const PickerSettings& st = St();
  const int l = PopupLeft(s);
  const std::vector<Cell> copy = CopyScreen();
  DrawFilledFrame(l, s.top, l + 54, s.top + 2, st.boxFg, st.boxBg, 2);
  PutTextCentredIn(l, l + 55, s.top, st.headingFg, st.boxBg, title);
  // text serves both ways: it brings in the initial contents and takes back what was typed.
  PromptAndInput(l + 1, s.top + 1, 53, "", 0, text);
  PutBackScreen(copy);
  return g_inputLine.lastEndingKey != kKeyEsc;
}

}  // namespace

// Esc returns an empty string, the same as an empty entry, so the caller cannot tell them apart.
std::string AskName(PickerState& s, char initial) {
  std::string text;
  std::string title = "  No files  - enter filename  ";
  if (initial != 0) {
    text = std::string(1, initial);
    title = "  Enter filename (or Esc)  ";
  }
  if (!RunDialog(s, title, text)) return std::string();
  return text;
}

// Unlike AskName, this reports Esc separately through confirmed, so an empty entry that was
// accepted remains distinguishable from a cancelled one.
std::string AskDirectory(PickerState& s, bool& confirmed) {
  std::string text = s.path + s.mask;
  confirmed = RunDialog(s, "  Directory of Files  ", text);
  return confirmed ? text : std::string();
}
