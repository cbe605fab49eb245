// The printer's bytes for the copy of a message: lines, page breaks, the
// final form feed.
#include <gtest/gtest.h>

#include <string>

#include "browse/print_message.h"

namespace {

std::string Lines(int n, const std::string& prefix = "line ") {
  std::string s;
  for (int i = 1; i <= n; ++i) s += prefix + std::to_string(i) + "\r\n";
  return s;
}

TEST(PrintPages, PageBreaks) {
  struct Case {
    int lines;
    std::string expected;
  };
  const Case cases[] = {
      {1, Lines(1) + "\f"},
      {54, Lines(54) + "\f"},
      // Exactly one page: its form feed and the final one, an empty page.
      {55, Lines(55) + "\f\f"},
      {100, Lines(55) + "\f" + Lines(100).substr(Lines(55).size()) + "\f"},
      {110, Lines(55) + "\f" + Lines(110).substr(Lines(55).size()) + "\f\f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrinterPages(Lines(c.lines)), c.expected) << c.lines << " lines";
  }
}

TEST(PrintPages, LineEnds) {
  struct Case {
    const char* name;
    std::string file;
    std::string printed;
  };
  const Case cases[] = {
      {"empty file", "", "\f"},
      {"last line without line end", "a\r\nb", "a\r\nb\r\n\f"},
      {"CR alone ends a line", "a\rb\r", "a\r\nb\r\n\f"},
      {"LF alone ends a line", "a\nb\n", "a\r\nb\r\n\f"},
      {"empty lines count", "\r\n\r\n", "\r\n\r\n\f"},
      {"high bytes and control bytes pass", "\xB0\x1B[1m\x1A\r\n", "\xB0\x1B[1m\x1A\r\n\f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrinterPages(c.file), c.printed) << c.name;
  }
}

TEST(PrintPages, LongLineIsCutAt255) {
  const std::string line(300, 'x');
  EXPECT_EQ(PrinterPages(line + "\r\nnext\r\n"), std::string(255, 'x') + "\r\nnext\r\n\f");
  // The rest of a cut line does not count as a line of its own.
  std::string file;
  for (int i = 0; i < 55; ++i) file += line + "\r\n";
  std::string expected;
  for (int i = 0; i < 55; ++i) expected += std::string(255, 'x') + "\r\n";
  EXPECT_EQ(PrinterPages(file), expected + "\f\f");
}

}  // namespace
