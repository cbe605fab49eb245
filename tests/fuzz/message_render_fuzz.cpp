// Fuzz target: the reader's text renderer on arbitrary message bytes. It may
// never write outside the view, whatever the text holds (no line ends, long
// runs without blanks, control lines without an end, thousands of lines),
// and every row it reports must lie inside the view. Texts naming another
// character set (CHRS lines) go through iconv, bad bytes and names included.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/charset.h"
#include "reader/message_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A guard row on each side shows any write outside the rows handed over.
  const Cell guard{0xEE, 0xEE};
  std::vector<Cell> cells(80 * (kReaderViewRows + 2), guard);
  for (size_t i = 80; i < 80 * static_cast<size_t>(kReaderViewRows + 1); ++i) cells[i] = Cell{' ', 0x07};
  const int rows = RenderMessageText(data, size, cells.data() + 80, kReaderViewRows);
  if (rows < 0 || rows > kReaderViewRows) {
    std::fprintf(stderr, "rows out of range: %d\n", rows);
    std::abort();
  }
  for (size_t i = 0; i < 80; ++i) {
    if (!(cells[i] == guard) || !(cells[cells.size() - 1 - i] == guard)) {
      std::fprintf(stderr, "write outside the view\n");
      std::abort();
    }
  }
  // A letter of another character set (a CHRS line) is held beside the
  // stand-in only when CP437 lacks it and it fills one cell.
  for (const Cell& c : cells) {
    if (c.wide != 0 && (c.ch != kStandIn || UnicodeToCp437(c.wide) != 0 || !SingleCellLetter(c.wide))) {
      std::fprintf(stderr, "cell holds U+%04X beside %02X\n", static_cast<unsigned>(c.wide), c.ch);
      std::abort();
    }
  }
  return 0;
}
