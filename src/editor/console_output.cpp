/*
 * Keeps a small text console in screen memory. Bytes pass one at a time through a state machine:
 * with pendingEscape empty a byte is a control code or a cell to draw, otherwise it extends the
 * held sequence, which takes effect once its final byte arrives. The colours are stored apart from
 * the reverse flag and combined only when a cell is written, so turning reverse off brings back
 * the colours set before.
 */
#include "editor/console_output.h"

#include "screen/screen_memory.h"

ConsoleOutputState g_consoleOutput;

namespace {

int Rows() { return ScreenRows > 0 ? ScreenRows : 25; }

void PutCell(int x, int y, uint8_t ch) {
  if (x < 1 || x > kScreenColumns || y < 1 || y > Rows()) return;
  Cell& cell = ScreenCell(x, y);
  cell.SetChar(ch);
  cell.attr = ConsoleAttribute();
}

// The screen never scrolls under the editor: rows 1 to 4 belong to the caller.
void NextRow() {
  CursorState& c = Cursor();
  if (c.y < Rows()) ++c.y;
}

void HandleEscape(const std::string& seq) {
  // seq is the whole sequence: ESC [ params final
  char final = seq.back();
  std::string params = seq.substr(2, seq.size() - 3);
  int n = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      n = n * 10 + (ch - '0');
      any = true;
      // Clamping after each digit keeps a long run of digits from overflowing n.
      if (n > 1000) n = 1000;
    }
  }
  CursorState& c = Cursor();
  switch (final) {
    case 'C': {
      if (!any) n = 1;
      int x = c.x + n;
      c.x = x > kScreenColumns ? kScreenColumns : x;
      break;
    }
    case 'm':
      g_consoleOutput.reverse = (any && n == 7);
      break;
    default:
      break;  // nothing else is ever emitted by the editor
  }
}

void PutPlain(uint8_t ch) {
  CursorState& c = Cursor();
  PutCell(c.x, c.y, ch);
  if (c.x < kScreenColumns) {
    ++c.x;
  } else {
    c.x = 1;
    NextRow();
  }
}

}  // namespace

void ConsoleTextColour(int fg) {
  uint8_t& a = g_consoleOutput.attribute;
  // Blink is bit 7 in both fg and the attribute, so 128 + 14 on 0x1F gives 0x9E with the
  // background kept.
  a = static_cast<uint8_t>((a & 0x70) | (fg & 0x0F) | ((fg & 0x80) ? 0x80 : 0));
}

void ConsoleTextBackground(int bg) {
  uint8_t& a = g_consoleOutput.attribute;
  a = static_cast<uint8_t>((a & 0x8F) | ((bg & 0x07) << 4));
}

uint8_t ConsoleAttribute() {
  uint8_t a = g_consoleOutput.attribute;
  if (!g_consoleOutput.reverse) return a;
  uint8_t fg = a & 0x0F, bg = (a >> 4) & 0x07;
  // A background has only three bits, so a bright foreground loses its intensity when swapped:
  // 0x1F becomes 0x71.
  return static_cast<uint8_t>((a & 0x80) | ((fg & 0x07) << 4) | bg);
}

void ConsoleGotoXY(int x, int y) {
  if (x < 1 || x > kScreenColumns || y < 1 || y > Rows()) return;  // as the runtime: ignored
  Cursor().x = x;
  Cursor().y = y;
}

int ConsoleWhereX() { return Cursor().x; }
int ConsoleWhereY() { return Cursor().y; }

void ConsoleWriteChar(uint8_t ch) {
  std::string& esc = g_consoleOutput.pendingEscape;
  if (!esc.empty()) {
    esc.push_back(static_cast<char>(ch));
    if (esc.size() == 2 && ch != '[') {
      // Not a sequence the editor emits: show it as written.
      esc.clear();
      PutPlain(27);
      // A second ESC may begin a sequence of its own, so it is held instead of drawn.
      if (ch == 27) {
        esc.assign(1, static_cast<char>(27));
      } else {
        PutPlain(ch);
      }
      return;
    }
    if (esc.size() == 2) return;
    // A byte from 40h to 7Eh ends the sequence. One that passes 16 bytes without such an end is
    // dropped, which bounds the held text.
    if ((ch >= 0x40 && ch <= 0x7E) || esc.size() > 16) {
      std::string seq = esc;
      esc.clear();
      if (ch >= 0x40 && ch <= 0x7E) HandleEscape(seq);
    }
    return;
  }
  CursorState& c = Cursor();
  switch (ch) {
    case 27:
      esc.assign(1, static_cast<char>(27));
      return;
    case 13:
      c.x = 1;
      return;
    case 10:
      NextRow();
      return;
    case 8:
      if (c.x > 1) --c.x;
      return;
    case 7:
      return;
    default:
      break;
  }
  PutPlain(ch);
}

void ConsoleWrite(const std::string& text) {
  for (char ch : text) ConsoleWriteChar(static_cast<uint8_t>(ch));
}

void ConsoleClearScreen() {
  for (int y = g_consoleOutput.clearTop; y <= Rows(); ++y)
    for (int x = 1; x <= kScreenColumns; ++x) {
      Cell& cell = ScreenCell(x, y);
      cell.SetChar(' ');
      cell.attr = ConsoleAttribute();
    }
  Cursor().x = 1;
  Cursor().y = g_consoleOutput.clearTop;
}

void ConsoleClearToEndOfLine() {
  for (int x = Cursor().x; x <= kScreenColumns; ++x) PutCell(x, Cursor().y, ' ');
}
