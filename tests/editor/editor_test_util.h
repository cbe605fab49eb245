// A scripted console for the editor tests: bytes in DOS console form, with
// pauses where the user stops typing for a while.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/console_input.h"
#include "editor/console_output.h"
#include "editor/editor_buffer.h"
#include "editor/editor_display.h"
#include "screen/screen_memory.h"

namespace editor_test {

// Lies outside the 0 to 255 that Type queues, so no typed byte can be mistaken for a pause.
constexpr int kPause = -1;

// Thrown by Read on an empty queue, so a script that is too short ends the test instead of leaving
// it waiting for a key.
struct ScriptEnded : std::runtime_error {
  ScriptEnded() : std::runtime_error("the editor asked for a key after the script ended") {}
};

// The characters of a screen row, 80 of them.
inline std::string RowText(int y) {
  std::string s;
  for (int x = 1; x <= kScreenColumns; ++x) s.push_back(static_cast<char>(ScreenCell(x, y).ch));
  return s;
}

struct FakeConsole {
  static inline std::deque<int> input;
  static inline bool local = true;
  static inline std::vector<uint8_t> stuffed;
  // The start of the status line each time a byte is read (when recording).
  static inline bool recordStatus = false;
  static inline std::vector<std::string> statusAtRead;

  // A pause at the front hides the bytes behind it and stays queued until WaitFor or Read takes it
  // off.
  static bool Available() { return !input.empty() && input.front() != kPause; }
  static uint8_t Read() {
    while (!input.empty() && input.front() == kPause) input.pop_front();
    if (input.empty()) throw ScriptEnded();
    uint8_t c = static_cast<uint8_t>(input.front());
    input.pop_front();
    // The byte is already off the queue but not yet handled, so this is row 25 as the handling of
    // earlier keys left it.
    if (recordStatus) statusAtRead.push_back(RowText(25).substr(0, 4));
    return c;
  }
  // Ignores the time asked for: a pause stands for one timeout and is used up by it. With a pause
  // and then "a" queued, the first call returns false and the second true.
  static bool WaitFor(int) {
    if (!input.empty() && input.front() == kPause) {
      input.pop_front();
      return false;
    }
    return !input.empty();
  }
  static bool Local() { return local; }
  static void Stuff(uint8_t key) { stuffed.push_back(key); }

  static void Install() {
    // Static because SetConsoleSource is given its address, which must outlive this call.
    static const ConsoleSource source = {Available, Read, WaitFor, Local, Stuff};
    input.clear();
    stuffed.clear();
    statusAtRead.clear();
    recordStatus = false;
    local = true;
    SetConsoleSource(&source);
    InitConsoleInput();
  }
  static void Uninstall() { SetConsoleSource(nullptr); }

  static void Type(const std::string& bytes) {
    // The cast keeps bytes from 0x80 up positive; where char is signed, 0xFF would otherwise
    // arrive as -1, which is kPause.
    for (char c : bytes) input.push_back(static_cast<uint8_t>(c));
  }
  static void Pause() { input.push_back(kPause); }
};

// Lines without an entry in breaks get flag 1: three texts with breaks {0} give 0, 1, 1. The
// wordCut flags are left alone.
inline void SetLines(const std::vector<std::string>& texts, const std::vector<int>& breaks = {}) {
  for (size_t i = 0; i < texts.size(); ++i) {
    EditorLine& l = LineRecord(static_cast<int>(i) + 1);
    l.text = texts[i];
    l.breakFlag = i < breaks.size() ? static_cast<uint8_t>(breaks[i]) : 1;
  }
  g_editor.lastLineInUse = static_cast<uint16_t>(texts.empty() ? 1 : texts.size());
}

inline std::vector<std::string> Lines(int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(LineRecord(i).text);
  return out;
}

// A fresh editor state with a scripted console.
class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeConsole::Install();
    InitEditorState();
    g_editor.wrapWidth = 79;
    g_editorDisplay.colourMode = false;
    g_consoleOutput = ConsoleOutputState{};
    for (int i = 0; i < kScreenColumns * 25; ++i) Screen()[i] = Cell{};
  }
  void TearDown() override {
    FreeEditorBuffer();
    FakeConsole::Uninstall();
  }
};

}  // namespace editor_test
