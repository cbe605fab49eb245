#include <gtest/gtest.h>

#include "editor/editor_search.h"
#include "editor_test_util.h"

using editor_test::EditorFixture;
using editor_test::FakeConsole;
using editor_test::RowText;
using editor_test::SetLines;

namespace {

class EditorSearchTest : public EditorFixture {};

TEST_F(EditorSearchTest, StatusLineInputEditing) {
  struct Case { std::string typed; int limit; bool upper; std::string want; } cases[] = {
      {"abc\r", 10, false, "abc"},
      {"abc\r", 10, true, "ABC"},
      {"abcdef\r", 4, false, "abcde"},  // reaches limit + 1
      {"abc\x08x\r", 10, false, "abx"},
      {"ab\x7F\x7F\x7Fz\r", 10, false, "z"},
      {"abc\x18xy\r", 10, false, "xy"},
      {"abc\x15\r", 10, false, ""},
      {"a\x1B\x02" "b\r", 10, false, "ab"},
      {"\r", 10, false, ""},
      // keys that are no characters are ignored, whichever way they come
      {std::string("a\0Hb\0;c\0Sd\r", 11), 10, false, "abcd"},  // Up, F1, Del of the PC keyboard
      {"a\x1b[Ab\x1bOPc\x1b[1;5Hd\r", 10, false, "abcd"},     // a terminal's Up, F1, Ctrl-Home
      {"a\xE0\x48" "b\r", 10, false, "ab"},                    // E0 Up
      {"\xE0x\r", 10, false, "\xE0x"},                          // E0 before a letter is the letter
  };
  for (const auto& c : cases) {
    FakeConsole::Install();
    FakeConsole::Type(c.typed);
    ConsoleGotoXY(1, 25);
    std::string text = "old";
    StatusLineInput(text, c.limit, c.upper);
    EXPECT_EQ(text, c.want) << "typed " << c.typed;
  }
}

TEST_F(EditorSearchTest, JumpToLine) {
  struct Case { std::string typed; int line, top, bottom; } cases[] = {
      {"25abc\r", 25, 25, 43},
      {"abc\r", 7, 1, 19},
      {"12345\r", 7, 1, 19},
      {"0\r", 7, 1, 19},
      {"3299\r", 7, 1, 19},
      {"3290\r", 3290, 3281, 3299},
  };
  for (const auto& c : cases) {
    FakeConsole::Install();
    g_editor.cursorLine = 7;
    g_editor.cursorColumn = 4;
    g_editor.topLine = 1;
    g_editor.bottomLine = 19;
    FakeConsole::Type(c.typed);
    JumpToLine();
    EXPECT_EQ(g_editor.cursorLine, c.line) << c.typed;
    EXPECT_EQ(g_editor.topLine, c.top) << c.typed;
    EXPECT_EQ(g_editor.bottomLine, c.bottom) << c.typed;
    EXPECT_EQ(RowText(25).substr(0, 10), std::string(10, ' ')) << c.typed;
  }
}

TEST_F(EditorSearchTest, FindText) {
  SetLines({"say hello there", "nothing", "HELLO again hello", "Hello   "});
  struct Case { int column, line; std::string search, options; bool found; int wantColumn, wantLine; } cases[] = {
      {1, 1, "hello", "", true, 5, 1},
      {5, 1, "hello", "", true, 13, 3},   // the match must lie right of the column; case counts
      {5, 1, "hello", "U", true, 1, 3},
      {1, 3, "hello", "U", true, 13, 3},  // p > column is needed on the starting line
      {13, 3, "hello", "U", true, 1, 4},
      {7, 1, "l", "", true, 8, 1},        // a later occurrence in the starting line
      {8, 1, "l", "", true, 15, 3},       // on a later line its first occurrence
      {1, 2, "hello  ", "U", true, 1, 3}, // trailing spaces ignored with U
      {1, 1, "", "U", false, 1, 1},
      {1, 1, "   ", "U", false, 1, 1},
      {1, 1, "zzz", "U", false, 1, 1},
  };
  for (const auto& c : cases) {
    uint16_t column = static_cast<uint16_t>(c.column), line = static_cast<uint16_t>(c.line);
    EXPECT_EQ(FindText(column, line, c.search, c.options), c.found)
        << "'" << c.search << "' from " << c.column << "," << c.line << " options " << c.options;
    EXPECT_EQ(column, c.wantColumn) << c.search;
    EXPECT_EQ(line, c.wantLine) << c.search;
  }
}

TEST_F(EditorSearchTest, SearchNeverLooksAtOrBeyondTheCapacity) {
  g_editor.capacity = 10;
  LineRecord(10).text = "target";
  uint16_t column = 1, line = 1;
  EXPECT_FALSE(FindText(column, line, "target", "U"));
}

TEST_F(EditorSearchTest, PromptFindsAnyCaseThenAgainFindsEveryLaterMatch) {
  SetLines({"intro", "Hello and hello", "x", "HELLO"});
  FakeConsole::Type("hello\r");
  SearchPrompt();
  EXPECT_EQ(g_editor.cursorLine, 2);
  EXPECT_EQ(g_editor.cursorColumn, 1);
  SearchAgain();  // the second match in the same line
  EXPECT_EQ(g_editor.cursorLine, 2);
  EXPECT_EQ(g_editor.cursorColumn, 11);
  SearchAgain();
  EXPECT_EQ(g_editor.cursorLine, 4);
  EXPECT_EQ(g_editor.cursorColumn, 1);
  SearchAgain();
  EXPECT_EQ(g_editor.cursorLine, 4);
  EXPECT_EQ(RowText(25).substr(0, 14), "No match found");
  EXPECT_EQ(g_editor.afterKeyHook, ClearStatusOnce);
}

TEST_F(EditorSearchTest, SearchAgainBeforeAnySearchFindsNothing) {
  SetLines({"\x01\x02\x03\x04"});  // even a line holding the initial value
  SearchAgain();
  EXPECT_EQ(RowText(25).substr(0, 14), "No match found");
}

}  // namespace
