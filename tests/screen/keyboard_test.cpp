/*
 * Feeds scripted terminal bytes to the keyboard code through a fake display and checks what its
 * readers return: key codes, clicks, and the console form that gives one byte at a time. A test
 * fills input.chunks and then calls a reader, which takes the bytes through ReadInput. The
 * fixture's input object is the state shared by script and reader. Chunks must be in place before
 * a blocking reader runs, since a blocking read of an empty script fails the test.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "screen/backend.h"
#include "screen/keyboard.h"

namespace {

// Input arrives in the chunks given, one chunk per read; an empty chunk is a
// read that timed out (the user paused).
class ScriptedInput final : public DisplayBackend {
 public:
  std::deque<std::string> chunks;
  int presents = 0;
  // Counts blocking reads (negative timeout) made with no Present since the read before; timed
  // reads are not counted but still clear presentedSinceRead.
  int readsWhileUnpresented = 0;
  bool presentedSinceRead = false;

  void Present(const Cell*, int, const CursorState&) override {
    ++presents;
    presentedSinceRead = true;
  }
  size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    if (timeoutMs < 0 && !presentedSinceRead) ++readsWhileUnpresented;
    presentedSinceRead = false;
    if (chunks.empty()) {
      if (timeoutMs < 0) {
        // ADD_FAILURE does not stop the test, so a byte is still returned to give the waiting
        // reader a key to end on.
        ADD_FAILURE() << "blocking read with no input left";
        buffer[0] = 'Q';
        return 1;
      }
      return 0;
    }
    const std::string chunk = chunks.front();
    chunks.pop_front();
    const size_t n = std::min(chunk.size(), capacity);
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(chunk[i]);
    return n;
  }
  void Bell() override {}
  void Restore() override {}
  bool LocalInput() const override { return false; }
};

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDisplayForTest(&input);
    InitKeyboard();
  }
  void TearDown() override { SetDisplayForTest(nullptr); }
  ScriptedInput input;
};

TEST_F(KeyboardTest, ReadKeyCodes) {
  struct Case { std::deque<std::string> chunks; KeyCode want; } cases[] = {
      {{"a"}, 'a'},
      {{"\x1b[A"}, kKeyUp},
      {{"\x1b[6~"}, kKeyPgDn},
      {{"\x1b", ""}, kKeyEsc},             // ESC, then nothing within the delay
      {{"\x1b", "b"}, kKeyAltB},           // ESC and b in separate reads
      {{"\x1b[", "1;5", "H"}, kKeyCtrlHome},
      {{"\x1bOP"}, kKeyF1},
      {{"\x1b[5;5~", "z"}, 'z'},           // Ctrl-PgUp has no KeyCode
      {{"\x1b[24~", "\x7f"}, kKeyBackspace},  // nor has F12
      {{"\x1b[<65;1;1M"}, kKeyWheelDown},
      {{"\n"}, kKeyEnter},                  // an LF alone is Enter here
      {{std::string(1, '\0')}, 0},
  };
  for (auto& c : cases) {
    InitKeyboard();
    input.chunks = c.chunks;
    // Most first chunks start with ESC; substr(1) keeps it out of the message, and needs every
    // first chunk to hold at least one character.
    EXPECT_EQ(ReadKey(), c.want) << "first chunk: " << c.chunks.front().substr(1);
    EXPECT_TRUE(input.chunks.empty());
  }
}

// A click is no key to any reader but ReadKeyOrClick: ReadKey, the console
// form and the key tests pass over it to the next key.
TEST_F(KeyboardTest, ClicksReachOnlyTheReaderThatTakesThem) {
  const std::string click = "\x1b[<0;7;3M\x1b[<0;7;3m";
  input.chunks = {click + "a", click + "\x1b[B", click};
  EXPECT_EQ(ReadKey(), 'a');
  ClickAt at;
  EXPECT_EQ(ReadKeyOrClick(at), kKeyClick);
  EXPECT_EQ(at.column, 7);
  EXPECT_EQ(at.row, 3);
  EXPECT_EQ(ReadKeyOrClick(at), kKeyDown);
  EXPECT_FALSE(KeyPressed());  // a click alone waiting is no key
  input.chunks = {"b", click + "c", click};
  EXPECT_EQ(ConsoleReadByte(), 'b');
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
  // Cleared so that column 7 below can only come from the new click, not from the one read
  // earlier.
  at = ClickAt{};
  EXPECT_EQ(ReadKeyOrClick(at), kKeyClick);
  EXPECT_EQ(at.column, 7);
  EXPECT_TRUE(input.chunks.empty());
}

TEST_F(KeyboardTest, FrameIsPresentedBeforeEveryWait) {
  input.chunks = {"\x1b", "", "x"};
  EXPECT_EQ(ReadKey(), kKeyEsc);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_GE(input.presents, 3);
  EXPECT_EQ(input.readsWhileUnpresented, 0);
}

TEST_F(KeyboardTest, OneReadCanHoldSeveralKeys) {
  input.chunks = {"ab\x1b[Bc"};
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), kKeyDown);
  // No chunk is left, so this true answer comes from bytes of the first read that are still held.
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'c');
}

TEST_F(KeyboardTest, StuffedKeysComeAfterQueuedOnes) {
  input.chunks = {"ab"};
  EXPECT_EQ(ReadKey(), 'a');
  // The read that gave 'a' also brought in 'b', so the stuffed keys join the queue behind it.
  StuffKey(kKeyAltX);
  StuffKey('y');
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), kKeyAltX);
  EXPECT_EQ(ReadKey(), 'y');
}

TEST_F(KeyboardTest, ConsoleFormGivesZeroThenScan) {
  input.chunks = {"a\x1b[D\x1b[5;5~"};
  EXPECT_EQ(ConsoleReadByte(), 'a');
  EXPECT_EQ(ConsoleReadByte(), 0);
  // The scan code still owed after the 0 counts as available.
  EXPECT_TRUE(ConsoleKeyAvailable());
  EXPECT_EQ(ConsoleReadByte(), 75);
  EXPECT_EQ(ConsoleReadByte(), 0);
  EXPECT_EQ(ConsoleReadByte(), 132);  // Ctrl-PgUp exists in this form
  EXPECT_FALSE(ConsoleKeyAvailable());
}

TEST_F(KeyboardTest, ConsoleFormGivesCtrlJAndNulAsThePcKeyboardDid) {
  // The length is needed: without it the string would end at the NUL and hold only the LF.
  input.chunks = {std::string("\n\0x\r\n", 5)};
  EXPECT_EQ(ConsoleReadByte(), 10);
  EXPECT_EQ(ConsoleReadByte(), 0);
  EXPECT_EQ(ConsoleReadByte(), 3);  // Ctrl-@
  EXPECT_EQ(ConsoleReadByte(), 'x');
  EXPECT_EQ(ConsoleReadByte(), 13);  // a door's CR LF is one Enter
  EXPECT_FALSE(ConsoleKeyAvailable());
}

TEST_F(KeyboardTest, PollingDoesNotWaitOrLoseKeys) {
  // With no chunks, a poll must use a timeout of 0 or more; a negative one would fail in
  // ReadInput.
  EXPECT_FALSE(KeyPressed());
  input.chunks = {"k"};
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(KeyboardTest, DelayKeepsKeysTypedMeanwhile) {
  input.chunks = {"x", "\x1b[A"};
  Delay(50);
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_EQ(ReadKey(), kKeyUp);
}

TEST_F(KeyboardTest, WaitForKeyForTimesOut) {
  EXPECT_FALSE(WaitForKeyFor(1));
  input.chunks = {"w"};
  EXPECT_TRUE(WaitForKeyFor(1000));
  EXPECT_EQ(ReadKey(), 'w');
}

TEST_F(KeyboardTest, LocalKeyboardFollowsTheBackEnd) { EXPECT_FALSE(LocalKeyboard()); }

}  // namespace
