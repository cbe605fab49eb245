// Shared fixture of the window, menu, list, line input and form tests: a fake
// display whose input is a script of raw byte chunks (one per blocking read)
// and which records every presented frame.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/tones.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/windows.h"

namespace services_test {

class FakeDisplay : public DisplayBackend {
 public:
  void Present(const Cell* cells, int rows, const CursorState& cursor) override {
    lastFrame.assign(cells, cells + kScreenColumns * rows);
    lastCursor = cursor;
    ++presents;
  }
  // Chunks arrive only on blocking reads; timed reads (the ESC delay) find
  // nothing, so a lone ESC chunk is ESC. With the script used up, ESC is
  // delivered so that every service ends; a service that will not end on ESC
  // fails the test instead of hanging.
  size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    if (timeoutMs >= 0) return 0;
    if (chunks.empty()) {
      if (++starved > 20) throw std::runtime_error("the service kept reading keys after the script ended");
      buffer[0] = 27;
      return 1;
    }
    const std::string chunk = chunks.front();
    chunks.pop_front();
    const size_t n = std::min(capacity, chunk.size());
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(chunk[i]);
    return n;
  }
  void Bell() override {}
  void Restore() override {}
  bool LocalInput() const override { return true; }

  std::deque<std::string> chunks;
  std::vector<Cell> lastFrame;
  CursorState lastCursor;
  int presents = 0;
  int starved = 0;
};

inline int g_bells = 0;
inline void CountBell() { ++g_bells; }

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDisplayForTest(&display_);
    InitKeyboard();
    SetBellHook(&CountBell);
    g_bells = 0;
    InitScreenServices();
    InitInputLine();
    for (int i = 0; i < kScreenColumns * ScreenRows; ++i) Screen()[i] = Cell{' ', 0x07};
    Cursor() = CursorState{};
  }
  void TearDown() override {
    SelectScreen();
    SetBellHook(nullptr);
    SetDisplayForTest(nullptr);
  }

  // Keys queued ahead (no frame is presented between them).
  static void Keys(std::initializer_list<int> keys) {
    for (int k : keys) StuffKey(static_cast<KeyCode>(k));
  }
  static void Type(const std::string& text) {
    for (char c : text) StuffKey(static_cast<KeyCode>(static_cast<uint8_t>(c)));
  }
  static std::vector<KeyCode> KeyList(std::initializer_list<int> keys) {
    std::vector<KeyCode> out;
    for (int k : keys) out.push_back(static_cast<KeyCode>(k));
    return out;
  }
  static void Keys(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) StuffKey(k);
  }

  static std::string Row(int y, int x1 = 1, int x2 = kScreenColumns) {
    std::string s;
    for (int x = x1; x <= x2; ++x) s.push_back(static_cast<char>(ScreenCell(x, y).ch));
    return s;
  }
  static std::vector<Cell> Snapshot() { return std::vector<Cell>(Screen(), Screen() + kScreenColumns * ScreenRows); }
  // A screen where every cell differs from its neighbours.
  static void Pattern() {
    for (int i = 0; i < kScreenColumns * ScreenRows; ++i)
      Screen()[i] = Cell{static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i % 251)};
  }

  FakeDisplay display_;
};

}  // namespace services_test
