// The pick list.
//
// Settings: the list's first row and the number of rows it may show; the two
// presentation bytes are attribute bytes: the first for the entries and the
// frame (1Ah: light green on blue), the second for the moving bar (20h: black
// on green). The switch has no effect here (the program always passes 0).
//
// The list is drawn on the screen in a framed window centred on the columns,
// one frame row above the first row and one below the last shown row; it is
// only as high as the entries need when it opens. The window is removed
// before PickList returns. Only the visible rows are asked for and drawn, so
// lists of any length stay quick. A list that shrinks while it is shown
// keeps its window; rows past its end are blank.
#include "screen/pick_list.h"

#include <algorithm>

#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

KeyCode PickListKey = 0;
int PickListChoice = 0;

namespace {

struct PickListSettings {
  int firstRow = 2;
  int rows = 21;
  uint8_t normal = 0x1A;
  uint8_t bar = 0x20;
  int sw = 0;
};
PickListSettings g_pick;

}  // namespace

void SetPickListSettings(int firstRow, int rows, uint8_t presentA, uint8_t presentB, int sw) {
  g_pick = PickListSettings{firstRow, rows, presentA, presentB, sw};
}

void PickList(const std::vector<std::string>& entries, int entryWidth, int startPosition) {
  PickList([&entries] { return static_cast<int>(entries.size()); },
           [&entries](int i) { return entries[static_cast<size_t>(i)]; }, entryWidth, startPosition);
}

void PickList(const PickCount& rowCount, const PickRow& row, int entryWidth, int startPosition,
              const std::vector<KeyCode>& alsoEnd) {
  int count = rowCount();
  if (count <= 0) {
    PickListKey = kKeyEsc;
    PickListChoice = 0;
    return;
  }
  const int firstRow = std::clamp(g_pick.firstRow, 1, ScreenRows);
  const int maxRows = std::clamp(g_pick.rows, 1, ScreenRows - firstRow + 1);
  const int shown = std::min(maxRows, count);

  const int width = std::clamp(entryWidth, 1, kScreenColumns - 2);
  const int pad = width + 2 <= kScreenColumns - 2 ? 1 : 0;
  const int inner = width + 2 * pad;
  const int x1 = (kScreenColumns - (inner + 2)) / 2 + 1;
  const int x2 = x1 + inner + 1;

  const WriteTarget savedTarget = CurrentTarget();
  const CursorState savedCursor = Cursor();
  SetTarget(Screen(), ScreenRows);
  HideCursor();
  OpenWindow(x1, firstRow - 1, x2, firstRow + shown, g_pick.normal & 15, g_pick.normal >> 4, 1);

  int cur = std::clamp(startPosition, 1, count) - 1;  // 0-based
  int top = std::clamp(cur - shown + 1, 0, count - shown);
  top = std::min(top, cur);

  auto draw = [&] {
    for (int r = 0; r < shown; ++r) {
      const int i = top + r;
      std::string line(static_cast<size_t>(pad), ' ');
      if (i < count) line += row(i).substr(0, static_cast<size_t>(width));
      line.resize(static_cast<size_t>(inner), ' ');
      PutAttrText(x1 + 1, firstRow + r, i == cur ? g_pick.bar : g_pick.normal, line);
    }
  };

  KeyCode key = 0;
  for (;;) {
    count = rowCount();
    if (count <= 0) {
      // Every entry went away: nothing is left to choose.
      key = kKeyEsc;
      cur = -1;
      break;
    }
    cur = std::min(cur, count - 1);
    top = std::clamp(top, 0, std::max(count - shown, 0));
    if (cur < top) top = cur;
    if (cur >= top + shown) top = cur - shown + 1;
    draw();
    ClickAt at;
    key = ReadKeyOrClick(at);
    if (key == kKeyClick) {
      // A click on an entry moves the bar there and chooses it, as Enter.
      const int i = top + (at.row - firstRow);
      if (at.column > x1 && at.column < x2 && at.row >= firstRow && at.row < firstRow + shown && i < count) {
        cur = i;
        key = kKeyEnter;
        break;
      }
      continue;
    }
    if (key == kKeyEnter || key == kKeyEsc) break;
    if (std::find(alsoEnd.begin(), alsoEnd.end(), key) != alsoEnd.end()) break;
    switch (key) {
      case kKeyUp:
      case kKeyWheelUp:
        if (cur > 0) --cur;
        break;
      case kKeyDown:
      case kKeyWheelDown:
        if (cur < count - 1) ++cur;
        break;
      case kKeyPgUp:
        cur = std::max(cur - shown, 0);
        top = std::max(top - shown, 0);
        break;
      case kKeyPgDn:
        cur = std::min(cur + shown, count - 1);
        top = std::min(top + shown, std::max(count - shown, 0));
        break;
      case kKeyHome:
      case kKeyCtrlHome:
        cur = 0;
        break;
      case kKeyEnd:
      case kKeyCtrlEnd:
        cur = count - 1;
        break;
      default:
        break;
    }
  }

  CloseWindow();
  SetTarget(savedTarget.cells, savedTarget.rows);
  Cursor() = savedCursor;
  PickListKey = key;
  PickListChoice = cur + 1;
}
