// The one-line input of the dialogs: a field of `shownWidth` columns that
// holds up to `maxLength` characters and scrolls sideways when the text is
// longer than the field, so a 50-character path fits a 20-column box. Keys
// and modes follow the line input: overwrite at the start (unless the line
// input's settings say insert), Ins switches, a full text takes no more
// characters, a refused key beeps, Enter keeps the text, ESC empties it.
#include <algorithm>
#include <string>

#include "screen/keyboard.h"
#include "screen/line_edit.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

// `letter`: a typed character of CP437's upper half (whose KeyCode is also
// an extended key's); a text takes it, a number does not.
bool Accepts(char kind, KeyCode key, bool letter) {
  if (kind == 'N') return !letter && key >= '0' && key <= '9';
  return letter || (key >= 32 && key <= 126);
}

}  // namespace

void InputField(std::string& text, int shownWidth, int maxLength, int x, int y, char kind, uint8_t fill) {
  x = std::clamp(x, 1, kScreenColumns);
  const int shown = std::clamp(shownWidth, 1, kScreenColumns - x + 1);
  const int max = std::clamp(maxLength, 1, 255);
  const uint8_t attr = MakeAttribute(g_inputLine.inputFg, g_inputLine.inputBg);
  std::string work = text.substr(0, static_cast<size_t>(max));
  LineEdit e{work, max, 0, g_inputLine.insertAtStart};
  e.cursor = e.LastPlace();
  int offset = 0;  // the first character shown

  const CursorState saved = Cursor();
  Cursor().visible = true;
  Cursor().insertShape = e.insert;

  auto draw = [&] {
    if (e.cursor < offset) offset = e.cursor;
    if (e.cursor >= offset + shown) offset = e.cursor - shown + 1;
    std::string cells;
    for (int i = 0; i < shown; ++i) {
      const size_t at = static_cast<size_t>(offset + i);
      cells += at < work.size() ? work[at] : static_cast<char>(fill);
    }
    PutAttrText(x, y, attr, cells);
    Cursor().x = x + e.cursor - offset;
    Cursor().y = y;
  };

  for (;;) {
    draw();
    const KeyCode key = ReadKey();
    if (IsTypedUpperLetter(key)) {
      if (Accepts(kind, key, true))
        e.Put(static_cast<char>(key));
      else
        InputBeep();
      continue;
    }
    if (key == kKeyEnter) {
      text = work;
      break;
    }
    if (key == kKeyEsc) {
      text.clear();
      break;
    }
    if (e.Apply(key)) {
      Cursor().insertShape = e.insert;
      continue;
    }
    switch (key) {
      case kKeyAltD:
        work.clear();
        e.cursor = 0;
        break;
      case kKeyWheelUp:
      case kKeyWheelDown:
        break;
      default:
        if (Accepts(kind, key, false))
          e.Put(static_cast<char>(key));
        else
          InputBeep();
        break;
    }
  }
  offset = 0;
  e.cursor = 0;
  draw();
  Cursor() = saved;
}
