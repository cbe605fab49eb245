/*
 * Draws the editor's status line, ruler and text window, and writes strings that carry a centring
 * mark and colour codes. RefreshText compares the visible lines with ShadowLines, the record of
 * what is already on screen, writes the differences and then updates that record. Rows are editor
 * rows: EditorGotoXY adds rowOffset and CursorRow takes it off again, so the two must stay in
 * step.
 */
#include "editor/editor_display.h"

#include "editor/console_output.h"
#include "editor/editor_buffer.h"
#include "platform/dos_time.h"
#include "screen/screen_memory.h"
#include "screen/text_helpers.h"

EditorDisplayState g_editorDisplay;

namespace {

struct ColourPair {
  int fg, bg;
};

// A character outside 0 to 7 gets the same colours as 0.
ColourPair ColourForDigit(char digit) {
  switch (digit) {
    case '0': return {7, 0};
    case '1': return {11, 0};
    case '2': return {14, 0};
    case '3': return {5, 0};
    case '4': return {15, 1};
    case '5': return {2, 0};
    case '6': return {140, 0};
    case '7': return {9, 0};
    default: return {7, 0};
  }
}

void GotoUnlessThere(int x, int y) {
  if (CursorColumn() != x || CursorRow() != y) EditorGotoXY(x, y);
}

}  // namespace

void InitEditorDisplay() {
  g_editorDisplay.rowOffset = 0;
  g_editorDisplay.pauseMarker = "[PAUSE]";
}

void EmitText(const std::string& text) {
  std::string s = text;
  const bool colour = g_editorDisplay.colourMode;
  if (colour && !s.empty() && s[0] == '\x02') {
    s.erase(0, 1);
    // The escape sequence moves right from the current column, so the text is centred only when
    // the cursor starts in column 1. A shown width of 20 gives n = 30 and starts in column 31;
    // from width 80 up there is no move.
    int n = 40 - ShownWidth(s) / 2;
    if (n > 0) ConsoleWrite("\x1b[" + LongToDecimal(n) + "C");
  }
  if (!colour) {
    ConsoleWrite(s);
    return;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\x03') {
      // A colour code without its digit at the very end is simply dropped.
      if (i + 1 < s.size()) SetColourCode(s[i + 1]);
      // Steps over the digit; the loop's own increment then passes the code byte.
      ++i;
      continue;
    }
    ConsoleWriteChar(static_cast<uint8_t>(s[i]));
  }
}

void EmitNewLine() { EmitText("\r\n"); }

void EmitLine(const std::string& text) {
  EmitText(text);
  EmitNewLine();
}

void ShowControlChar(uint8_t c) {
  EmitText("\x1b[7m");
  // Adding 64 turns byte 1 into A and byte 26 into Z, so a control character takes one column.
  ConsoleWriteChar(static_cast<uint8_t>(c + 64));
  EmitText("\x1b[87m");
}

void SetTextColours(int fg, int bg) {
  g_editorDisplay.foreground = fg;
  g_editorDisplay.background = bg;
  ConsoleTextColour(fg);
  ConsoleTextBackground(bg);
}

void SetColourCode(char digit) {
  if (g_editor.colourCodesDisabled) return;
  // Remembered even when colour mode is off, so RefreshText finds the digit already set and does
  // not ask again.
  g_editorDisplay.currentColourDigit = digit;
  ColourPair c = ColourForDigit(digit);
  if (g_editorDisplay.colourMode) SetTextColours(c.fg, c.bg);
}

int CursorColumn() { return ConsoleWhereX(); }
int CursorRow() { return ConsoleWhereY() - g_editorDisplay.rowOffset; }
void EditorGotoXY(int x, int y) { ConsoleGotoXY(x, y + g_editorDisplay.rowOffset); }

void PutEditorText(const std::string& text, int column, int row, uint8_t attribute) {
  int y = row + g_editorDisplay.rowOffset;
  if (y < 1 || y > ScreenRows) return;
  // Writes cells directly and clips at both sides, leaving column 80 untouched. HELLO at column -2
  // shows only LO, in columns 1 and 2.
  for (int i = column; i < 80 && i - column + 1 <= static_cast<int>(text.size()); ++i) {
    if (i < 1) continue;
    Cell& cell = ScreenCell(i, y);
    cell.SetChar(static_cast<uint8_t>(text[i - column]));
    cell.attr = attribute;
  }
}

// Leaves the cursor on the status row and the colours at 15 on 1; ShowStatusKeepCursor also puts
// the cursor back.
void ShowStatus(const std::string& text) {
  EditorGotoXY(1, g_editor.statusRow);
  SetTextColours(14, 4);
  ConsoleClearToEndOfLine();
  EmitText(text);
  SetTextColours(15, 1);
}

void ShowStatusKeepCursor(const std::string& text) {
  int x = CursorColumn(), y = CursorRow();
  ShowStatus(text);
  EditorGotoXY(x, y);
}

void ShowModeStatus() {
  std::string text = "Max Lines : " + LongToDecimal(g_editor.capacity) + "  " +
                     (g_editor.insertMode ? "Insert Mode" : "Overwrite Mode");
  Cursor().insertShape = g_editor.insertMode != 0;
  ShowStatus(text);
}

void DrawRulerAndMode() {
  ShowModeStatus();
  if (g_editor.rulerMode == 0 || g_editor.rulerMode == 2) {
    SetTextColours(15, 4);
    EditorGotoXY(1, 5);
    std::string ruler(1, '\xC3');
    for (int i = 2; i <= g_editor.wrapWidth; ++i) {
      // Tens are tested before fives because every multiple of 10 is also one of 5. Column 70
      // shows 7, column 75 a bar.
      if (i % 10 == 0)
        ruler.push_back(static_cast<char>('0' + (i / 10) % 10));
      else if (i % 5 == 0)
        ruler.push_back('\xB3');
      else
        ruler.push_back('\xF9');
    }
    EmitText(ruler);
    EmitLine(std::string(1, '\xB4'));
  }
  SetTextColours(15, 1);
}

void RefreshText() {
  EditorState& e = g_editor;
  for (int n = e.topLine; n <= e.bottomLine && n <= e.capacity; ++n) {
    int k = n - e.topLine + 1;
    if (k < 1 || k > kShadowLineCount) break;
    int r = n + e.firstTextRow - e.topLine;
    EditorLine& line = LineRecord(n);
    EditorLine& shadow = ShadowLines[k];
    if (line.text == shadow.text) continue;
    int length = static_cast<int>(line.text.size());
    int shadowLength = static_cast<int>(shadow.text.size());
    for (int pos = FirstDifference(shadow, line); pos <= length; ++pos) {
      if (pos > kScreenColumns) break;  // a line of 81 characters: the screen has 80 columns
      uint8_t ch = static_cast<uint8_t>(line.text[pos - 1]);
      if (shadowLength >= pos && static_cast<uint8_t>(shadow.text[pos - 1]) == ch) continue;
      GotoUnlessThere(pos, r);
      if (ch < 32)
        ShowControlChar(ch);
      else
        ConsoleWriteChar(ch);
    }
    // The old text was longer, so its tail is still on screen and must be cleared.
    if (shadowLength > length && length + 1 <= kScreenColumns) {
      GotoUnlessThere(length + 1, r);
      ConsoleClearToEndOfLine();
    }
    shadow.text = line.text;
    shadow.breakFlag = line.breakFlag;
  }
  if (g_editorDisplay.currentColourDigit != e.textColourDigit) SetColourCode(e.textColourDigit);
  int x = e.cursorColumn < 1 ? 1 : (e.cursorColumn > kScreenColumns ? kScreenColumns : e.cursorColumn);
  GotoUnlessThere(x, e.cursorLine + e.firstTextRow - e.topLine);
}

void RedrawEditor() {
  SetColourCode('0');
  // The shadows must be emptied along with the screen, or RefreshText would take unchanged lines
  // as already drawn and leave them blank.
  for (auto& shadow : ShadowLines) ClearLine(shadow);
  ConsoleClearScreen();
  DrawRulerAndMode();
  RefreshText();
}

void SaveCursor() {
  g_editorDisplay.savedColumn = CursorColumn();
  g_editorDisplay.savedRow = CursorRow();
}

void RestoreCursor() { EditorGotoXY(g_editorDisplay.savedColumn, g_editorDisplay.savedRow); }

void ClearStatusOnce() {
  SaveCursor();
  ShowStatus("");
  // Unhooks itself, so the status line is cleared after one key only.
  g_editor.afterKeyHook = NoEditorHook;
  RestoreCursor();
}

int32_t SecondsSinceMidnight() { return SecondsSinceMidnightNow(); }
