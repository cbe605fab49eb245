#include "screen/frame_encoder.h"

#include "platform/cp437.h"

namespace {

std::string Csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

std::string CursorTo(int x, int y) { return "\x1b[" + std::to_string(y) + ";" + std::to_string(x) + "H"; }

}  // namespace

int DosToAnsiColour(int colour) { return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2); }

std::string SgrForAttribute(uint8_t attr, bool colour) {
  std::string sgr = "\x1b[0";
  if (colour) {
    const int fg = DosToAnsiColour(attr & 0x0F);
    const int bg = DosToAnsiColour((attr >> 4) & 0x07);
    sgr += ";" + std::to_string(fg < 8 ? 30 + fg : 90 + (fg - 8));
    sgr += ";" + std::to_string(40 + bg);
    if (attr & 0x80) sgr += ";5";
  } else {
    // The monochrome adapter: 70h is reverse video, foreground 1 underlined,
    // bit 3 bright, bit 7 blink. Other backgrounds also read as reverse, so
    // a colour scheme shown without colour keeps its highlighted bars.
    const int fg = attr & 0x07;
    const int bg = (attr >> 4) & 0x07;
    const bool reverse = bg == 7 || (bg != 0 && fg == 0);
    if (attr & 0x08) sgr += ";1";
    if (!reverse && fg == 1) sgr += ";4";
    if (attr & 0x80) sgr += ";5";
    if (reverse) sgr += ";7";
  }
  return sgr + "m";
}

void FrameEncoder::Invalidate() {
  full_ = true;
  attr_ = -1;
  curX_ = curY_ = -1;
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

void FrameEncoder::AppendGlyph(std::string& out, uint8_t ch) const {
  std::string glyph;
  if (options_.utf8) {
    AppendUtf8(glyph, Cp437ToUnicode(ch));
  } else {
    glyph = Cp437ToTerminal(std::string(1, static_cast<char>(ch)), false);
  }
  // Whatever the glyph tables say, no control byte may reach the terminal:
  // a message's text is shown, never executed.
  for (char& c : glyph) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b == 0x7F) c = '?';
  }
  if (glyph.empty()) glyph = " ";
  out += glyph;
}

// Moves the terminal cursor to (x, y) the cheapest way: not at all, by
// rewriting a few unchanged cells of the current attribute, by a forward
// step, or by an absolute position.
void FrameEncoder::MoveTo(std::string& out, const Cell* cells, int x, int y) {
  if (curX_ == x && curY_ == y) return;
  const std::string absolute = CursorTo(x, y);
  if (curY_ == y && curX_ > 0 && x > curX_) {
    const int gap = x - curX_;
    bool sameAttr = true;
    for (int c = curX_; c < x; ++c) {
      if (cells[(y - 1) * kScreenColumns + (c - 1)].attr != attr_) sameAttr = false;
    }
    if (gap <= 4 && sameAttr) {
      for (int c = curX_; c < x; ++c) AppendGlyph(out, cells[(y - 1) * kScreenColumns + (c - 1)].ch);
      curX_ = x;
      return;
    }
    const std::string forward = Csi(gap, 'C');
    if (forward.size() < absolute.size()) {
      out += forward;
      curX_ = x;
      return;
    }
  }
  out += absolute;
  curX_ = x;
  curY_ = y;
}

std::string FrameEncoder::Encode(const Cell* cells, int rows, const CursorState& cursor) {
  std::string out;
  const size_t count = static_cast<size_t>(rows) * kScreenColumns;
  if (last_.size() != count) full_ = true;
  if (full_) {
    out += "\x1b[0m\x1b[2J";
    attr_ = 0x07;  // SGR 0 is light grey on black, which the 2J cleared to
    curX_ = curY_ = -1;
  }
  bool drawing = false;
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const size_t i = static_cast<size_t>(y - 1) * kScreenColumns + static_cast<size_t>(x - 1);
      const Cell& cell = cells[i];
      if (!full_ && last_[i] == cell) continue;
      if (!drawing) {
        drawing = true;
        if (cursorVisible_ != 0) {
          out += "\x1b[?25l";  // no cursor flicker across the screen
          cursorVisible_ = 0;
        }
      }
      MoveTo(out, cells, x, y);
      if (cell.attr != attr_) {
        out += SgrForAttribute(cell.attr, options_.colour);
        attr_ = cell.attr;
      }
      AppendGlyph(out, cell.ch);
      // After column 80 the terminal waits to wrap: its position is unsure.
      curX_ = x < kScreenColumns ? x + 1 : -1;
      if (curX_ < 0) curY_ = -1;
    }
  }
  last_.assign(cells, cells + count);
  full_ = false;

  const bool visible = cursor.visible && cursor.x >= 1 && cursor.x <= kScreenColumns && cursor.y >= 1 &&
                       cursor.y <= rows;
  if (visible) {
    const int shape = cursor.insertShape ? 3 : 1;  // blinking underline / block
    if (shape != cursorShape_) {
      out += "\x1b[" + std::to_string(shape) + " q";
      cursorShape_ = shape;
    }
    if (curX_ != cursor.x || curY_ != cursor.y) {
      out += CursorTo(cursor.x, cursor.y);
      curX_ = cursor.x;
      curY_ = cursor.y;
    }
    if (cursorVisible_ != 1) {
      out += "\x1b[?25h";
      cursorVisible_ = 1;
    }
  } else if (cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  return out;
}
