// The one-line input of the dialogs: a field of `shownWidth` columns that
// holds up to `maxLength` characters and scrolls sideways when the text is
// longer than the field, so a 50-character path fits a 20-column box. Keys
// and modes follow the line input: overwrite at the start (unless the line
// input's settings say insert), Ins switches, a full text takes no more
// characters, a refused key beeps, Enter keeps the text, ESC empties it.
#include <algorithm>
#include <string>

#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

bool Accepts(char kind, KeyCode key) {
  if (kind == 'N') return key >= '0' && key <= '9';
  return key >= 32 && key <= 126;
}

}  // namespace

void InputField(std::string& text, int shownWidth, int maxLength, int x, int y, char kind, uint8_t fill) {
  x = std::clamp(x, 1, kScreenColumns);
  const int shown = std::clamp(shownWidth, 1, kScreenColumns - x + 1);
  const size_t max = static_cast<size_t>(std::clamp(maxLength, 1, 255));
  const uint8_t attr = MakeAttribute(g_inputLine.inputFg, g_inputLine.inputBg);
  std::string work = text.substr(0, max);
  // The cursor never passes the last place of a full field.
  size_t cursor = std::min(work.size(), max - 1);
  size_t offset = 0;
  bool insert = g_inputLine.insertAtStart;

  const CursorState saved = Cursor();
  Cursor().visible = true;
  Cursor().insertShape = insert;

  auto draw = [&] {
    if (cursor < offset) offset = cursor;
    if (cursor >= offset + static_cast<size_t>(shown)) offset = cursor - static_cast<size_t>(shown) + 1;
    std::string cells;
    for (int i = 0; i < shown; ++i) {
      const size_t at = offset + static_cast<size_t>(i);
      cells += at < work.size() ? work[at] : static_cast<char>(fill);
    }
    PutAttrText(x, y, attr, cells);
    Cursor().x = x + static_cast<int>(cursor - offset);
    Cursor().y = y;
  };

  for (;;) {
    draw();
    const KeyCode key = ReadKey();
    if (key == kKeyEnter) {
      text = work;
      break;
    }
    if (key == kKeyEsc) {
      text.clear();
      break;
    }
    switch (key) {
      case kKeyLeft:
        if (cursor > 0) --cursor;
        break;
      case kKeyRight:
        if (cursor < work.size() && cursor + 1 < max) ++cursor;
        break;
      case kKeyHome:
        cursor = 0;
        break;
      case kKeyEnd:
        cursor = std::min(work.size(), max - 1);
        break;
      case kKeyIns:
        insert = !insert;
        Cursor().insertShape = insert;
        break;
      case kKeyDel:
        if (cursor < work.size()) work.erase(cursor, 1);
        break;
      case kKeyBackspace:
        if (cursor > 0) work.erase(--cursor, 1);
        break;
      case kKeyAltD:
        work.clear();
        cursor = 0;
        break;
      case kKeyWheelUp:
      case kKeyWheelDown:
        break;
      default:
        if (!Accepts(kind, key)) {
          InputBeep();
        } else if (insert) {
          if (work.size() < max) {
            work.insert(cursor, 1, static_cast<char>(key));
            if (cursor + 1 < max) ++cursor;
          }
        } else {
          if (cursor < work.size()) work.erase(cursor, 1);
          work.insert(cursor, 1, static_cast<char>(key));
          if (cursor + 1 < max) ++cursor;
        }
        break;
    }
  }
  offset = 0;
  cursor = 0;
  draw();
  Cursor() = saved;
}
