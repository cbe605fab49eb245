// The editor's console output: text written at the cursor in the current
// console colours straight into screen memory, the way the runtime's text
// output and the ANSI driver put it on a PC screen. It understands only what
// the editor itself emits: CR, LF, backspace, bell, cursor right (ESC [ n C),
// reverse video on (ESC [ 7 m) and off again (any other ESC [ n m). The
// terminal back end shows screen memory like every other screen.
// The cursor is the screen's hardware cursor (Cursor()); coordinates are 1-based.
#pragma once
#include <cstdint>
#include <string>

struct ConsoleOutputState {
  uint8_t attribute = 0x1F;  // background * 16 + foreground, bit 7 blink
  bool reverse = false;
  int clearTop = 1;          // first row the clear-screen clears
  std::string pendingEscape; // an escape sequence split across writes
};
extern ConsoleOutputState g_consoleOutput;

void ConsoleTextColour(int fg);     // 0..15, 128 + n for blinking
void ConsoleTextBackground(int bg); // 0..7
uint8_t ConsoleAttribute();         // the attribute a written character gets
void ConsoleGotoXY(int x, int y);
int ConsoleWhereX();
int ConsoleWhereY();
void ConsoleWrite(const std::string& text);
void ConsoleWriteChar(uint8_t c);
void ConsoleClearScreen();          // rows clearTop..25, cursor to (1, clearTop)
void ConsoleClearToEndOfLine();
