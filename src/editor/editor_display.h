// The editor's screen: texts with a centring mark and inline colour codes,
// control characters held in the text, the status line (row 25), the ruler
// (row 5) and the redraw of the text window, which writes only what changed
// since the last redraw (ShadowLines). Everything goes through the console
// output (console_output.h). InitEditorDisplay runs once at start-up.
#pragma once
#include <cstdint>
#include <string>

struct EditorDisplayState {
  bool colourMode = false;      // acts on centring marks and colour codes
  char currentColourDigit = '0';
  int foreground = 15, background = 1;
  int rowOffset = 0;
  int savedColumn = 1, savedRow = 1;
  std::string pauseMarker = "[PAUSE]";
};
extern EditorDisplayState g_editorDisplay;

void InitEditorDisplay();
void EmitText(const std::string& text);
void EmitNewLine();
void EmitLine(const std::string& text);
void ShowControlChar(uint8_t c);
void SetTextColours(int fg, int bg);
void SetColourCode(char digit);
int CursorColumn();
int CursorRow();
void EditorGotoXY(int x, int y);
void PutEditorText(const std::string& text, int column, int row, uint8_t attribute);
void ShowStatus(const std::string& text);
void ShowStatusKeepCursor(const std::string& text);
void ShowModeStatus();
void DrawRulerAndMode();
void RefreshText();
void RedrawEditor();
void SaveCursor();
void RestoreCursor();
void ClearStatusOnce();
int32_t SecondsSinceMidnight();
