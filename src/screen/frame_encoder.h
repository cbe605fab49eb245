// Turns screen memory into the bytes a terminal needs to show it. Keeps the
// last frame sent, so a frame costs only its changed cells: minimal cursor
// motion, an SGR only where the attribute changes. Pure: the caller writes
// the bytes (once per frame).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_memory.h"

struct FrameOptions {
  bool colour = true;  // false: attributes as bold / underline / reverse
  bool utf8 = true;    // false: ASCII stand-ins for the PC glyphs
};

// The SGR sequence that selects an attribute.
std::string SgrForAttribute(uint8_t attr, bool colour);
// DOS colour number (blue 1, green 2, red 4) to ANSI (red 1, green 2, blue 4).
int DosToAnsiColour(int colour);

class FrameEncoder {
 public:
  explicit FrameEncoder(FrameOptions options = {}) : options_(options) {}
  // The next frame is painted in full (the terminal's contents are unknown).
  void Invalidate();
  std::string Encode(const Cell* cells, int rows, const CursorState& cursor);

 private:
  void MoveTo(std::string& out, const Cell* cells, int x, int y);
  void AppendGlyph(std::string& out, uint8_t ch) const;

  FrameOptions options_;
  std::vector<Cell> last_;
  bool full_ = true;
  int attr_ = -1;             // attribute the terminal is set to; -1 unknown
  int curX_ = -1, curY_ = -1;  // terminal cursor, 1-based; -1 unknown
  int cursorVisible_ = -1;
  int cursorShape_ = -1;
};
