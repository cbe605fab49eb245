/*
 * Checks the path of a key from the console through the key ring to ReadEditorKey, with
 * FakeConsole standing in for the real console. Pushed keys and polled characters share one ring,
 * which is read in order before new console input. The tests also cover the filter for certain
 * control keys, which depends on the environment variable BBS, and the flag that records local
 * input.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "editor/console_input.h"
#include "editor_test_util.h"

using editor_test::FakeConsole;

namespace {

class ConsoleInputTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeConsole::Install(); }
  void TearDown() override {
    // The environment belongs to the whole process, so a BBS left set would change how control
    // keys are treated in later tests.
    unsetenv("BBS");
    FakeConsole::Uninstall();
  }
};

TEST_F(ConsoleInputTest, PushedKeysComeBeforeNewConsoleInput) {
  FakeConsole::Type("xy");
  PushKeys("ab");
  std::string got;
  for (int i = 0; i < 4; ++i) got.push_back(static_cast<char>(ReadEditorKey()));
  EXPECT_EQ(got, "abxy");
}

TEST_F(ConsoleInputTest, PollMovesArrivedCharacterIntoRing) {
  EXPECT_TRUE(NoKeyArrived());
  FakeConsole::Type("q");
  EXPECT_TRUE(KeyArrived());
  EXPECT_EQ(KeyRingCount(), 1u);
  // The q is now in the ring and the console is empty. Callers that want to know of keys already
  // taken in must ask the ring, not KeyArrived.
  EXPECT_FALSE(KeyArrived()) << "characters already in the ring do not count as arrived";
  EXPECT_EQ(ReadEditorKey(), 'q');
}

TEST_F(ConsoleInputTest, DrainConsoleTakesEverythingWaiting) {
  FakeConsole::Type("hello");
  DrainConsole();
  EXPECT_EQ(KeyRingCount(), 5u);
  EXPECT_TRUE(FakeConsole::input.empty());
}

TEST_F(ConsoleInputTest, RingGrowsInsteadOfDroppingKeys) {
  // Part read first, so that the waiting keys wrap round the ring's end when it grows.
  PushKeys(std::string(700, '-'));
  // Reading 700 keys empties the ring but leaves its read position well past the start.
  for (int i = 0; i < 700; ++i) ReadEditorKey();
  std::string fill;
  for (int i = 0; i < 20000; ++i) fill.push_back(static_cast<char>('a' + i % 26));
  PushKeys(fill.substr(0, 500));
  FakeConsole::Type(fill.substr(500));
  // The empty body is enough, since each successful poll moves waiting input into the ring; the
  // loop ends when the console has no more.
  while (KeyArrived()) {
  }
  EXPECT_EQ(KeyRingCount(), 20000u);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(ReadEditorKey(), static_cast<uint8_t>(fill[i])) << "position " << i;
  EXPECT_TRUE(KeyRingEmpty());
}

// The five rounds pass 3500 keys through, though the ring holds at most 700 at a time, so its
// space must be used again.
TEST_F(ConsoleInputTest, RingWrapsAroundItsEnd) {
  for (int round = 0; round < 5; ++round) {
    PushKeys(std::string(700, 'k'));
    for (int i = 0; i < 700; ++i) ASSERT_EQ(ReadEditorKey(), 'k') << "round " << round;
  }
  EXPECT_TRUE(KeyRingEmpty());
}

TEST_F(ConsoleInputTest, WithoutBbsCtrlADAndFAreDropped) {
  FakeConsole::Type("\x01" "a\x04" "\x06" "b");
  EXPECT_EQ(ReadEditorKey(), 'a');
  EXPECT_EQ(ReadEditorKey(), 'b');
  EXPECT_TRUE(FakeConsole::stuffed.empty());
}

TEST_F(ConsoleInputTest, UnderBbsCtrlKeysArePassedOnBehindCtrlP) {
  setenv("BBS", "1", 1);
  // Runs after BBS is set, so that the input code is initialised with the variable in place.
  InitConsoleInput();
  FakeConsole::Type("\x04" "c");
  EXPECT_EQ(ReadEditorKey(), 'c');
  ASSERT_EQ(FakeConsole::stuffed.size(), 2u);
  // 16 is Ctrl-P, the prefix, and 4 is the Ctrl-D that was typed. The editor itself gets only the
  // c.
  EXPECT_EQ(FakeConsole::stuffed[0], 16);
  EXPECT_EQ(FakeConsole::stuffed[1], 4);
}

TEST_F(ConsoleInputTest, UnderBbsStuffedKeysComingBackAreNotReadAgain) {
  // On this platform the key queue the keys are handed to feeds the console too.
  setenv("BBS", "1", 1);
  InitConsoleInput();
  FakeConsole::Type("\x06");
  // These two bytes play the handed-on pair, Ctrl-P and Ctrl-F, coming back through the console.
  // Taken as new keys they would be passed on again without end.
  FakeConsole::input.push_back(16);
  FakeConsole::input.push_back(6);
  FakeConsole::Type("z");
  EXPECT_EQ(ReadEditorKey(), 'z');
}

TEST_F(ConsoleInputTest, LocalKeyboardFlagStaysSetOnceLocalInputCame) {
  FakeConsole::local = false;
  FakeConsole::Type("ab");
  EXPECT_EQ(ReadEditorKey(), 'a');
  EXPECT_FALSE(g_consoleInput.localKeyboard);
  FakeConsole::local = true;
  EXPECT_EQ(ReadEditorKey(), 'b');
  EXPECT_TRUE(g_consoleInput.localKeyboard);
  FakeConsole::local = false;
  FakeConsole::Type("c");
  EXPECT_EQ(ReadEditorKey(), 'c');
  EXPECT_TRUE(g_consoleInput.localKeyboard);
}

}  // namespace
