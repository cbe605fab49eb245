// Rendering of message texts into the reader's view.
#include "reader/message_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Colour codes per column: 'W' white on black, 'C' cyan on black, '.' untouched.
struct Rendered {
  std::vector<std::string> text, colour;
};

Rendered Render(const std::string& input, int rows = kReaderViewRows) {
  std::vector<Cell> cells(static_cast<size_t>(kScreenColumns * rows), Cell{'.', 0x77});
  RenderMessageText(reinterpret_cast<const uint8_t*>(input.data()), input.size(), cells.data(), rows);
  Rendered r;
  for (int y = 0; y < rows; ++y) {
    std::string t, c;
    for (int x = 0; x < kScreenColumns; ++x) {
      const Cell& cell = cells[static_cast<size_t>(y * kScreenColumns + x)];
      t += static_cast<char>(cell.ch);
      c += cell.attr == 0x0F ? 'W' : cell.attr == 0x03 ? 'C' : '.';
    }
    // Trailing untouched cells are dropped to keep the expectations short.
    while (!c.empty() && c.back() == '.') {
      c.pop_back();
      t.pop_back();
    }
    r.text.push_back(t);
    r.colour.push_back(c);
  }
  while (!r.text.empty() && r.text.back().empty()) {
    r.text.pop_back();
    r.colour.pop_back();
  }
  return r;
}

std::string Show(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

struct Case {
  std::string input;
  std::vector<std::string> text;
  std::vector<std::string> colour;
};

TEST(MessageRender, Table) {
  const std::string run100(100, '=');
  const Case cases[] = {
      {"Hello world\r", {"Hello world"}, {"WWWWWWWWWWW"}},
      // Empty lines take rows; the last word without a line end is shown.
      {"a\r\rb", {"a", "", "b"}, {"W", "", "W"}},
      // A control line takes no row, at the start or between lines.
      {"\x01MSGID: 1:2/3 abc\rtext\r", {"text"}, {"WWWW"}},
      {"one\r\x01PID: x\rtwo\r", {"one", "two"}, {"WWW", "WWW"}},
      // A line made only of control lines leaves no empty row.
      {"\x01" "a\r\x01" "b\rz\r", {"z"}, {"W"}},
      // Quoting: the word holding ">" and the rest of the line are cyan.
      {"> quoted\rplain\r", {"> quoted", "plain"}, {"CCCCCCCC", "WWWWW"}},
      {"abc def> ghi\rnext\r", {"abc def> ghi", "next"}, {"WWWWCCCCCCCC", "WWWW"}},
      {" BS> hi\r", {" BS> hi"}, {"WCCCCCC"}},
      // CR and 8Dh both end a line; the word before 8Dh is shown whole.
      {"soft\x8Dnext\r", {"soft", "next"}, {"WWWW", "WWWW"}},
      {"a >b\x8D" "c\r", {"a >b", "c"}, {"WWCC", "W"}},
      // The text ends at the first zero byte, even inside a control line.
      {std::string("shown\rnot\0shown\r", 16), {"shown", "not"}, {"WWWWW", "WWW"}},
      {std::string("x\r\x01kludge\0hidden\r", 17), {"x"}, {"W"}},
      // A run without blanks is split over the following rows; the next line
      // starts below it.
      {run100 + "\rafter\r", {std::string(80, '='), std::string(20, '='), "after"},
       {std::string(80, 'W'), std::string(20, 'W'), "WWWWW"}},
      // A long line with blanks continues on the next row the same way.
      {std::string(78, 'x') + " yy zz\rnext\r", {std::string(78, 'x') + " y", "y zz", "next"},
       {std::string(80, 'W'), "WWWW", "WWWW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input: " + Show(c.input));
    const Rendered r = Render(c.input);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.colour, c.colour);
  }
}

TEST(MessageRender, OnlyTheFirst254RowsAreFilled) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "L" + std::to_string(i) + "\r";
  const Rendered r = Render(text);
  ASSERT_EQ(r.text.size(), 254u);
  EXPECT_EQ(r.text[0], "L1");
  EXPECT_EQ(r.text[253], "L254");
}

TEST(MessageRender, LongRunAtTheLastRowStaysInsideTheView) {
  std::string text;
  for (int i = 1; i <= 253; ++i) text += "\r";
  text += std::string(500, '#');
  const Rendered r = Render(text);
  ASSERT_EQ(r.text.size(), 254u);
  EXPECT_EQ(r.text[253], std::string(80, '#'));
}

TEST(MessageRender, SmallTargetIsNotOverrun) {
  const Rendered r = Render(std::string(1000, 'q'), 3);
  ASSERT_EQ(r.text.size(), 3u);
  EXPECT_EQ(r.text[2], std::string(80, 'q'));
}

TEST(MessageRender, EmptyTextWritesNothing) {
  EXPECT_TRUE(Render(std::string("\0abc", 4)).text.empty());
  EXPECT_TRUE(Render("").text.empty());
}

}  // namespace
