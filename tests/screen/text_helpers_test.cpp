/*
 * Checks the string and number helpers against tables of inputs and exact results. Text that is
 * not a valid number gives 0 instead of an error, and positions in strings count from 1. Values
 * too large for a 16-bit result keep their low 16 bits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ascii_case.h"
#include "screen/text_helpers.h"

namespace {

// FitRight pads on the left but still cuts at the end, so "abcdef" in 4 gives "abcd". FitCentre
// puts an odd pad character on the right and cuts both ends: "abcdefg" loses one character on the
// left and two on the right.
TEST(TextHelpers, Fit) {
  struct Case { char kind; const char* text; int width; const char* want; } cases[] = {
      {'L', "abcdef", 4, "abcd"}, {'L', "ab", 4, "ab.."},    {'L', "", 3, "..."},
      {'R', "abcdef", 4, "abcd"}, {'R', "ab", 4, "..ab"},    {'R', "abcd", 4, "abcd"},
      {'C', "ab", 5, ".ab.."},    {'C', "abcdef", 4, "bcde"}, {'C', "abcdefg", 4, "bcde"},
      {'C', "ab", 4, ".ab."},     {'L', "abc", 0, ""},        {'R', "abc", 0, ""},
      {'C', "abc", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string got = c.kind == 'L' ? FitLeft(c.text, c.width, '.')
                            : c.kind == 'R' ? FitRight(c.text, c.width, '.')
                                            : FitCentre(c.text, c.width, '.');
    EXPECT_EQ(got, c.want) << "Fit" << c.kind << "(" << c.text << ", " << c.width << ")";
  }
}

// Bytes above 7Fh pass through unchanged. In title case the first letter after a space is raised
// even behind a digit, hence "1St", while an apostrophe or hyphen starts no new word.
TEST(TextHelpers, CaseChanges) {
  EXPECT_EQ(UpperCaseAscii("abc XyZ \x84"), "ABC XYZ \x84");
  EXPECT_EQ(LowerCaseAscii("ABC xYz \x8E"), "abc xyz \x8E");
  struct Case { const char* text; const char* want; } cases[] = {
      {"1st street", "1St Street"}, {"o'brien", "O'brien"}, {"JOHN  SMITH", "John  Smith"},
      {"", ""},                     {" leading", " Leading"}, {"a-b c", "A-b C"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToTitleCase(c.text), c.want) << c.text;
  EXPECT_EQ(UpperNoTrail("abc def   "), "ABC DEF");
  std::string t = "x  ";
  DropTrailingSpaces(t);
  EXPECT_EQ(t, "x");
}

// The kind selects both ends (b), all (a), leading (l) or trailing (R), and an unknown kind
// returns the text as it was. Only 'a' reaches inside the text, as " a b " shows.
TEST(TextHelpers, RemoveChar) {
  struct Case { char kind; char ch; const char* text; const char* want; } cases[] = {
      {'b', '0', "00100", "1"},   {'a', '0', "00100", "1"},  {'x', '0', "00100", "00100"},
      {'l', '0', "00100", "100"}, {'R', '0', "00100", "001"}, {'A', ' ', " a b ", "ab"},
      {'B', ' ', "   ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RemoveChar(c.kind, c.ch, c.text), c.want) << c.kind << " '" << c.ch << "' " << c.text;
  }
}

TEST(TextHelpers, LastIndexOf) {
  EXPECT_EQ(LastIndexOf('\\', "C:\\TEMP\\X.TXT"), 8);
  EXPECT_EQ(LastIndexOf('x', "abc"), 0);
  EXPECT_EQ(LastIndexOf('a', "a"), 1);
}

// Leading spaces are skipped, but a trailing one makes the text invalid. The 16-bit result is cut
// from the 32-bit one: 70000 - 65536 = 4464. Decimal 2147483648 overflows to 0, while hex may fill
// all 32 bits, so $FFFFFFFF is -1.
TEST(TextHelpers, NumberConversions) {
  struct Case { const char* text; int16_t asInt; int32_t asLong; } cases[] = {
      {"$1F", 31, 31},
      {"12 ", 0, 0},
      {"   7", 7, 7},
      {"70000", 4464, 70000},
      {"-5", -5, -5},
      {"+5", 5, 5},
      {"", 0, 0},
      {"   ", 0, 0},
      {"-", 0, 0},
      {"$", 0, 0},
      {"$ff", 255, 255},
      {"-$10", -16, -16},
      {"2147483647", -1, 2147483647},
      {"-2147483648", 0, INT32_MIN},
      {"2147483648", 0, 0},
      {"$FFFFFFFF", -1, -1},
      {"$100000000", 0, 0},
      {"1x", 0, 0},
      {"1 2", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecimalToInt(c.text), c.asInt) << '"' << c.text << '"';
    EXPECT_EQ(DecimalToLong(c.text), c.asLong) << '"' << c.text << '"';
  }
}

// Reading stops at the first character that does not fit, where DecimalToInt would reject the
// whole text.
TEST(TextHelpers, LeadingNumber) {
  struct Case { const char* text; uint16_t want; } cases[] = {
      {"25abc", 25}, {"25", 25}, {"abc", 0}, {"", 0}, {" 12 x", 12}, {"-x", 0}, {"$1Fg", 31}, {"70000", 4464},
      {"99999999999x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.want) << '"' << c.text << '"';
}

TEST(TextHelpers, LongToDecimal) {
  EXPECT_EQ(LongToDecimal(0), "0");
  EXPECT_EQ(LongToDecimal(-42), "-42");
  // This value has no positive counterpart in 32 bits, so negating it before conversion would
  // overflow.
  EXPECT_EQ(LongToDecimal(INT32_MIN), "-2147483648");
}

TEST(TextHelpers, Reals) {
  struct Case { const char* text; double want; } cases[] = {
      {".5", 0.5}, {"-.5", -0.5}, {"3.", 3.0}, {"", 0.0}, {"abc", 0.0}, {"1.5e2", 150.0}, {"1.2.3", 0.0},
      {"2x", 0.0}, {".", 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(DecimalToReal(c.text), c.want) << '"' << c.text << '"';

  // With 255 decimals no zeros are added, so 2.5 stays "2.5" where 2 decimals give "2.50". With 0
  // decimals the tie 2.5 goes to the even "2".
  struct Out { double value; int decimals; const char* want; } outs[] = {
      {2.5, 255, "2.5"}, {100, 255, "100"}, {2.5, 2, "2.50"}, {2.5, 0, "2"}, {1.0 / 3, 40, "0.33333333333"},
      {-1.26, 1, "-1.3"}, {0.1, 255, "0.1"},
  };
  for (const Out& o : outs) EXPECT_EQ(RealToDecimal(o.value, o.decimals), o.want) << o.value << " : " << o.decimals;
}

// A position right after a space counts as a start even if it holds another space, so the double
// space makes 9 a stop between 5 and 10. Past the last word the next start is 13, one beyond the
// text, but from 40 it is 41, so callers must not expect it to be capped at the length.
TEST(TextHelpers, WordStarts) {
  const std::string t = "foo bar  baz";
  struct Case { int p; int prev; int next; } cases[] = {
      {1, 1, 5}, {2, 1, 5}, {3, 1, 5}, {5, 1, 9}, {6, 5, 9}, {8, 5, 9}, {10, 9, 13}, {12, 10, 13}, {40, 10, 41},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrevWordStart(t, c.p), c.prev) << "prev from " << c.p;
    EXPECT_EQ(NextWordStart(t, c.p), c.next) << "next from " << c.p;
  }
  EXPECT_EQ(PrevWordStart("", 5), 1);
  EXPECT_EQ(NextWordStart("", 0), 1);
}

TEST(TextHelpers, ShownWidth) {
  EXPECT_EQ(ShownWidth("abc"), 3);
  // The literal is split because a hex escape takes in every hex digit that follows, and 4, b and
  // c are all hex digits.
  EXPECT_EQ(ShownWidth("a\x03" "4bc"), 3);  // colour code and its digit take no column
  // The backspace takes one column back: 2 - 1 = 1.
  EXPECT_EQ(ShownWidth("ab\x08"), 1);
  EXPECT_EQ(ShownWidth(""), 0);
}

}  // namespace
