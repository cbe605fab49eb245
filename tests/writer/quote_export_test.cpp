#include <gtest/gtest.h>

#include <string>

#include "writer/quote_export.h"

namespace {

std::string Export(const std::string& text, const std::string& mark) {
  // As ReadMessage leaves it: the text, its terminating zero, then whatever followed.
  std::string buffer = text;
  buffer.push_back('\0');
  buffer += "NEXT MESSAGE";
  return LineExport(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<uint32_t>(buffer.size()), mark);
}

struct ExportCase {
  const char* name;
  std::string text;
  std::string quoted;    // after the caller's first mark
  std::string unquoted;  // the text edit's export
};

TEST(LineExport, Table) {
  const std::string longWord(120, '=');
  const ExportCase cases[] = {
      {"two lines", "Hello world\rBye\r", "Hello world\r\n  >> Bye\r\n", "Hello world\r\nBye\r\n"},
      {"soft break ends a line", "one\x8dtwo\r", "one\r\n  >> two\r\n", "one\r\ntwo\r\n"},
      {"empty line", "a\r\rb\r", "a\r\n  >> \r\n  >> b\r\n", "a\r\n\r\nb\r\n"},
      {"kludge line in the middle", "Hello\r\x01PID: X\rWorld\r", "Hello\r\n  >> World\r\n", "Hello\r\nWorld\r\n"},
      {"kludge lines first", "\x01MSGID: 1:2/3 0\r\x01PID: Y\rText\r", "Text\r\n", "Text\r\n"},
      {"kludge line last, unended", "Text\r\x01PATH: 1/2", "Text\r\n", "Text\r\n"},
      {"last line without a line end keeps its words", "Hello\rlast words", "Hello\r\n  >> last words\r\n",
       "Hello\r\nlast words\r\n"},
      {"leading and trailing blanks", " a  b \r", " a  b \r\n", " a  b \r\n"},
      // 1Ah ends the file the editor reads: left out, the words after it stay.
      {"end-of-file mark inside the text", "ab\x1a" "cd\rnext\r", "abcd\r\n  >> next\r\n", "abcd\r\nnext\r\n"},
      {"word longer than the word buffer", "x " + longWord + " y\r", "x " + longWord + " y\r\n",
       "x " + longWord + " y\r\n"},
      {"empty text", "", "", ""},
      {"LF and high bytes are kept", "a\nb\xa1\r", "a\nb\xa1\r\n", "a\nb\xa1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Export(c.text, kQuotationMark), c.quoted) << c.name;
    EXPECT_EQ(Export(c.text, ""), c.unquoted) << c.name;
  }
}

TEST(LineExport, StopsAtTheGivenLengthWithoutAZero) {
  const std::string text = "abc def\rghi";
  // Only "abc def\rg" is inside the length: the rest is never looked at.
  EXPECT_EQ(LineExport(reinterpret_cast<const uint8_t*>(text.data()), 9, ""), "abc def\r\ng\r\n");
  EXPECT_EQ(LineExport(reinterpret_cast<const uint8_t*>(text.data()), 0, kQuotationMark), "");
}

TEST(LineExport, KludgeSkipStopsAtTheEndOfTheText) {
  // The zero inside the control line ends the text: nothing after it leaks in.
  const std::string text("A\r\x01KLUDGE\0B\rC\r", 13);
  EXPECT_EQ(LineExport(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), ""),
            "A\r\n");
}

}  // namespace
