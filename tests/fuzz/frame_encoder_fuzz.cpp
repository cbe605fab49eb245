// Fuzz target: the frame encoder. The input is a run of frames, each made
// from the last by a few edits (runs of cells, bands of rows moved up or
// down, the rest of a row moved sideways, a lost terminal); the bytes of
// every frame are played into the terminal model, which must then show
// exactly the frame, cursor included, in every output mode.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/charset.h"
#include "screen/frame_encoder.h"
#include "support/terminal_model.h"

using namespace terminal_model;

namespace {

constexpr size_t kCells = static_cast<size_t>(kScreenColumns * kRows);

void Edit(FuzzedDataProvider& in, std::vector<Cell>& frame, FrameEncoder& encoder) {
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {  // a run of cells
      const size_t start = in.ConsumeIntegralInRange<size_t>(0, kCells - 1);
      const size_t length = in.ConsumeIntegralInRange<size_t>(1, 90);
      const uint8_t ch = in.ConsumeIntegral<uint8_t>(), attr = in.ConsumeIntegral<uint8_t>();
      const bool keepChar = in.ConsumeBool();
      for (size_t i = start; i < std::min(kCells, start + length); ++i) {
        if (!keepChar) frame[i].ch = ch;
        frame[i].attr = attr;
      }
      break;
    }
    case 1: {  // a band of rows scrolled
      const int top = in.ConsumeIntegralInRange<int>(0, kRows - 2);
      const int bottom = in.ConsumeIntegralInRange<int>(top + 1, kRows - 1);
      const int k = in.ConsumeIntegralInRange<int>(1, bottom - top);
      const bool up = in.ConsumeBool();
      const Cell blank{' ', in.ConsumeIntegral<uint8_t>()};
      const std::vector<Cell> before = frame;
      for (int r = top; r <= bottom; ++r) {
        const int from = up ? r + k : r - k;
        Cell* row = frame.data() + static_cast<size_t>(r) * kScreenColumns;
        if (from >= top && from <= bottom) {
          std::copy_n(before.data() + static_cast<size_t>(from) * kScreenColumns, kScreenColumns, row);
        } else {
          std::fill_n(row, kScreenColumns, blank);
        }
      }
      break;
    }
    case 2: {  // the rest of a row moved right or left
      Cell* row = frame.data() + static_cast<size_t>(in.ConsumeIntegralInRange<int>(0, kRows - 1)) * kScreenColumns;
      const int p = in.ConsumeIntegralInRange<int>(0, kScreenColumns - 2);
      const int k = in.ConsumeIntegralInRange<int>(1, kScreenColumns - 1 - p);
      const Cell fill{in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>()};
      if (in.ConsumeBool()) {
        std::copy_backward(row + p, row + kScreenColumns - k, row + kScreenColumns);
        std::fill(row + p, row + p + k, fill);
      } else {
        std::copy(row + p + k, row + kScreenColumns, row + p);
        std::fill(row + kScreenColumns - k, row + kScreenColumns, fill);
      }
      break;
    }
    case 3:
      encoder.Invalidate();  // a resize, a return from a shell
      break;
    default: {  // one cell
      Cell& c = frame[in.ConsumeIntegralInRange<size_t>(0, kCells - 1)];
      c = Cell{in.ConsumeIntegral<uint8_t>(), in.ConsumeIntegral<uint8_t>()};
      // Now and then a letter beyond CP437 (below the surrogates), with
      // the stand-in as its character.
      if (in.ConsumeIntegralInRange<int>(0, 3) == 0) {
        c.wide = in.ConsumeIntegralInRange<uint16_t>(0x100, 0xD7FF);
        c.ch = kStandIn;
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint8_t mode = in.ConsumeIntegral<uint8_t>();
  FrameOptions options;
  options.colour = mode & 1;
  options.utf8 = mode & 2;
  options.bareLineFeed = mode & 4;
  options.basicAnsi = mode & 8;
  options.cp437 = mode & 32;
  // A terminal whose output processing is on returns the carriage on LF;
  // only the raw-mode encoder may count on a bare line feed.
  TerminalModel term(!options.bareLineFeed || (mode & 16), options.cp437);
  if (options.bareLineFeed && (mode & 16)) return 0;
  FrameEncoder encoder(options);
  std::vector<Cell> frame(kCells, Cell{' ', 0x07});
  for (int step = 0; step < 40 && in.remaining_bytes() > 0; ++step) {
    for (int edits = in.ConsumeIntegralInRange<int>(0, 6); edits > 0; --edits) Edit(in, frame, encoder);
    CursorState cursor;
    cursor.visible = in.ConsumeBool();
    cursor.x = in.ConsumeIntegralInRange<int>(1, kScreenColumns);
    cursor.y = in.ConsumeIntegralInRange<int>(1, kRows);
    cursor.insertShape = in.ConsumeBool();
    term.Feed(encoder.Encode(frame.data(), kRows, cursor));
    const std::string diff = Difference(term, frame, cursor, options);
    if (!diff.empty()) {
      std::fprintf(stderr, "frame %d: %s\n", step, diff.c_str());
      std::abort();
    }
  }
  return 0;
}
