// A small model of an xterm-like terminal for checking the frame encoder:
// it plays the bytes a frame sends into a grid of cells and refuses any
// sequence a frame should never contain, and Difference() names the first
// cell (or cursor fact) where the grid does not show the frame. Shared by the
// round-trip test and the frame encoder's fuzz target.
#pragma once
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "screen/frame_encoder.h"

namespace terminal_model {

constexpr int kRows = 25;
// The terminal is a row taller than the frame: a scroll that reaches past
// the frame's last row shows there.
constexpr int kTermRows = kRows + 1;

// What one cell of the terminal shows. Colours are ANSI numbers: bit 0 red,
// bit 1 green, bit 2 blue, bit 3 bright (SGR 90-97); -1 is the terminal's
// default colour, which is not assumed to be any of them.
struct Look {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
  bool bold = false, underline = false, blink = false, reverse = false;
  bool operator==(const Look&) const = default;
};

inline std::string Describe(const Look& l) {
  std::ostringstream s;
  s << "U+" << std::hex << static_cast<uint32_t>(l.ch) << std::dec << " fg " << l.fg << " bg " << l.bg
    << (l.bold ? " bold" : "") << (l.underline ? " underline" : "") << (l.blink ? " blink" : "")
    << (l.reverse ? " reverse" : "");
  return s.str();
}

// A terminal of 80 x 26 cells that understands what an xterm-like terminal
// does with the sequences a frame may contain, and refuses anything else.
// With `cookedOutput` a line feed also returns the carriage, as a terminal
// whose output processing is on does. With `cp437Bytes` it reads one byte a
// cell in code page 437, as a BBS caller's terminal does, instead of UTF-8.
class TerminalModel {
 public:
  explicit TerminalModel(bool cookedOutput = false, bool cp437Bytes = false)
      : cells_(static_cast<size_t>(kColumns * kTermRows)), cooked_(cookedOutput), cp437_(cp437Bytes) {}

  void Feed(const std::string& bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (b == 0x1B) {
        i = Escape(bytes, i);
      } else if (b == '\r' || b == '\n' || b == '\b') {
        Control(b);
        ++i;
      } else if (b < 0x20 || b == 0x7F) {
        Fail("control byte " + std::to_string(b) + " reached the terminal");
        ++i;
      } else {
        i = Glyph(bytes, i);
      }
    }
  }

  const Look& At(int x, int y) const { return cells_[static_cast<size_t>((y - 1) * kColumns + (x - 1))]; }
  int x() const { return x_; }
  int y() const { return y_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }
  const std::string& errors() const { return errors_; }

 private:
  static constexpr int kColumns = kScreenColumns;

  void Fail(const std::string& what) {
    if (errors_.size() < 400) errors_ += what + "; ";
  }

  Look Blank() const {
    Look blank = pen_;
    blank.ch = U' ';
    return blank;
  }
  Look* Row(int y) { return cells_.data() + static_cast<size_t>((y - 1) * kColumns); }

  // Moves rows first..last (1-based) by n: up (n > 0) or down, blanks
  // coming in.
  void ShiftRows(int first, int last, int n) {
    for (int step = 0; step < (n > 0 ? n : -n); ++step) {
      if (n > 0) {
        for (int y = first; y < last; ++y) std::copy(Row(y + 1), Row(y + 1) + kColumns, Row(y));
        std::fill(Row(last), Row(last) + kColumns, Blank());
      } else {
        for (int y = last; y > first; --y) std::copy(Row(y - 1), Row(y - 1) + kColumns, Row(y));
        std::fill(Row(first), Row(first) + kColumns, Blank());
      }
    }
  }

  void Control(uint8_t b) {
    pendingWrap_ = false;
    if (b == '\r') {
      x_ = 1;
    } else if (b == '\b') {
      x_ = std::max(x_ - 1, 1);
    } else {
      if (cooked_) x_ = 1;
      if (y_ == bottom_) {
        ShiftRows(top_, bottom_, 1);
      } else if (y_ < kTermRows) {
        ++y_;
      }
    }
  }

  // One control sequence from bytes[i] (the ESC); returns the index after it.
  size_t Escape(const std::string& bytes, size_t i) {
    if (i + 1 < bytes.size() && bytes[i + 1] == 'M') {  // reverse index
      pendingWrap_ = false;
      if (y_ == top_) {
        ShiftRows(top_, bottom_, -1);
      } else if (y_ > 1) {
        --y_;
      }
      return i + 2;
    }
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      Fail("ESC without [");
      return i + 1;
    }
    i += 2;
    bool privateMarker = false;
    if (i < bytes.size() && bytes[i] == '?') {
      privateMarker = true;
      ++i;
    }
    std::vector<int> params(1, -1);
    std::string intermediates;
    for (; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c >= '0' && c <= '9') {
        params.back() = (params.back() < 0 ? 0 : params.back() * 10) + (c - '0');
      } else if (c == ';') {
        params.push_back(-1);
      } else if (c >= 0x20 && c <= 0x2F) {
        intermediates += c;
      } else if (c >= 0x40 && c <= 0x7E) {
        Sequence(privateMarker, params, intermediates, c);
        return i + 1;
      } else {
        Fail("bad byte inside a control sequence");
        return i + 1;
      }
    }
    Fail("control sequence cut off at the end of a frame");
    return i;
  }

  static int Param(const std::vector<int>& p, size_t n, int fallback) {
    return n < p.size() && p[n] > 0 ? p[n] : fallback;
  }

  void Sequence(bool privateMarker, const std::vector<int>& p, const std::string& intermediates, char final) {
    const std::string name = std::string(privateMarker ? "?" : "") + intermediates + final;
    const int n = Param(p, 0, 1);
    if (std::string("HABCDG`dLM").find(final) != std::string::npos && intermediates.empty() && !privateMarker) {
      pendingWrap_ = false;
    }
    if (name == "H") {
      y_ = std::min(Param(p, 0, 1), kTermRows);
      x_ = std::min(Param(p, 1, 1), kColumns);
    } else if (name == "A") {
      y_ = std::max(y_ - n, 1);
    } else if (name == "B") {
      y_ = std::min(y_ + n, kTermRows);
    } else if (name == "C") {
      x_ = std::min(x_ + n, kColumns);
    } else if (name == "D") {
      x_ = std::max(x_ - n, 1);
    } else if (name == "G" || name == "`") {
      x_ = std::min(n, kColumns);
    } else if (name == "d") {
      y_ = std::min(n, kTermRows);
    } else if (name == "r") {
      const int top = Param(p, 0, 1), bottom = Param(p, 1, kTermRows);
      if (top < bottom && bottom <= kTermRows) {
        top_ = top;
        bottom_ = bottom;
      }
      x_ = y_ = 1;
      pendingWrap_ = false;
    } else if (name == "S" || name == "T") {
      ShiftRows(top_, bottom_, name == "S" ? n : -n);
    } else if (name == "L" || name == "M") {
      // Lines inserted or deleted inside the scrolling region; the cursor
      // goes to the first column.
      if (y_ >= top_ && y_ <= bottom_) ShiftRows(y_, bottom_, name == "M" ? std::min(n, bottom_ - y_ + 1)
                                                                            : -std::min(n, bottom_ - y_ + 1));
      x_ = 1;
    } else if (name == "@" || name == "P") {
      // Characters inserted or deleted at the cursor; the rest of the row
      // moves, blanks coming in.
      Look* row = Row(y_);
      const int count = std::min(n, kColumns - x_ + 1);
      if (name == "@") {
        std::copy_backward(row + (x_ - 1), row + (kColumns - count), row + kColumns);
        std::fill(row + (x_ - 1), row + (x_ - 1 + count), Blank());
      } else {
        std::copy(row + (x_ - 1 + count), row + kColumns, row + (x_ - 1));
        std::fill(row + (kColumns - count), row + kColumns, Blank());
      }
      pendingWrap_ = false;
    } else if (name == "K" && p[0] <= 0) {
      std::fill(Row(y_) + (x_ - 1), Row(y_) + kColumns, Blank());
    } else if (name == "J" && p[0] == 2) {
      // Erased cells take the current background, as xterm does.
      for (Look& l : cells_) l = Blank();
    } else if (name == "m") {
      for (int v : p) Sgr(v < 0 ? 0 : v);
    } else if (name == "?l" && p[0] == 25) {
      cursorVisible_ = false;
    } else if (name == "?h" && p[0] == 25) {
      cursorVisible_ = true;
    } else if (name == " q") {
      cursorShape_ = Param(p, 0, 1);
    } else {
      Fail("unknown sequence " + name);
    }
  }

  void Sgr(int v) {
    if (v == 0) {
      pen_ = Look{};
    } else if (v == 1) {
      pen_.bold = true;
    } else if (v == 4) {
      pen_.underline = true;
    } else if (v == 5) {
      pen_.blink = true;
    } else if (v == 7) {
      pen_.reverse = true;
    } else if (v == 22) {
      pen_.bold = false;
    } else if (v == 24) {
      pen_.underline = false;
    } else if (v == 25) {
      pen_.blink = false;
    } else if (v == 27) {
      pen_.reverse = false;
    } else if (v == 39) {
      pen_.fg = -1;
    } else if (v == 49) {
      pen_.bg = -1;
    } else if (v >= 30 && v <= 37) {
      pen_.fg = v - 30;
    } else if (v >= 90 && v <= 97) {
      pen_.fg = v - 90 + 8;
    } else if (v >= 40 && v <= 47) {
      pen_.bg = v - 40;
    } else {
      Fail("unknown SGR " + std::to_string(v));
    }
  }

  // One UTF-8 character (or CP437 byte) from bytes[i]; returns the index
  // after it.
  size_t Glyph(const std::string& bytes, size_t i) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    if (cp437_) {
      Put(Cp437ToUnicode(lead));
      return i + 1;
    }
    size_t length = 1;
    char32_t cp = lead;
    if (lead >= 0xF0) {
      length = 4;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      cp = lead & 0x1F;
    } else if (lead >= 0x80) {
      Fail("stray UTF-8 continuation byte");
      return i + 1;
    }
    if (i + length > bytes.size()) {
      Fail("UTF-8 character cut off");
      return bytes.size();
    }
    for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(bytes[i + k]) & 0x3F);
    Put(cp);
    return i + length;
  }

  // Writing in the last column leaves the cursor there with a wrap pending;
  // the next character goes to the start of the next line, scrolling at the
  // bottom.
  void Put(char32_t cp) {
    if (pendingWrap_) {
      pendingWrap_ = false;
      x_ = 1;
      if (y_ == bottom_) {
        ShiftRows(top_, bottom_, 1);
      } else if (y_ < kTermRows) {
        ++y_;
      }
    }
    Look l = pen_;
    l.ch = cp;
    cells_[static_cast<size_t>((y_ - 1) * kColumns + (x_ - 1))] = l;
    if (x_ == kColumns) {
      pendingWrap_ = true;
    } else {
      ++x_;
    }
  }

  std::vector<Look> cells_;
  bool cooked_ = false;
  bool cp437_ = false;
  Look pen_;
  int x_ = 1, y_ = 1;
  int top_ = 1, bottom_ = kTermRows;  // the scrolling region
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 0;
  std::string errors_;
};

// Of a space only the background shows, and underline and blink; under
// reverse video the foreground is the background.
inline bool LooksAlike(const Look& a, const Look& b) {
  if (a.ch != U' ' || b.ch != U' ') return a == b;
  return a.bg == b.bg && a.underline == b.underline && a.blink == b.blink && a.reverse == b.reverse &&
         (!a.reverse || (a.fg == b.fg && a.bold == b.bold));
}

// What a cell of screen memory should look like on the terminal. Colour: the
// DOS colour bits (blue 1, green 2, red 4, bright 8; the background in the
// high nibble, blink in bit 7). Monochrome: the adapter's bright, underline
// (foreground 1), reverse (background 7, or any background under a black
// foreground) and blink.
inline Look Expected(const Cell& cell, const FrameOptions& options) {
  Look l;
  if (cell.wide != 0) {
    // A letter beyond CP437: itself in UTF-8, else the stand-in.
    l.ch = options.utf8 && !options.cp437 ? char32_t{cell.wide} : char32_t{kStandIn};
  } else if (options.cp437) {
    // The control range goes out as printable stand-ins.
    l.ch = Cp437ToUnicode(Cp437DoorByte(cell.ch));
  } else if (options.utf8) {
    l.ch = Cp437ToUnicode(cell.ch);
  } else {
    l.ch = static_cast<uint8_t>(Cp437ToTerminal(std::string(1, static_cast<char>(cell.ch)), false).at(0));
  }
  const int fg = cell.attr & 0x07;
  const int bg = (cell.attr >> 4) & 0x07;
  const bool bright = (cell.attr & 0x08) != 0;
  l.blink = (cell.attr & 0x80) != 0;
  if (options.colour) {
    auto ansi = [](int dos) { return ((dos & 4) ? 1 : 0) | (dos & 2) | ((dos & 1) ? 4 : 0); };
    l.fg = ansi(fg) | (bright ? 8 : 0);
    l.bg = ansi(bg);
  } else {
    l.reverse = bg == 7 || (bg != 0 && fg == 0);
    l.underline = !l.reverse && fg == 1;
    l.bold = bright;
  }
  return l;
}

// The first cell (or cursor fact) where the terminal differs from the frame;
// empty when it shows the frame.
inline std::string Difference(const TerminalModel& term, const std::vector<Cell>& frame, const CursorState& cursor,
                       const FrameOptions& options) {
  if (!term.errors().empty()) return term.errors();
  for (int y = 1; y <= kRows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const Cell& cell = frame[static_cast<size_t>((y - 1) * kScreenColumns + (x - 1))];
      const Look want = Expected(cell, options);
      if (!LooksAlike(term.At(x, y), want)) {
        std::ostringstream s;
        s << "cell " << x << "," << y << " (byte " << int(cell.ch) << " attr " << std::hex << int(cell.attr)
          << std::dec << ") shows " << Describe(term.At(x, y)) << ", wanted " << Describe(want);
        return s.str();
      }
    }
  }
  if (term.cursorVisible() != cursor.visible) return "cursor visibility";
  if (cursor.visible) {
    if (term.x() != cursor.x || term.y() != cursor.y) return "cursor position";
    if (term.cursorShape() != (cursor.insertShape ? 3 : 1)) return "cursor shape";
  }
  return {};
}


}  // namespace terminal_model
