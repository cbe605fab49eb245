/*
 * Checks how CP437 bytes become Unicode, UTF-8 or plain ASCII, how characters find their way back
 * to a byte, and how the environment picks the output. The byte table comes first, and the
 * terminal and stdout conversions checked after it give the same characters. Two tests change
 * environment variables, which the whole process shares: one through scoped helpers that cover a
 * single case, the other directly, clearing its variable at the end.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform_test_util.h"

using platform_test::ScopedEnv;

namespace {

// Bytes below 0x20 stand for the symbols a PC screen shows, not for control codes; 0x00 becomes a
// space.
TEST(Cp437Test, CodePoints) {
  struct Case {
    uint8_t b;
    char32_t cp;
  } cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x02, 0x263B}, {0x07, 0x2022}, {0x0A, 0x25D9},
      {0x0D, 0x266A}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041},
      {0x7E, 0x007E}, {0x7F, 0x2302}, {0x80, 0x00C7}, {0x8D, 0x00EC}, {0x9B, 0x00A2},
      {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC9, 0x2554}, {0xCD, 0x2550}, {0xDA, 0x250C},
      {0xDB, 0x2588}, {0xE1, 0x00DF}, {0xE3, 0x03C0}, {0xFA, 0x00B7}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(Cp437ToUnicode(c.b)), static_cast<uint32_t>(c.cp))
        << "byte " << int(c.b);
  }
}

// In ASCII mode line pieces become +, - or | and whatever else has no ASCII form becomes a
// question mark. An ESC byte turns into an arrow or a question mark, so the "[2J" after it is
// shown as text and does not clear the screen.
TEST(Cp437Test, TerminalTextInBothModes) {
  struct Case {
    std::string in, utf8, ascii;
  } cases[] = {
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557", "+-+"},
      {"\xB3 x \xBA", "\u2502 x \u2551", "| x |"},
      {"\xC0\xC4\xD9", "\u2514\u2500\u2518", "+-+"},
      {"\xB0\xDB\xFE", "\u2591\u2588\u25A0", "???"},
      {std::string("a\0b", 3), "a b", "a b"},
      {"\x1B[2J\x07", "\u2190[2J\u2022", "?[2J?"},
      {"Caf\x82", "Caf\u00E9", "Caf?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToTerminal(c.in, true), c.utf8) << c.in;
    EXPECT_EQ(Cp437ToTerminal(c.in, false), c.ascii) << c.in;
  }
}

TEST(Cp437Test, NoControlByteEverReachesTheTerminal) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  for (bool utf8 : {true, false}) {
    std::string out = Cp437ToTerminal(all, utf8);
    for (char c : out) {
      // Plain char may be signed, and then UTF-8 bytes from 0x80 up would be negative and fail the
      // comparison.
      uint8_t u = static_cast<uint8_t>(c);
      EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "utf8=" << utf8 << " byte " << int(u);
    }
  }
  // ASCII output has one character per byte, so columns stay aligned.
  EXPECT_EQ(Cp437ToTerminal(all, false).size(), 256u);
}

// The first four cases need one to four bytes. A surrogate and a value above 0x10FFFF are no valid
// characters and come out as U+FFFD, the bytes EF BF BD.
TEST(Cp437Test, Utf8Encoding) {
  struct Case {
    char32_t cp;
    std::string bytes;
  } cases[] = {{0x41, "A"},          {0xE9, "\xC3\xA9"},          {0x2302, "\xE2\x8C\x82"},
               {0x1F600, "\xF0\x9F\x98\x80"}, {0xD800, "\xEF\xBF\xBD"}, {0x110000, "\xEF\xBF\xBD"}};
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, c.bytes) << static_cast<uint32_t>(c.cp);
  }
}

TEST(Cp437Test, LocaleAndStdout) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", nullptr, nullptr, true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, "C", "en_US.UTF-8", false},  // the more specific setting wins
      {"", "", "de_DE.UTF-8", true},         // empty settings do not count
      {"POSIX", nullptr, nullptr, false},
      {nullptr, nullptr, nullptr, false},
  };
  // A null pointer means the variable is unset, which is a different case from an empty value.
  auto opt = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  for (const Case& c : cases) {
    ScopedEnv a("LC_ALL", opt(c.lcAll)), b("LC_CTYPE", opt(c.lcCtype)), l("LANG", opt(c.lang));
    EXPECT_EQ(LocaleIsUtf8(), c.utf8) << (c.lcAll ? c.lcAll : "-") << "/" << (c.lcCtype ? c.lcCtype : "-")
                                      << "/" << (c.lang ? c.lang : "-");
    // Line ends pass through to stdout unchanged, whereas the terminal conversion turns them into
    // symbols.
    std::string expected = c.utf8 ? "\u25A0 X\r\n\u2554\n" : "? X\r\n+\n";
    EXPECT_EQ(Cp437ToStdout("\xFE X\r\n\xC9\n"), expected);
  }
}

}  // namespace

#include "platform/charset.h"

namespace {

TEST(Charset, SettingNamesOneOfThreeSets) {
  struct Case {
    const char* value;  // nullptr: unset
    bool known;
    Charset charset;
  } cases[] = {
      {nullptr, false, Charset::kUtf8}, {"", false, Charset::kUtf8},       {"CP437", true, Charset::kCp437},
      {"ibmpc", true, Charset::kCp437}, {"utf-8", true, Charset::kUtf8},   {"UTF8", true, Charset::kUtf8},
      {"ASCII", true, Charset::kAscii}, {"KOI8-R", false, Charset::kUtf8},
  };
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      unsetenv("TOBRIND_CHARSET");
    } else {
      setenv("TOBRIND_CHARSET", c.value, 1);
    }
    // An unset, empty or unknown value returns false, and the set is then still UTF-8.
    Charset got = Charset::kUtf8;
    EXPECT_EQ(CharsetSetting(got), c.known) << (c.value ? c.value : "unset");
    EXPECT_EQ(got, c.charset) << (c.value ? c.value : "unset");
  }
  unsetenv("TOBRIND_CHARSET");
}

// A result of 0 means that CP437 has no byte for the character.
TEST(Charset, UnicodeToCp437AndSingleCellLetters) {
  EXPECT_EQ(UnicodeToCp437(U'A'), 'A');
  EXPECT_EQ(UnicodeToCp437(U'\u00FC'), 0x81);  // u diaeresis
  EXPECT_EQ(UnicodeToCp437(U'\u250C'), 0xDA);  // box corner
  EXPECT_EQ(UnicodeToCp437(U'\u00A0'), 0xFF);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), 0);     // euro sign
  EXPECT_EQ(UnicodeToCp437(U'\u0416'), 0);     // Cyrillic Zhe
  // Every character of the upper half comes back to its own byte.
  for (int b = 0x80; b <= 0xFF; ++b) {
    // The round trip is checked for the upper half; over all bytes it could not hold, since 0x00
    // and 0x20 both become a space. The counter is an int because a uint8_t could never exceed
    // 0xFF and end the loop.
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(byte)), byte) << std::hex << b;
  }
  struct Case {
    char32_t cp;
    bool single;
  } cases[] = {
      {U'\u0416', true},  {U'\u20AC', true},  {U'\u0119', true},   {U'\u0301', false},  // combining acute
      {U'\u4E2D', false}, {U'\uAC00', false}, {U'\uFF21', false},  {U'\u200B', false},  // wide, zero-width
      {0x1F600, false},   {0x0085, false},    {U'\uE000', false},  {U'\u03A9', true},
  };
  for (const Case& c : cases) EXPECT_EQ(SingleCellLetter(c.cp), c.single) << std::hex << uint32_t(c.cp);
}

}  // namespace
