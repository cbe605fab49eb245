/*
 * Exercises the editor's line buffer: placing and deleting text in a line, splitting, inserting
 * and removing lines, and reflowing paragraphs. All of it works on the shared g_editor, whose
 * lines and columns count from 1, so each test sets the wrap width, lines and cursor it needs
 * before the call. A line's breakFlag ties the parts together: 0 means the paragraph goes on in
 * the next line, 1 that it ends here. ReflowFrom moves words across the first kind of line end and
 * leaves the second alone.
 */
#include <gtest/gtest.h>

#include "editor/editor_buffer.h"
#include "editor_test_util.h"

using editor_test::EditorFixture;
using editor_test::Lines;
using editor_test::SetLines;

namespace {

class EditorBufferTest : public EditorFixture {};

TEST_F(EditorBufferTest, InitialState) {
  EXPECT_EQ(g_editor.capacity, 3299);
  EXPECT_EQ(g_editor.topLine, 1);
  EXPECT_EQ(g_editor.bottomLine, 19);
  // The span is the distance from the top line to the bottom line, 19 - 1, so it is one less than
  // the number of lines shown.
  EXPECT_EQ(g_editor.pageSpan, 18);
  EXPECT_EQ(g_editor.searchText, std::string("\x01\x02\x03\x04", 4));
  EXPECT_TRUE(g_editor.colourDigits['7']);
  EXPECT_FALSE(g_editor.colourDigits['8']);
  // The record just past the capacity can still be read and is empty.
  EXPECT_EQ(LineLength(g_editor.capacity + 1), 0);
}

// Widths from 1 to 79 are taken as given; everything else here, including 0, negative numbers and
// text without digits, falls back to 79. Leading digits are enough, so "40x" gives 40.
TEST(WrapWidthTest, SecondArgument) {
  struct Case { const char* arg; int want; } cases[] = {
      {"", 79}, {"120", 79}, {"60", 60}, {"1", 1}, {"79", 79}, {"0", 79}, {"abc", 79}, {"-5", 79}, {"40x", 40},
  };
  for (const auto& c : cases) EXPECT_EQ(WrapWidthFromArgument(c.arg), c.want) << "argument '" << c.arg << "'";
}

// The break comes after the last space that fits, and that space stays with the head. A space just
// past the width still counts, so at width 10 the head "aaaaaaaaaa " has 11 characters. With no
// space to break at, the line is cut hard at the width.
TEST_F(EditorBufferTest, SplitLineAtWord) {
  struct Case {
    std::string line;
    int width;
    std::string head, tail;
  } cases[] = {
      {std::string(85, 'x'), 79, std::string(79, 'x'), std::string(6, 'x')},
      {"aaaa bbbb cccc", 10, "aaaa bbbb ", "cccc"},
      {"aaaa bbbbbbbbbbb", 10, "aaaa ", "bbbbbbbbbbb"},
      {"aaaaaaaaaa bbb", 10, "aaaaaaaaaa ", "bbb"},  // the space just past the width
      {"aaaa bbbbbb ccc", 10, "aaaa ", "bbbbbb ccc"},
  };
  for (const auto& c : cases) {
    g_editor.wrapWidth = static_cast<int16_t>(c.width);
    std::string line = c.line, tail;
    SplitLineAtWord(line, tail);
    EXPECT_EQ(line, c.head) << c.line;
    EXPECT_EQ(tail, c.tail) << c.line;
  }
}

// Past the line's end the gap is filled with spaces: column 5 in "ab" needs two, at columns 3 and
// 4. Overwriting may lengthen the line. In the last case 80 + 3 characters would make 83, so two
// are lost at the end.
TEST_F(EditorBufferTest, PlaceTextInLine) {
  struct Case {
    std::string line;
    std::string text;
    int column;
    bool insert;
    std::string want;
  } cases[] = {
      {"abcdef", "XY", 3, true, "abXYcdef"},
      {"abcdef", "XY", 3, false, "abXYef"},
      {"ab", "XY", 5, true, "ab  XY"},
      {"ab", "XY", 5, false, "ab  XY"},
      {"abcdef", "XYZ", 5, false, "abcdXYZ"},
      {std::string(80, 'a'), "XYZ", 2, true, "a" "XYZ" + std::string(77, 'a')},  // kept to 81
  };
  for (const auto& c : cases) {
    g_editor.insertMode = c.insert ? 1 : 0;
    LineRecord(1).text = c.line;
    PlaceTextInLine(c.text, 1, c.column);
    EXPECT_EQ(LineRecord(1).text, c.want) << c.line << " + " << c.text << " at " << c.column;
  }
}

// Positions past the end are harmless: reading one gives 0, a delete count that is too large stops
// at the line's end, and a delete starting behind the end changes nothing.
TEST_F(EditorBufferTest, LineHelpers) {
  SetLines({"ab  ", ""});
  EXPECT_EQ(LineCharAt(1, 2), 'b');
  EXPECT_EQ(LineCharAt(1, 9), 0);
  EXPECT_EQ(LineCharAt(2, 1), 0);
  TrimLineEnd(1);
  EXPECT_EQ(LineRecord(1).text, "ab");
  DeleteInLine(1, 2, 10);
  EXPECT_EQ(LineRecord(1).text, "a");
  DeleteInLine(1, 5, 1);
  EXPECT_EQ(LineRecord(1).text, "a");
}

// The result is a column counted from 1. If one line is the start of the other, it is the column
// after the shorter one: 4 for "abc" and "abcde".
TEST_F(EditorBufferTest, FirstDifference) {
  struct Case { std::string a, b; int want; } cases[] = {
      {"", "abc", 1}, {"abc", "", 1}, {"abc", "abd", 3}, {"abc", "abcde", 4}, {"abcde", "abc", 4}, {"x", "y", 1},
  };
  for (const auto& c : cases) {
    EditorLine a{c.a, 1}, b{c.b, 1};
    EXPECT_EQ(FirstDifference(a, b), c.want) << "'" << c.a << "' vs '" << c.b << "'";
  }
}

TEST_F(EditorBufferTest, BlockMarksFollowLineInsertsAndDeletes) {
  SetLines({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});
  g_editor.blockBegin = 10;
  g_editor.blockEnd = 12;
  InsertLineAt(5, EditorLine{"new", 1});
  EXPECT_EQ(g_editor.blockBegin, 11);
  EXPECT_EQ(g_editor.blockEnd, 13);
  DeleteLineAt(12);
  EXPECT_EQ(g_editor.blockBegin, 11);
  EXPECT_EQ(g_editor.blockEnd, 12);
  DeleteLineAt(11);  // a mark on the deleted line itself stays
  EXPECT_EQ(g_editor.blockBegin, 11);
  EXPECT_EQ(g_editor.blockEnd, 11);
}

// 0 stands for no mark. It must not be shifted like a line number, or an insert at the top would
// create a block.
TEST_F(EditorBufferTest, UnmarkedBlockStaysUnmarked) {
  SetLines({"a", "b"});
  InsertLineAt(1, EditorLine{});
  DeleteLineAt(1);
  EXPECT_EQ(g_editor.blockBegin, 0);
  EXPECT_EQ(g_editor.blockEnd, 0);
}

TEST_F(EditorBufferTest, InsertAndDeleteKeepLastLineInUse) {
  SetLines({"a", "b", "c"});
  InsertLineAt(2, EditorLine{"x", 1});
  EXPECT_EQ(Lines(4), (std::vector<std::string>{"a", "x", "b", "c"}));
  EXPECT_EQ(g_editor.lastLineInUse, 4);
  DeleteLineAt(1);
  EXPECT_EQ(Lines(4), (std::vector<std::string>{"x", "b", "c", ""}));
  EXPECT_EQ(g_editor.lastLineInUse, 3);
  // Deleting moves the lines up, and the last record must remain a line that ends its paragraph.
  EXPECT_EQ(LineRecord(g_editor.capacity).breakFlag, 1);
  InsertLineAt(4, EditorLine{"appended", 1});  // right after the last line
  EXPECT_EQ(g_editor.lastLineInUse, 4);
  DeleteLineAt(9);  // past the end
  EXPECT_EQ(g_editor.lastLineInUse, 4);
}

TEST_F(EditorBufferTest, TypingPastWidthOnLastLineMovesWordAndCursor) {
  g_editor.wrapWidth = 20;
  SetLines({"the quick brown foxes"});  // 21 characters: the s was just typed at column 21
  g_editor.cursorLine = 1;
  g_editor.cursorColumn = 21;
  ReflowFrom(1);
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"the quick brown", "foxes", ""}));
  EXPECT_EQ(LineRecord(1).breakFlag, 0);
  EXPECT_EQ(LineRecord(2).breakFlag, 1);
  EXPECT_EQ(g_editor.cursorLine, 2);
  // "foxes" began at column 17, so the cursor at 21 was on its fifth letter and stays there after
  // the move.
  EXPECT_EQ(g_editor.cursorColumn, 5);
}

// The first line ends its paragraph, so "five" gets a new line of its own, which takes over the
// paragraph end. Were it put in front of "next paragraph", two paragraphs would run together.
TEST_F(EditorBufferTest, WrapInsideParagraphNeverPullsUpTheNextParagraph) {
  g_editor.wrapWidth = 20;
  SetLines({"one two three four five", "next paragraph"}, {1, 1});
  g_editor.cursorLine = 1;
  g_editor.cursorColumn = 3;  // typing near the start: the cursor stays put
  ReflowFrom(1);
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"one two three four", "five", "next paragraph"}));
  EXPECT_EQ(LineRecord(2).breakFlag, 1);
  EXPECT_EQ(g_editor.cursorLine, 1);
}

// Here the flag 0 on the first line says that "six seven" belongs to the same paragraph, so "five"
// goes in front of it and no line is added.
TEST_F(EditorBufferTest, WrapInsideSoftLineCarriesWordsIntoTheParagraph) {
  g_editor.wrapWidth = 20;
  SetLines({"one two three four five", "six seven", "other"}, {0, 1, 1});
  g_editor.cursorLine = 1;
  g_editor.cursorColumn = 2;
  ReflowFrom(1);
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"one two three four", "five six seven", "other"}));
  EXPECT_EQ(LineRecord(2).breakFlag, 1);
}

// "alpha beta gamma" takes 16 columns, and "delta" would make it 22, over the width of 20. The
// second line then has room for "zeta", and takes over the paragraph end from the line that is
// emptied.
TEST_F(EditorBufferTest, DeletingWordsPullsUpNextLine) {
  g_editor.wrapWidth = 20;
  SetLines({"alpha beta", "gamma delta epsilon", "zeta"}, {0, 0, 1});
  ReflowFrom(1);
  EXPECT_EQ(Lines(3), (std::vector<std::string>{"alpha beta gamma", "delta epsilon zeta", ""}));
  EXPECT_EQ(LineRecord(2).breakFlag, 1);
}

// The joining space is added only if the upper line does not already end in one. "x" stays apart
// both times, because the line pulled up ended its paragraph.
TEST_F(EditorBufferTest, ReflowJoinsWithOneSpaceAndKeepsExistingTrailingSpace) {
  g_editor.wrapWidth = 30;
  SetLines({"end with space ", "more", "x"}, {0, 1, 1});
  ReflowFrom(1);
  EXPECT_EQ(LineRecord(1).text, "end with space more");
  SetLines({"no space", "more", "x"}, {0, 1, 1});
  ReflowFrom(1);
  EXPECT_EQ(LineRecord(1).text, "no space more");
  EXPECT_EQ(LineRecord(2).text, "x");
}

// The 13 letters neither fit behind "abc" nor offer a space to break at, so the word stays whole
// on its line, even though that line is wider than 10.
TEST_F(EditorBufferTest, LongWordWithoutSpaceIsNotPulledUp) {
  g_editor.wrapWidth = 10;
  SetLines({"abc", "defghijklmnop", "x"}, {0, 1, 1});
  ReflowFrom(1);
  EXPECT_EQ(Lines(2), (std::vector<std::string>{"abc", "defghijklmnop"}));
}

TEST_F(EditorBufferTest, ReflowKeepsEveryCharacter) {
  // Whatever the reflow does, the words come out in order and complete.
  g_editor.wrapWidth = 12;
  std::vector<std::string> texts = {"aa bbb cccc dd", "eeeee f", "gggggggggggggggg h", "ii jj"};
  SetLines(texts, {0, 0, 0, 1});
  // Column 14 is the last character of the first text, already past the width of 12, so the reflow
  // starts with a line that must be split.
  g_editor.cursorColumn = 14;
  ReflowFrom(1);
  std::string before, after;
  // Spaces are left out of the comparison, since wrapping drops them and joining adds them.
  for (auto& t : texts)
    for (char c : t)
      if (c != ' ') before.push_back(c);
  for (int i = 1; i <= 8; ++i) {
    // A line may exceed the wrap width, but not the 81 characters that a line is kept to.
    EXPECT_LE(LineLength(i), 81);
    for (char c : LineRecord(i).text)
      if (c != ' ') after.push_back(c);
  }
  EXPECT_EQ(after, before);
}

}  // namespace
