// The frame encoder's bytes, played into a small model of the terminal, must
// leave every cell showing the frame's character in the frame's colours. The
// byte-exact tests pin a few chosen sequences; this one runs many random
// frames and successive changes, so a shortcut that leaves the terminal in a
// state the encoder does not know about (a wrong colour over a repainted
// gap, a cursor position it only assumes) shows as a wrong cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen/frame_encoder.h"
#include "support/terminal_model.h"

namespace {

using namespace terminal_model;

// Frames built to stress the encoder's shortcuts: a few attributes (so
// runs and gaps of one attribute next to another are common), any
// character byte, and changes in short runs close together on a row.
class FrameSource {
 public:
  explicit FrameSource(uint32_t seed) : rng_(seed) {
    for (uint8_t& a : palette_) a = static_cast<uint8_t>(rng_());
    palette_[0] = 0x07;  // what the terminal holds after a reset
  }

  uint32_t Below(uint32_t n) { return rng_() % n; }

  std::vector<Cell> First() {
    std::vector<Cell> frame(static_cast<size_t>(kScreenColumns * kRows));
    for (size_t i = 0; i < frame.size();) {
      const uint8_t attr = Attr();
      for (uint32_t run = 1 + Below(12); run > 0 && i < frame.size(); --run, ++i) frame[i] = Cell{Char(), attr};
    }
    return frame;
  }

  // A next frame: a handful of short runs changed, some only in character,
  // some only in attribute, often a few cells apart on one row.
  void Change(std::vector<Cell>& frame) {
    const uint32_t runs = 1 + Below(12);
    int x = 1 + static_cast<int>(Below(kScreenColumns));
    int y = 1 + static_cast<int>(Below(kRows));
    for (uint32_t r = 0; r < runs; ++r) {
      if (Below(3) == 0) {
        x = 1 + static_cast<int>(Below(kScreenColumns));
        y = 1 + static_cast<int>(Below(kRows));
      }
      const uint32_t what = Below(3);  // 0 character, 1 attribute, 2 both
      const uint8_t attr = Attr();
      for (uint32_t n = 1 + Below(4); n > 0 && x <= kScreenColumns; --n, ++x) {
        Cell& c = frame[static_cast<size_t>((y - 1) * kScreenColumns + (x - 1))];
        if (what != 1) c.ch = Char();
        if (what != 0) c.attr = attr;
      }
      x += 1 + static_cast<int>(Below(6));  // the gap to the next run
      if (x > kScreenColumns) x = 1 + static_cast<int>(Below(kScreenColumns));
    }
  }

  // A band of rows moved up or down, as a list or a text scrolls; the rows
  // coming in are new (a line of text over blanks, or anything).
  void Shift(std::vector<Cell>& frame) {
    const int top = static_cast<int>(Below(kRows - 1));
    const int bottom = top + 1 + static_cast<int>(Below(static_cast<uint32_t>(kRows - 1 - top)));
    const int k = 1 + static_cast<int>(Below(static_cast<uint32_t>(Below(2) == 0 ? 2 : bottom - top)));
    const bool up = Below(2) == 0;
    const std::vector<Cell> before = frame;
    const uint8_t blankAttr = Attr();
    for (int r = top; r <= bottom; ++r) {
      const int from = up ? r + k : r - k;
      Cell* row = frame.data() + static_cast<size_t>(r) * kScreenColumns;
      if (from >= top && from <= bottom) {
        std::copy_n(before.data() + static_cast<size_t>(from) * kScreenColumns, kScreenColumns, row);
      } else {
        const bool text = Below(2) == 0;
        for (int x = 0; x < kScreenColumns; ++x) {
          row[x] = text && x < 30 ? Cell{Char(), Attr()} : Cell{' ', blankAttr};
        }
      }
    }
  }

  // The rest of a row moved right or left, as a line of text does when a
  // character is typed or deleted in it.
  void ShiftSideways(std::vector<Cell>& frame) {
    Cell* row = frame.data() + static_cast<size_t>(Below(kRows)) * kScreenColumns;
    const int p = static_cast<int>(Below(kScreenColumns - 10));
    const int k = 1 + static_cast<int>(Below(3));
    if (Below(2) == 0) {
      std::copy_backward(row + p, row + kScreenColumns - k, row + kScreenColumns);
      for (int x = p; x < p + k; ++x) row[x] = Cell{Char(), Attr()};
    } else {
      std::copy(row + p + k, row + kScreenColumns, row + p);
      for (int x = kScreenColumns - k; x < kScreenColumns; ++x) row[x] = Cell{' ', row[x - 1].attr};
    }
  }

  CursorState Cursor() {
    CursorState c;
    c.visible = Below(3) != 0;
    c.x = 1 + static_cast<int>(Below(kScreenColumns));
    c.y = 1 + static_cast<int>(Below(kRows));
    c.insertShape = Below(2) == 0;
    return c;
  }

 private:
  uint8_t Attr() { return Below(8) == 0 ? static_cast<uint8_t>(rng_()) : palette_[Below(4)]; }
  uint8_t Char() {
    const uint32_t kind = Below(4);
    if (kind == 0) return ' ';
    return kind == 1 ? static_cast<uint8_t>('a' + Below(26)) : static_cast<uint8_t>(rng_());
  }

  std::mt19937 rng_;  // its sequence is fixed by the standard: the same frames everywhere
  uint8_t palette_[4] = {};
};

// A door's frames: cursor moves, erase, colours from a reset and the cursor
// modes, nothing a plain ANSI BBS terminal would not know.
void ExpectBasicAnsiOnly(const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b') continue;
    ASSERT_LT(i + 1, bytes.size());
    ASSERT_EQ(bytes[i + 1], '[') << "ESC " << bytes[i + 1];
    size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    ASSERT_LT(end, bytes.size());
    const std::string params = bytes.substr(i + 2, end - i - 2);
    const char final = bytes[end];
    EXPECT_NE(std::string("HABCDKJmhlq").find(final), std::string::npos) << "CSI " << params << final;
    if (final == 'm') {
      EXPECT_EQ(params.substr(0, 1), "0") << "colours from a reset: CSI " << params << "m";
    }
    i = end;
  }
}

struct Mode {
  const char* name;
  FrameOptions options;
  bool cookedOutput;
};
void PrintTo(const Mode& m, std::ostream* os) { *os << m.name; }

class FrameEncoderRoundTrip : public ::testing::TestWithParam<Mode> {};

TEST_P(FrameEncoderRoundTrip, TerminalShowsEveryFrame) {
  const FrameOptions options = GetParam().options;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    FrameSource source(seed);
    FrameEncoder encoder(options);
    TerminalModel term(GetParam().cookedOutput, options.cp437);
    std::vector<Cell> frame = source.First();
    for (int step = 0; step < 60; ++step) {
      if (step > 0 && source.Below(3) == 0) source.Shift(frame);
      for (uint32_t n = source.Below(3); step > 0 && n > 0; --n) source.ShiftSideways(frame);
      if (step > 0 && source.Below(4) != 0) source.Change(frame);
      // Now and then the terminal's contents are lost (a resize, a return
      // from a shell): the next frame is painted in full.
      if (step > 0 && source.Below(20) == 0) encoder.Invalidate();
      const CursorState cursor = source.Cursor();
      const std::string bytes = encoder.Encode(frame.data(), kRows, cursor);
      if (options.basicAnsi) ExpectBasicAnsiOnly(bytes);
      term.Feed(bytes);
      const std::string diff = Difference(term, frame, cursor, options);
      ASSERT_EQ(diff, "") << "seed " << seed << ", frame " << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameEncoderRoundTrip,
                         ::testing::Values(Mode{"ColourUtf8", {true, true, true}, false},
                                           Mode{"MonochromeUtf8", {false, true, true}, false},
                                           Mode{"ColourAscii", {true, false, false}, true},
                                           Mode{"MonochromeAscii", {false, false, false}, true},
                                           Mode{"ColourUtf8CookedOutput", {true, true, false}, true},
                                           Mode{"ColourUtf8Door", {true, true, false, true}, true},
                                           Mode{"MonochromeAsciiDoor", {false, false, false, true}, true},
                                           Mode{"ColourCp437Door", {true, false, false, true, true}, true},
                                           Mode{"MonochromeCp437", {false, false, true, false, true}, false}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

}  // namespace
