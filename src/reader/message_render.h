// Rendering of a message text into the reader's view: a grid of 80-column
// rows. Control lines (from 01h up to and including the next CR) take no row;
// CR and the soft line end 8Dh end a line; the word that holds the first ">"
// of a line and the rest of that line are cyan, everything else white on
// black. Lines are not word-wrapped: a line wider than 80 columns continues
// at column 1 of the next row, and the following line starts below it, so no
// text is overwritten. Only the first kMaxTextRows rows are filled.
#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/screen_memory.h"

constexpr int kReaderViewRows = 255;
constexpr int kMaxTextRows = 254;  // the viewer scrolls down to this row
constexpr int kWordBufferSize = 79;

// Writes the text (up to its first zero byte or `size` bytes) into `cells`
// (80 x rows, row-major). Cells that hold no text are left as they are.
// Returns the number of rows the text reached.
int RenderMessageText(const uint8_t* text, size_t size, Cell* cells, int rows);
