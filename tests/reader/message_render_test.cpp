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

Rendered Render(const std::string& input, int rows = kReaderViewRows, RenderOptions options = {}) {
  std::vector<Cell> cells(static_cast<size_t>(kScreenColumns * rows), Cell{'.', 0x77});
  RenderMessageText(reinterpret_cast<const uint8_t*>(input.data()), input.size(), cells.data(), rows, options);
  Rendered r;
  for (int y = 0; y < rows; ++y) {
    std::string t, c;
    for (int x = 0; x < kScreenColumns; ++x) {
      const Cell& cell = cells[static_cast<size_t>(y * kScreenColumns + x)];
      t += static_cast<char>(cell.ch);
      c += cell.attr == 0x0F ? 'W' : cell.attr == 0x03 ? 'C' : cell.attr == 0x08 ? 'D' : '.';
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

// The reader sizes its view by the count, so a text of any length shows
// whole; the renderer itself fills only the rows it is given.
TEST(MessageRender, EveryLineFitsAViewSizedByTheCount) {
  std::string text;
  for (int i = 1; i <= 300; ++i) text += "L" + std::to_string(i) + "\r";
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  ASSERT_EQ(RenderedRows(bytes, text.size()), 300);
  const Rendered whole = Render(text, 300);
  ASSERT_EQ(whole.text.size(), 300u);
  EXPECT_EQ(whole.text[253], "L254");
  EXPECT_EQ(whole.text[299], "L300");
  const Rendered cut = Render(text, 254);
  ASSERT_EQ(cut.text.size(), 254u);
  EXPECT_EQ(cut.text[253], "L254");
}

TEST(MessageRender, RowCountsFollowTheRendering) {
  struct CountCase {
    std::string input;
    int rows, rowsWithControlLines;
  };
  const CountCase cases[] = {
      {"one\rtwo\r", 2, 2},
      {"one\rtwo", 2, 2},
      {std::string(170, 'x') + "\r", 3, 3},
      {"\x01MSGID: 1:2/3 1\r\x01PID: x\rtext\r", 1, 3},
      {"text\rSEEN-BY: 1/2\r\x01PATH: 1/2\r", 2, 3},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE("input: " + Show(c.input));
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.input.data());
    EXPECT_EQ(RenderedRows(bytes, c.input.size()), c.rows);
    EXPECT_EQ(RenderedRows(bytes, c.input.size(), {.controlLines = true}), c.rowsWithControlLines);
  }
}

TEST(MessageRender, ControlLinesShownDimmedWhenAskedFor) {
  const Case cases[] = {
      {"\x01MSGID: 1:2/3 abc\rtext\r", {"@MSGID: 1:2/3 abc", "text"}, {std::string(17, 'D'), "WWWW"}},
      // SEEN-BY lines count as control lines here, a ">" inside one is no quote,
      // and the line after one is white again.
      {"hi\rSEEN-BY: 1/2 >3\r\x01PATH: 1/2\rbye\r", {"hi", "SEEN-BY: 1/2 >3", "@PATH: 1/2", "bye"},
       {"WW", std::string(15, 'D'), std::string(10, 'D'), "WWW"}},
      // One that starts inside a line begins a row of its own.
      {"ab\x01" "CHRS: IBMPC 2\rc\r", {"ab", "@CHRS: IBMPC 2", "c"}, {"WW", std::string(14, 'D'), "W"}},
      // A zero byte still ends the text inside a shown control line.
      {std::string("\x01PID: x\0hidden\r", 15), {"@PID: x"}, {"DDDDDDD"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input: " + Show(c.input));
    const Rendered r = Render(c.input, kReaderViewRows, {.controlLines = true});
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.colour, c.colour);
  }
}

TEST(MessageRender, LongRunAtTheLastRowStaysInsideTheView) {
  std::string text;
  for (int i = 1; i <= 253; ++i) text += "\r";
  text += std::string(500, '#');
  const Rendered r = Render(text, kMaxTextRows);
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
