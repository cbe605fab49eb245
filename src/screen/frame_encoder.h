// Turns screen memory into the bytes a terminal needs to show it. Keeps what
// the terminal shows, so a frame costs only the cells that look different:
// the shortest cursor motion, only the part of a colour that changes, blanks
// compared by what shows of them, and rows that moved up or down shifted by
// the terminal itself. Pure: the caller writes the bytes (once per frame).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_memory.h"

struct FrameOptions {
  bool colour = true;  // false: attributes as bold / underline / reverse
  bool utf8 = true;    // false: ASCII stand-ins for the PC glyphs
  // LF only moves down (the terminal's output processing is off, as in raw
  // mode). Otherwise LF may also return the carriage, so it is sent only
  // after a CR, where both readings agree.
  bool bareLineFeed = false;
  // Only what every ANSI BBS terminal knows (a door's caller may use any of
  // them): absolute and relative cursor moves, erase to end of row, and
  // colours set in full from a reset. No scroll regions, no line or
  // character insert and delete, no column-only or row-only moves.
  bool basicAnsi = false;
  // Each cell as its one CP437 byte, as a BBS caller's terminal reads them
  // (no control byte raw); utf8 is then of no account.
  bool cp437 = false;
};

// The SGR sequence that selects an attribute from any state (the reset form).
std::string SgrForAttribute(uint8_t attr, bool colour);
// DOS colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
int DosToAnsiColour(int colour);

class FrameEncoder {
 public:
  explicit FrameEncoder(FrameOptions options = {});
  // The next frame is painted in full (the terminal's contents are unknown).
  void Invalidate();
  std::string Encode(const Cell* cells, int rows, const CursorState& cursor);

  // What the terminal draws with: colours as ANSI numbers (fg 16 and bg 8
  // are the terminal's defaults) and the monochrome renditions.
  struct Pen {
    uint8_t fg = 16, bg = 8;
    bool bold = false, underline = false, blink = false, reverse = false;
    bool operator==(const Pen&) const = default;
  };

 private:
  // One cell as the terminal shows it; an unknown cell matches nothing.
  struct Shown {
    uint32_t look = ~0u;
  };

  Shown ShownAs(uint8_t ch, Pen pen) const;
  Shown ShownAs(const Cell& cell, Pen pen) const;
  // Whether letters beyond CP437 go out as themselves (a UTF-8 terminal)
  // rather than as the stand-in.
  bool ShowsLetters() const { return options_.utf8 && !options_.cp437; }
  // The bytes a cell is sent as.
  void AppendGlyph(std::string& out, const Cell& cell) const;
  static int RowDifference(const Shown* shown, const uint32_t* want);
  bool EraseRest(std::string& out, const Cell* cells, int x, int y);
  void ShiftRow(std::string& out, const Cell* cells, int y);
  void Scroll(std::string& out, const Cell* cells, int rows);
  void Draw(std::string& out, const Cell* cells, int x, int y);
  void MoveTo(std::string& out, const Cell* cells, int x, int y);
  void SetPen(std::string& out, const Pen& pen);

  FrameOptions options_;
  std::string glyph_[256];  // the bytes each character is sent as
  uint8_t sameGlyph_[256];  // the first character sent as the same bytes
  bool blank_[256];         // sent as a space: only its background shows
  Pen penOf_[256];          // each attribute's pen
  std::vector<Shown> shown_;
  std::vector<uint32_t> want_;  // the look of each cell of the frame being sent
  bool full_ = true;
  Pen pen_;
  bool penKnown_ = false;
  int curX_ = -1, curY_ = -1;  // terminal cursor, 1-based; -1 unknown
  int cursorVisible_ = -1;
  int cursorShape_ = -1;
};
