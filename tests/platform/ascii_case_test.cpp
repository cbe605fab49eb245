#include "platform/ascii_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every byte: only the 26 ASCII letters of the other case change; CP437
// letters such as 84h (a umlaut) and 8Eh (A umlaut) never do.
TEST(AsciiCaseTest, OnlyAsciiLettersChangeForEveryByte) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const uint8_t u = static_cast<uint8_t>(b);
    const char upper = b >= 'a' && b <= 'z' ? static_cast<char>(b - 32) : c;
    const char lower = b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : c;
    EXPECT_EQ(UpperCaseAscii(c), upper) << b;
    EXPECT_EQ(UpperCaseAscii(u), static_cast<uint8_t>(upper)) << b;
    EXPECT_EQ(LowerCaseAscii(c), lower) << b;
  }
}

TEST(AsciiCaseTest, Strings) {
  EXPECT_EQ(UpperCaseAscii("qx-name \x84\xE4\xFF z"), "QX-NAME \x84\xE4\xFF Z");
  EXPECT_EQ(LowerCaseAscii("QX-NAME \x8E\xC4 Z"), "qx-name \x8E\xC4 z");
}

}  // namespace
