#include <gtest/gtest.h>

#include "editor/console_output.h"
#include "editor/editor_display.h"
#include "editor_test_util.h"

using editor_test::EditorFixture;
using editor_test::RowText;
using editor_test::SetLines;

namespace {

class EditorDisplayTest : public EditorFixture {};

TEST_F(EditorDisplayTest, CentringMarkMovesRightByHalfTheShownWidth) {
  g_editorDisplay.colourMode = true;
  ConsoleGotoXY(1, 10);
  EmitText("\x02Hello");
  EXPECT_EQ(RowText(10).substr(38, 5), "Hello");
  ConsoleGotoXY(1, 11);
  // The literal is split because a hex escape takes in every hex digit that follows: \x03 directly
  // before 2 would become the single character 0x32.
  EmitText("\x02\x03" "2Hello");  // a colour code takes no columns
  EXPECT_EQ(RowText(11).substr(38, 5), "Hello");
  EXPECT_EQ(ScreenCell(39, 11).attr & 0x0F, 14);
}

TEST_F(EditorDisplayTest, ColourCodesOnlyInColourMode) {
  g_editorDisplay.colourMode = false;
  ConsoleGotoXY(1, 3);
  EmitText("a\x03" "1b");
  EXPECT_EQ(RowText(3).substr(0, 4), "a\x03" "1b");

  g_editorDisplay.colourMode = true;
  ConsoleGotoXY(1, 4);
  EmitText("a\x03" "4b\x03");  // ends in a colour code without its digit
  EXPECT_EQ(RowText(4).substr(0, 3), "ab ");
  // Column 2 holds the b, drawn after code 4. The unfinished code at the end draws nothing and
  // leaves 4 current.
  EXPECT_EQ(ScreenCell(2, 4).attr, 0x1F);
  EXPECT_EQ(g_editorDisplay.currentColourDigit, '4');
}

TEST_F(EditorDisplayTest, DisabledColourCodesChangeNothing) {
  g_editorDisplay.colourMode = true;
  SetColourCode('2');
  g_editor.colourCodesDisabled = true;
  SetColourCode('5');
  EXPECT_EQ(g_editorDisplay.currentColourDigit, '2');
}

TEST_F(EditorDisplayTest, ControlCharacterShownInReverse) {
  SetTextColours(15, 1);
  ConsoleGotoXY(5, 7);
  ShowControlChar(1);
  ConsoleWriteChar('x');
  EXPECT_EQ(ScreenCell(5, 7).ch, 'A');
  // Swapping 0x1F gives 0x71 and not 0xF1: a background has three colour bits, so 15 becomes 7.
  EXPECT_EQ(ScreenCell(5, 7).attr, 0x71);
  EXPECT_EQ(ScreenCell(6, 7).ch, 'x');
  EXPECT_EQ(ScreenCell(6, 7).attr, 0x1F);
}

TEST_F(EditorDisplayTest, ModeStatusLine) {
  ShowModeStatus();
  EXPECT_EQ(RowText(25).substr(0, 31), "Max Lines : 3299  Insert Mode  ");
  EXPECT_EQ(ScreenCell(1, 25).attr, 0x4E);
  EXPECT_EQ(ScreenCell(80, 25).attr, 0x4E);
  g_editor.insertMode = 0;
  ShowModeStatus();
  EXPECT_EQ(RowText(25).substr(0, 32), "Max Lines : 3299  Overwrite Mode");
  EXPECT_FALSE(Cursor().insertShape);
}

TEST_F(EditorDisplayTest, StatusKeepCursor) {
  ConsoleGotoXY(12, 8);
  ShowStatusKeepCursor("hello");
  EXPECT_EQ(ConsoleWhereX(), 12);
  EXPECT_EQ(ConsoleWhereY(), 8);
  ShowStatus("hello");
  // Unlike the keeping variant, ShowStatus leaves the cursor just behind its text: five letters
  // from column 1 end at column 6.
  EXPECT_EQ(ConsoleWhereX(), 6);
  EXPECT_EQ(ConsoleWhereY(), 25);
}

TEST_F(EditorDisplayTest, RulerMarks) {
  DrawRulerAndMode();
  std::string ruler = RowText(5);
  // The cast is needed where char is signed, since 0xC3 would otherwise compare as a negative
  // number.
  EXPECT_EQ(static_cast<uint8_t>(ruler[0]), 0xC3);
  EXPECT_EQ(static_cast<uint8_t>(ruler[1]), 0xF9);
  for (int col = 10; col <= 70; col += 10) EXPECT_EQ(ruler[col - 1], '0' + col / 10) << "column " << col;
  for (int col = 5; col <= 75; col += 10) EXPECT_EQ(static_cast<uint8_t>(ruler[col - 1]), 0xB3) << "column " << col;
  EXPECT_EQ(static_cast<uint8_t>(ruler[79]), 0xB4);
  EXPECT_EQ(ScreenCell(1, 5).attr, 0x4F);
}

TEST_F(EditorDisplayTest, RefreshDrawsOnlyWhatChanged) {
  SetTextColours(15, 1);
  SetLines({"hello world", "second"});
  RefreshText();
  EXPECT_EQ(RowText(6).substr(0, 12), "hello world ");
  EXPECT_EQ(RowText(7).substr(0, 7), "second ");

  // Marks in cells that must not be redrawn.
  ScreenCell(1, 6).ch = '#';
  ScreenCell(1, 7).ch = '#';
  // Old and new text agree in the first five characters, so drawing may start at column 6 and the
  // mark in column 1 survives.
  LineRecord(1).text = "hello, world";  // one character typed in the middle
  RefreshText();
  EXPECT_EQ(RowText(6).substr(0, 13), "#ello, world ");
  EXPECT_EQ(RowText(7).substr(0, 7), "#econd ") << "an unchanged line is not drawn";

  ScreenCell(79, 6).ch = '*';
  LineRecord(1).text = "hello, worl";  // the last character deleted
  RefreshText();
  EXPECT_EQ(RowText(6).substr(0, 13), "#ello, worl  ");
  EXPECT_EQ(ScreenCell(79, 6).ch, ' ') << "cleared to the end of the line";
}

TEST_F(EditorDisplayTest, RefreshPlacesTheCursorAndShowsControlCharacters) {
  SetLines({"a\x01" "b"});
  g_editor.cursorLine = 1;
  g_editor.cursorColumn = 3;
  RefreshText();
  EXPECT_EQ(RowText(6).substr(0, 3), "aAb");
  EXPECT_EQ(ConsoleWhereX(), 3);
  EXPECT_EQ(ConsoleWhereY(), 6);
}

TEST_F(EditorDisplayTest, RedrawKeepsHeaderRows) {
  ScreenCell(1, 4).ch = 'H';
  // Row 4 lies above clearTop, so the redraw must leave its H alone.
  g_consoleOutput.clearTop = 5;
  SetLines({"text"});
  RedrawEditor();
  EXPECT_EQ(ScreenCell(1, 4).ch, 'H');
  EXPECT_EQ(RowText(6).substr(0, 5), "text ");
  EXPECT_EQ(RowText(25).substr(0, 11), "Max Lines :");
}

TEST_F(EditorDisplayTest, ClearStatusOnceClearsAndUnhooks) {
  ShowStatus("No match found");
  g_editor.afterKeyHook = ClearStatusOnce;
  ConsoleGotoXY(3, 9);
  // Called directly, as after a key. The hook replaces itself with NoEditorHook, so a message is
  // cleared once and later keys leave the status line alone.
  g_editor.afterKeyHook();
  EXPECT_EQ(RowText(25).substr(0, 14), std::string(14, ' '));
  EXPECT_EQ(g_editor.afterKeyHook, NoEditorHook);
  EXPECT_EQ(ConsoleWhereX(), 3);
  EXPECT_EQ(ConsoleWhereY(), 9);
}

}  // namespace
