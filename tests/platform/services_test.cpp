// Command line, environment, tones and the memory scrub.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/environment.h"
#include "platform/platform_test_util.h"
#include "platform/scrub.h"
#include "platform/tones.h"

using platform_test::ScopedEnv;

namespace {

TEST(EnvironmentTest, CommandLine) {
  char a0[] = "tobrind", a1[] = "-N3", a2[] = "40";
  char* argv[] = {a0, a1, a2, nullptr};
  SetCommandLine(3, argv);
  // The program name is not counted: three arguments give 2. ParamStr still returns it for index
  // 0, and an index outside 0 to 2 gives an empty string.
  EXPECT_EQ(ParamCount(), 2);
  struct Case {
    int i;
    std::string s;
  } cases[] = {{0, "tobrind"}, {1, "-N3"}, {2, "40"}, {3, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(ParamStr(c.i), c.s) << c.i;
  SetCommandLine(0, nullptr);
  // With no arguments at all the count stays at 0 and does not drop to -1.
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(1), "");
}

TEST(EnvironmentTest, GetEnv) {
  ScopedEnv task("TASK", "7"), brx("BRX", std::nullopt);
  EXPECT_EQ(GetEnv("TASK"), "7");
  EXPECT_EQ(GetEnv("BRX"), "");
}

int g_bells = 0;
void CountBell() { ++g_bells; }

TEST(TonesTest, BellHook) {
  SetBellHook(nullptr);
  Tone(440, 100);  // no terminal: nothing happens
  SetBellHook(&CountBell);
  Tone(880, 50);
  Tone(220, 50);
  // Only the two tones after CountBell was installed are counted; the one played with a null hook
  // adds nothing.
  EXPECT_EQ(g_bells, 2);
  // The hook outlives the test, so it is cleared to keep later tones in this process from reaching
  // the counter.
  SetBellHook(nullptr);
}

TEST(ScrubTest, WipesAndLeavesTheHeapUsable) {
  unsigned char bytes[32];
  std::memset(bytes, 0xAA, sizeof bytes);
  WipeBytes(bytes + 4, 8);
  // Eight bytes from offset 4 cover indexes 4 to 11; the untouched AAh on both sides shows that
  // the wipe stays within its range.
  for (size_t i = 0; i < sizeof bytes; ++i) EXPECT_EQ(bytes[i], (i >= 4 && i < 12) ? 0 : 0xAA) << i;
  WipeBytes(nullptr, 0);

  std::string secret(300, 'S');
  // Shrinking leaves old characters in the buffer beyond the new size, so the string is wiped
  // while its capacity exceeds its length.
  secret.resize(10);
  WipeString(secret);
  EXPECT_TRUE(secret.empty());

  {
    WipedBuffer buf(32001);
    EXPECT_EQ(buf.size(), 32001u);
    EXPECT_EQ(buf[32000], 0);
    std::memset(buf.data(), 'M', buf.size());
  }
  // Free a good deal of memory, scrub, and keep working with the heap.
  for (int i = 0; i < 50; ++i) {
    std::string* s = new std::string(100000, 'T');
    delete s;
  }
  ScrubFreeMemory();
  ScrubFreeStack();
  std::string after(200000, 'A');
  EXPECT_EQ(after.back(), 'A');
}

}  // namespace
