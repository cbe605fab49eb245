/*
 * Stores text, attributes, frames and rules as cells in the current write target, the screen or a
 * view. Drawing calls build an attribute and a string and end in PutAttrText, PutCharsOnly or
 * PutAttrOnly, which turn a 1-based position into a linear index and step it cell by cell.
 * InitScreenWriter sets the colour flags and points the writer back at the screen; after that
 * SetTarget decides where the same calls land.
 */
#include "screen/screen_writer.h"

#include <cstdlib>

#include "screen/backend.h"
#include "screen/screen_memory.h"

ScreenWriterState g_screenWriter;

namespace {

constexpr size_t kMaxLine = 80;

// Cell (x, y) lies at the linear index (y - 1) * 80 + (x - 1) of the target,
// so a text that passes column 80 carries on at column 1 of the next row, as
// it did in the adapter's memory. Anything outside the target is dropped.
Cell* TargetCell(long index) {
  // CurrentTarget answers with the screen when no view is set, and it is asked for every cell, so
  // no pointer to an old view is kept between stores.
  WriteTarget target = CurrentTarget();
  if (target.cells == nullptr || index < 0 || index >= static_cast<long>(target.rows) * kScreenColumns) {
    return nullptr;
  }
  return &target.cells[index];
}

// (1, 1) gives 0 and (80, 25) gives 1999. Positions are not checked here: (81, 1) gives 80, the
// same cell as (1, 2).
long LinearIndex(int x, int y) {
  return (static_cast<long>(y) - 1) * kScreenColumns + (static_cast<long>(x) - 1);
}

struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// Styles 1 and 2 are single and double lines; 3 has double sides with single horizontals, 4 the
// reverse. A style above 4 is itself the character: 42 draws the whole frame in '*'.
FrameChars FrameCharsFor(int style) {
  switch (style) {
    case 0: return {' ', ' ', ' ', ' ', ' ', ' '};
    case 1: return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
    case 2: return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
    case 3: return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};
    case 4: return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};
    default: {
      const auto c = static_cast<uint8_t>(style & 0xFF);
      return {c, c, c, c, c, c};
    }
  }
}

std::string FirstChars(const std::string& text, size_t count) {
  return text.size() > count ? text.substr(0, count) : text;
}

}  // namespace

int CurrentVideoMode() { return TerminalHasColour() ? 3 : 7; }

// There is no CGA to protect from snow: every terminal counts as a VGA.
bool DetectEgaVga() { return true; }

void InitScreenWriter() {
  if (CurrentVideoMode() == 7) {
    g_screenWriter.colourScreen = false;
    g_screenWriter.snowCheck = false;
  } else {
    g_screenWriter.colourScreen = true;
    g_screenWriter.snowCheck = !DetectEgaVga();
  }
  // A null target means "follow the screen", so a view that was selected before this call is
  // dropped.
  SetTarget(nullptr, 0);
}

bool IsColourScreen() { return g_screenWriter.colourScreen; }

// The background goes in the high four bits: fg 10 on bg 1 gives 1Ah. fg is not masked, so a value
// above 15 would spill into the background bits.
uint8_t MakeAttribute(int fg, int bg) { return static_cast<uint8_t>(((bg * 16) | fg) & 0xFF); }

void PutAttrText(int x, int y, uint8_t attr, const std::string& text) {
  long index = LinearIndex(x, y);
  for (char c : text) {
    if (Cell* cell = TargetCell(index)) {
      cell->SetChar(static_cast<uint8_t>(c));
      cell->attr = attr;
    }
    // The index moves on even when a cell was dropped, so each character keeps its place: a text
    // at column -1 of row 1 loses its first two characters and the third lands in column 1.
    ++index;
  }
}

void PutCharsOnly(int x, int y, const std::string& text) {
  long index = LinearIndex(x, y);
  for (char c : text) {
    if (Cell* cell = TargetCell(index)) {
      // SetChar also clears the cell's wide letter, which would otherwise remain beside the new
      // character; the attribute stays.
      cell->SetChar(static_cast<uint8_t>(c));
    }
    ++index;
  }
}

void PutAttrOnly(int x, int y, uint8_t attr, int count) {
  // The count is taken as a 16-bit word, so -1 becomes 65535 and recolours everything from (x, y)
  // to the end of the target.
  const int cells = count & 0xFFFF;
  long index = LinearIndex(x, y);
  for (int i = 0; i < cells; ++i, ++index) {
    if (Cell* cell = TargetCell(index)) cell->attr = attr;
  }
}

void PutText(int x, int y, int fg, int bg, const std::string& text) {
  PutAttrText(x, y, MakeAttribute(fg, bg), FirstChars(text, kMaxLine));
}

void PutTextCentred(int y, int fg, int bg, const std::string& text) {
  const std::string shown = FirstChars(text, kMaxLine);
  const int x = 40 - static_cast<int>(shown.size()) / 2;
  PutAttrText(x, y, MakeAttribute(fg, bg), shown);
}

void PutTextCentredIn(int x1, int x2, int y, int fg, int bg, const std::string& text) {
  const std::string shown = FirstChars(text, kMaxLine);
  const int width = x2 - x1 + 1;
  const int length = static_cast<int>(shown.size());
  // A text that fills or exceeds the range starts at x1 and may run past x2. Otherwise the odd
  // spare column falls on the right: 3 characters in columns 10 to 19 start at 13.
  const int x = length >= width ? x1 : x1 + (width - length) / 2;
  PutAttrText(x, y, MakeAttribute(fg, bg), shown);
}

std::string RepeatChar(int count, uint8_t ch) {
  // The count is a byte, and a count above 80 yields a single character:
  // callers that compute a negative width thus get one stray cell, not 255.
  const int n = count & 0xFF;
  if (n == 0) return std::string();
  if (n > 80) return std::string(1, static_cast<char>(ch));
  return std::string(static_cast<size_t>(n), static_cast<char>(ch));
}

void BlankArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  // Without this limit the blanks would carry on into column 1 of the next row.
  if (x2 > 80) x2 = 80;
  const uint8_t attr = MakeAttribute(fg, bg);
  for (int row = y1; row <= y2; ++row) PutAttrText(x1, row, attr, RepeatChar(x2 - x1 + 1, ' '));
}

void RecolourArea(int x1, int y1, int x2, int y2, int fg, int bg) {
  const uint8_t attr = MakeAttribute(fg, bg);
  // Only attributes change, so the text under the area stays. Unlike BlankArea, x2 is not limited
  // to 80.
  for (int row = y1; row <= y2; ++row) PutAttrOnly(x1, row, attr, (x2 - x1 + 1) & 0xFF);
}

void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  const FrameChars f = FrameCharsFor(style & 0xFFFF);
  const uint8_t attr = MakeAttribute(fg, bg);
  // The corners are stored separately, hence the width less two: columns 10 to 20 need 9
  // characters, and a frame two columns wide has none between its corners.
  const std::string horizontal = RepeatChar(x2 - x1 - 1, f.horizontal);
  PutAttrText(x1, y1, attr, std::string(1, static_cast<char>(f.topLeft)));
  PutAttrText(x1 + 1, y1, attr, horizontal);
  PutAttrText(x2, y1, attr, std::string(1, static_cast<char>(f.topRight)));
  const std::string side(1, static_cast<char>(f.vertical));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    PutAttrText(x1, row, attr, side);
    PutAttrText(x2, row, attr, side);
  }
  PutAttrText(x1, y2, attr, std::string(1, static_cast<char>(f.bottomLeft)));
  PutAttrText(x1 + 1, y2, attr, horizontal);
  PutAttrText(x2, y2, attr, std::string(1, static_cast<char>(f.bottomRight)));
}

void DrawFilledFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  DrawFrame(x1, y1, x2, y2, fg, bg, style);
  // The blanked area lies one cell inside the frame on each side, so the border just drawn
  // survives.
  BlankArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

void DrawHorizontalRule(int x1, int x2, int y, int fg, int bg, int style) {
  const bool isDouble = style == 2 || style == 4 || style == 7 || style == 9;
  const uint8_t c = isDouble ? 0xCD : 0xC4;
  // The ends may come in either order and both are drawn: 20 and 10 give 11 characters from column
  // 10.
  const int from = x1 < x2 ? x1 : x2;
  PutAttrText(from, y, MakeAttribute(fg, bg), RepeatChar(std::abs(x2 - x1) + 1, c));
}

void DrawVerticalRule(int x, int y1, int y2, int fg, int bg, int style) {
  const bool isDouble = style == 2 || style == 4;
  const std::string c(1, static_cast<char>(isDouble ? 0xBA : 0xB3));
  const uint8_t attr = MakeAttribute(fg, bg);
  const int top = y1 < y2 ? y1 : y2;
  const int bottom = y1 < y2 ? y2 : y1;
  for (int row = top; row <= bottom; ++row) PutAttrText(x, row, attr, c);
}
