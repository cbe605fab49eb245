// Screen memory: 80 x ScreenRows cells of (CP437 character, attribute), the
// way the program wrote into the adapter's memory, plus the off-screen views.
// The terminal back end shows `Screen()`; nothing else talks to the terminal.
#pragma once
#include <cstdint>

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  // A letter CP437 cannot hold (a message in another character set): its
  // code point, one column wide, in the Basic Multilingual Plane; 0 when ch
  // is the character. ch then holds the stand-in that shows wherever the
  // letter itself cannot (a CP437 or ASCII terminal, a printed page).
  // Whatever writes a character alone writes a CP437 one: SetChar.
  uint16_t wide = 0;
  void SetChar(uint8_t c) {
    ch = c;
    wide = 0;
  }
  bool operator==(const Cell&) const = default;
};

constexpr int kScreenColumns = 80;
extern int ScreenRows;  // 25

// The visible screen, row-major, 80 x ScreenRows.
Cell* Screen();
inline Cell& ScreenCell(int x, int y) { return Screen()[(y - 1) * kScreenColumns + (x - 1)]; }

// Where the writing operations store: the screen or a view.
struct WriteTarget {
  Cell* cells;
  int rows;
};
WriteTarget CurrentTarget();
void SetTarget(Cell* cells, int rows);  // used by SelectView / SelectScreen

// The hardware cursor the terminal shows.
struct CursorState {
  int x = 1, y = 1;
  bool visible = false;
  bool insertShape = true;  // insert shape (underline) or overwrite shape (block)
};
CursorState& Cursor();
