#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/input_decoder.h"

namespace {

// Events as text: a character as "c<code>", an extended key as "x<scan>",
// a left click as "k<column>,<row>", a refused character as "r".
std::string Describe(const std::vector<KeyEvent>& events) {
  std::string out;
  for (const KeyEvent& e : events) {
    if (!out.empty()) out += ' ';
    if (e.click) {
      out += "k" + std::to_string(e.column) + "," + std::to_string(e.row);
      continue;
    }
    if (e.refused) {
      out += "r";
      continue;
    }
    out += (e.extended ? "x" : "c") + std::to_string(e.code);
  }
  return out;
}

std::string Printable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += b < 0x20 || b >= 0x7F ? "\\x" + std::to_string(b) : std::string(1, c);
  }
  return out;
}

// Feeds the bytes, then lets the ESC delay run out.
std::string Decode(const std::string& bytes, bool utf8 = false) {
  KeyDecoder d(utf8);
  std::vector<KeyEvent> out;
  d.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
  d.Flush(out);
  EXPECT_FALSE(d.Pending());
  return Describe(out);
}

// The same bytes in two reads, cut at `cut`.
std::string DecodeInTwoReads(const std::string& bytes, size_t cut) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), cut, out);
  d.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + cut, bytes.size() - cut, out);
  d.Flush(out);
  return Describe(out);
}

TEST(KeyDecoder, SequenceTable) {
  struct Case { const char* bytes; const char* want; } cases[] = {
      // plain characters and their conventions
      {"a", "c97"}, {"\r", "c13"}, {"\n", "c10"}, {"\r\n", "c13"}, {"\r\r", "c13 c13"}, {"\x7f", "c8"},
      {"\x08", "c8"}, {"\x03", "c3"}, {"\x1a", "c26"}, {"\x13", "c19"}, {"\t", "c9"},
      // ESC alone, Alt letters
      {"\x1b", "c27"}, {"\x1b\x1b", "c27 c27"}, {"\x1b" "b", "x48"}, {"\x1b" "B", "x48"}, {"\x1bq", "x16"},
      {"\x1bp", "x25"}, {"\x1b" "a", "x30"}, {"\x1bl", "x38"}, {"\x1bz", "x44"}, {"\x1bm", "x50"},
      {"\x1bx", "x45"}, {"\x1bO", "x24"}, {"\x1b" "1", "c27 c49"},
      // xterm CSI
      {"\x1b[A", "x72"}, {"\x1b[B", "x80"}, {"\x1b[C", "x77"}, {"\x1b[D", "x75"}, {"\x1b[H", "x71"},
      {"\x1b[F", "x79"}, {"\x1b[2~", "x82"}, {"\x1b[3~", "x83"}, {"\x1b[5~", "x73"}, {"\x1b[6~", "x81"},
      {"\x1b[15~", "x63"}, {"\x1b[17~", "x64"}, {"\x1b[21~", "x68"}, {"\x1b[23~", "x133"}, {"\x1b[24~", "x134"},
      {"\x1b[1;5H", "x119"}, {"\x1b[1;5F", "x117"}, {"\x1b[1;5D", "x115"}, {"\x1b[1;5C", "x116"},
      {"\x1b[5;5~", "x132"}, {"\x1b[6;5~", "x118"}, {"\x1b[1;2A", "x72"}, {"\x1b[1;3D", "x75"},
      {"\x1b[1;2P", "x84"}, {"\x1b[15;5~", "x98"}, {"\x1b[15;3~", "x108"}, {"\x1b[Z", "x15"},
      // SS3 (xterm F1-F4, application cursor keys, keypad)
      {"\x1bOP", "x59"}, {"\x1bOQ", "x60"}, {"\x1bOR", "x61"}, {"\x1bOS", "x62"}, {"\x1bOA", "x72"},
      {"\x1bOH", "x71"}, {"\x1bOF", "x79"}, {"\x1bO5P", "x94"}, {"\x1bOM", "c13"}, {"\x1bOq", "c49"},
      // rxvt
      {"\x1b[7~", "x71"}, {"\x1b[8~", "x79"}, {"\x1b[7^", "x119"}, {"\x1b[8^", "x117"}, {"\x1b[5^", "x132"},
      {"\x1bOd", "x115"}, {"\x1bOc", "x116"}, {"\x1b[a", "x72"}, {"\x1b[2$", "x82"},
      // PuTTY and the Linux console
      {"\x1b[11~", "x59"}, {"\x1b[14~", "x62"}, {"\x1b[1~", "x71"}, {"\x1b[4~", "x79"}, {"\x1b[[A", "x59"},
      {"\x1b[[E", "x63"},
      // mouse wheel (SGR); other mouse reports vanish
      {"\x1b[<64;10;5M", "x0"}, {"\x1b[<65;10;5M", "x1"}, {"\x1b[<0;10;5m", ""},
      // unknown sequences pass on as their bytes
      {"\x1b[99~", "c27 c91 c57 c57 c126"}, {"\x1b[?1;2c", "c27 c91 c63 c49 c59 c50 c99"},
      {"\x1b[", "c27 c91"}, {"\x1b[1;5", "c27 c91 c49 c59 c53"}, {"\x1b[[Z", "c27 c91 c91 c90"},
      {"\x1b[A\x1b[B", "x72 x80"}, {"\x1b[1\r", "c27 c91 c49 c13"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << Printable(c.bytes);
}

// Mouse reports become wheel keys and clicks, or nothing: never the keys
// their bytes would otherwise spell.
TEST(KeyDecoder, MouseReportTable) {
  struct Case { std::string bytes; const char* want; } cases[] = {
      // SGR: a left press is a click at its cell; its release is nothing
      {"\x1b[<0;10;5M", "k10,5"}, {"\x1b[<0;10;5m", ""}, {"\x1b[<0;80;25M\x1b[<0;80;25m", "k80,25"},
      {"\x1b[<0;1;1M", "k1,1"}, {"\x1b[<16;3;4M", "k3,4"},  // Ctrl held: still a click
      // other buttons, motion, drags: nothing
      {"\x1b[<1;10;5M", ""}, {"\x1b[<2;10;5M", ""}, {"\x1b[<32;10;5M", ""}, {"\x1b[<35;10;5M", ""},
      // the wheel, with modifiers; sideways wheel is nothing; a wheel release is nothing
      {"\x1b[<64;1;1M", "x0"}, {"\x1b[<65;1;1M", "x1"}, {"\x1b[<80;1;1M", "x0"}, {"\x1b[<66;1;1M", ""},
      {"\x1b[<67;1;1M", ""}, {"\x1b[<64;1;1m", ""}, {"\x1b[<128;1;1M", ""},
      // X10: CSI M and button, column, row as 32 + value
      {"\x1b[M *%", "k10,5"}, {"\x1b[M#*%", ""}, {"\x1b[M`!!", "x0"}, {"\x1b[Ma!!", "x1"},
      {"\x1b[M!*%", ""}, {"\x1b[M \xff\xff", "k223,223"}, {std::string("\x1b[M \0!", 6), ""},
      {"\x1b[M \x1b!a", "c97"},  // any byte is a coordinate, even ESC (here a cell off the screen)
      // broken, cut off and overlong reports: dropped whole, what follows is input again
      {"\x1b[<", ""}, {"\x1b[<0;10", ""}, {"\x1b[<0;10;5", ""}, {"\x1b[M", ""}, {"\x1b[M 5", ""},
      {"\x1b[<0;10;5;7M", ""}, {"\x1b[<;;M", ""}, {"\x1b[<0;10;5Xa", "c97"}, {"\x1b[<0;1\ra", "c13 c97"},
      {"\x1b[<0;1\x1b[A", "x72"}, {"\x1b[<xb", "c98"},
      {"\x1b[<0;99999999999999999999;5Mb", "c98"}, {"\x1b[<64;1;1" + std::string(100, '9') + "Mb", "c98"},
      {"\x1b[<0;999999;5M", "k9999,5"},  // numbers are capped, not wrapped
      {"\x1b[<" + std::string(30, ';') + "m\x1b[B", "x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.want) << Printable(c.bytes);
}

TEST(KeyDecoder, MouseReportsSplitAcrossReads) {
  const std::string stream = "a\x1b[<0;12;7Mb\x1b[M`!!c\x1b[<0;12;7md\x1b[M 5)" "\x1b[<65;1;99999999999999999Me";
  const std::string whole = Decode(stream);
  EXPECT_EQ(whole, "c97 k12,7 c98 x0 c99 c100 k21,9 c101");
  for (size_t cut = 0; cut <= stream.size(); ++cut) EXPECT_EQ(DecodeInTwoReads(stream, cut), whole) << "cut at " << cut;
}

TEST(KeyDecoder, CrLfIsOneEnterAndLfAloneIsCtrlJ) {
  EXPECT_EQ(Decode("a\r\nb\nc"), "c97 c13 c98 c10 c99");
  EXPECT_EQ(Decode(std::string("\r\0x", 3)), "c13 c120");
  EXPECT_EQ(Decode(std::string("\0", 1)), "c0");
}

TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  const std::string stream = "x\x1b[1;5Hy\x1b" "b\x1bOPz\x1b[<65;1;1M";
  const std::string whole = Decode(stream);
  for (size_t cut = 0; cut <= stream.size(); ++cut) EXPECT_EQ(DecodeInTwoReads(stream, cut), whole) << "cut at " << cut;
  EXPECT_EQ(whole, "c120 x119 c121 x48 x59 c122 x1");
}

TEST(KeyDecoder, EscIsHeldUntilTheDelayRunsOut) {
  KeyDecoder d;
  std::vector<KeyEvent> out;
  d.Feed(27, out);
  EXPECT_TRUE(d.Pending());
  EXPECT_TRUE(out.empty());
  d.Flush(out);
  EXPECT_EQ(Describe(out), "c27");
  EXPECT_FALSE(d.Pending());
  d.Feed('b', out);  // after the delay: a plain b
  EXPECT_EQ(Describe(out), "c27 c98");
}

TEST(KeyDecoder, Utf8InputBecomesCp437) {
  struct Case { const char* bytes; bool utf8; const char* want; } cases[] = {
      {"\xC3\xA9", true, "c130"},                    // é
      {"\xE2\x94\x80", true, "c196"},                // ─
      {"J\xC3\xBCrgen", true, "c74 c129 c114 c103 c101 c110"},  // ü among letters
      {"\xC3\x9F", true, "c225"},                    // ß
      {"\xE2\x94\x8C", true, "c218"},                // ┌
      // What CP437 cannot hold, and what is no UTF-8, is refused, never
      // dropped without a word and never taken as other letters.
      {"\xE2\x82\xAC", true, "r"},                   // €
      {"\xD0\x96x", true, "r c120"},                  // Cyrillic Zhe
      {"\xF0\x9F\x98\x80", true, "r"},               // an emoji
      {"\xC3x", true, "r c120"},                      // a character cut off
      {"\xC3", true, "r"},                            // cut off by the end of input
      {"\x81", true, "r"},                            // a stray continuation byte
      // Without UTF-8 (a door, CP437 input) a byte of the upper half is the
      // CP437 letter itself: a BBS caller's \u00fc is 81h.
      {"\xC3\xA9", false, "c195 c169"},
      {"J\x81rgen", false, "c74 c129 c114 c103 c101 c110"},
      {"\xDA\xFF", false, "c218 c255"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes, c.utf8), c.want) << Printable(c.bytes) << (c.utf8 ? " (UTF-8)" : " (CP437)");
  }
}

TEST(KeyDecoder, AltLetterScanCodes) {
  EXPECT_EQ(AltLetterScan('b') + 128, 176);
  EXPECT_EQ(AltLetterScan('P') + 128, 153);
  EXPECT_EQ(AltLetterScan('h') + 128, 163);
  EXPECT_EQ(AltLetterScan('x') + 128, 173);
  EXPECT_EQ(AltLetterScan('q') + 128, 144);
  EXPECT_EQ(AltLetterScan('1'), 0);
}

TEST(KeyDecoder, EscapeDelayFromEnvironment) {
  struct Case { const char* value; int want; } cases[] = {{nullptr, 25}, {"100", 100}, {"0", 0}, {"x", 25},
                                                          {"-5", 25}, {"99999", 10000}};
  for (const Case& c : cases) {
    if (c.value == nullptr) {
      unsetenv("ESCDELAY");
    } else {
      setenv("ESCDELAY", c.value, 1);
    }
    EXPECT_EQ(EscapeDelayMs(), c.want) << (c.value ? c.value : "unset");
  }
  unsetenv("ESCDELAY");
}

}  // namespace
