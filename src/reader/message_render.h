// Rendering of a message text into the reader's view: a grid of 80-column
// rows. Control lines (from 01h up to and including the next CR) take no row
// unless asked for, then they are shown dimmed; CR and the soft line end 8Dh
// end a line; the word that holds the first ">" of a line and the rest of
// that line are cyan, everything else white on black. Lines are not
// word-wrapped: a line wider than 80 columns continues at column 1 of the
// next row, and the following line starts below it, so no text is
// overwritten. The view is sized to the text (RenderedRows first), so every
// line of a message is reachable.
#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/screen_memory.h"

// The reader's view never has fewer rows than this, and scrolling always
// reaches row kMaxTextRows, however short the text: a short message pages
// down into empty rows as it always did.
constexpr int kReaderViewRows = 255;
constexpr int kMaxTextRows = 254;
constexpr int kWordBufferSize = 79;
// Control lines shown inside the text: dark grey on black, with the 01h that
// starts each shown as "@".
constexpr int kControlLineColour = 8;

struct RenderOptions {
  // Show control lines (01h lines, and SEEN-BY lines) dimmed instead of
  // hiding the 01h ones; SEEN-BY lines are ordinary text otherwise.
  bool controlLines = false;
};

// Writes the text (up to its first zero byte or `size` bytes) into `cells`
// (80 x rows, row-major). Cells that hold no text are left as they are.
// Returns the number of rows the text reached (at most `rows`).
int RenderMessageText(const uint8_t* text, size_t size, Cell* cells, int rows, RenderOptions options = {});
// The number of rows the whole text takes, with nothing written.
int RenderedRows(const uint8_t* text, size_t size, RenderOptions options = {});
