// Frame encoding: what a keystroke costs on the wire compared with a full
// repaint. The full repaint of a busy screen is the baseline of the run; the
// other cases report their bytes and time relative to it.
#include <benchmark/benchmark.h>

#include <vector>

#include "screen/frame_encoder.h"
#include "screen/screen_memory.h"

namespace {

std::vector<Cell> BusyScreen() {
  std::vector<Cell> cells(80 * 25);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i].ch = static_cast<uint8_t>(0x20 + (i * 7) % 0xDF);
    cells[i].attr = static_cast<uint8_t>((i / 13) % 0x80);
  }
  return cells;
}

void FullRepaint(benchmark::State& state) {
  auto cells = BusyScreen();
  CursorState cursor;
  size_t bytes = 0;
  for (auto _ : state) {
    FrameEncoder enc;
    std::string out = enc.Encode(cells.data(), 25, cursor);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

// One typed character in the editor: a single cell changes.
void OneCellChange(benchmark::State& state) {
  auto cells = BusyScreen();
  CursorState cursor;
  FrameEncoder enc;
  enc.Encode(cells.data(), 25, cursor);
  size_t bytes = 0;
  uint8_t ch = 'a';
  for (auto _ : state) {
    cells[12 * 80 + 40].ch = ch++;
    std::string out = enc.Encode(cells.data(), 25, cursor);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

// Scrolling the reader by one row: 20 rows change.
void ScrollTwentyRows(benchmark::State& state) {
  auto cells = BusyScreen();
  CursorState cursor;
  FrameEncoder enc;
  enc.Encode(cells.data(), 25, cursor);
  size_t bytes = 0;
  int shift = 0;
  for (auto _ : state) {
    ++shift;
    for (int y = 5; y < 25; ++y)
      for (int x = 0; x < 80; ++x) cells[y * 80 + x].ch = static_cast<uint8_t>('A' + (x + y + shift) % 26);
    std::string out = enc.Encode(cells.data(), 25, cursor);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes);
}

void Unchanged(benchmark::State& state) {
  auto cells = BusyScreen();
  CursorState cursor;
  FrameEncoder enc;
  enc.Encode(cells.data(), 25, cursor);
  for (auto _ : state) {
    std::string out = enc.Encode(cells.data(), 25, cursor);
    benchmark::DoNotOptimize(out);
  }
}

}  // namespace

BENCHMARK(FullRepaint);
BENCHMARK(OneCellChange);
BENCHMARK(ScrollTwentyRows);
BENCHMARK(Unchanged);
