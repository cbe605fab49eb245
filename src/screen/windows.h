// Window, box, screen-slot, view and cursor services that every command
// calls. Windows nest: each keeps what lay under it and CloseWindow puts back
// what lay under the one opened last.
#pragma once
#include <cstdint>
#include <string>

extern uint8_t ShadowAttr;  // attribute of window shadows
// When set, windows cast a shadow (two columns right, one row below) in
// ShadowAttr; CloseWindow puts back what the shadow covered as well.
extern bool WindowShadows;

void InitScreenServices();
void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void CloseWindow();
int OpenWindowCount();
void FillArea(int x1, int y1, int x2, int y2, int fg, int bg, uint8_t ch);
// One-row framed box with the text from column x of row y; waits for one key
// (read), removes the box.
void MessageBox(int x, int y, int fg, int bg, int style, const std::string& text);
void QuestionBox(int x, int y, int fg, int bg, int style, const std::string& text, uint8_t& answer);

// Whole-screen slots: 2, 3 and 4 for the commands, 5 for the about box.
void SaveScreen(int slot);
void RestoreScreen(int slot);
void DropScreen(int slot);

// Off-screen views of 80 columns.
void PrepareView(int view, int rows);
void SelectView(int view);
void SelectScreen();
void ShowView(int view, int x1, int firstRow, int x2, int lastRow, int targetX, int targetY);
void GotoXY(int x, int y);

void PutCursor(int x, int y);
void GetCursor(int& x, int& y, int& top, int& bottom);
void SetCursorShape(int top, int bottom);
void InsertCursor();
void OverwriteCursor();
void HideCursor();
void RefreshStep();  // hides the cursor
void CursorOn();
void FinishScreen();  // the last exit step: the terminal is restored
bool DesqviewPresent();
bool FileFound(const std::string& dosPath);

// One-line input: kind 'T' text or 'N' number; empty text afterwards means
// nothing entered or ESC.
void InputField(std::string& text, int shownWidth, int maxLength, int x, int y, char kind, uint8_t fill);
