#include "screen/screen_memory.h"

#include <array>

int ScreenRows = 25;

namespace {
// The visible screen never changes size: the terminal shows 80 x 25 whatever
// its own size, so a fixed array is enough.
constexpr int kScreenRowsMax = 25;
std::array<Cell, kScreenColumns * kScreenRowsMax> g_screenCells{};
WriteTarget g_target{nullptr, 0};
CursorState g_cursor;
}  // namespace

Cell* Screen() { return g_screenCells.data(); }

WriteTarget CurrentTarget() {
  if (g_target.cells == nullptr) return WriteTarget{Screen(), ScreenRows};
  return g_target;
}

void SetTarget(Cell* cells, int rows) {
  if (cells == nullptr || cells == Screen()) {
    g_target = WriteTarget{nullptr, 0};  // follow the screen
  } else {
    g_target = WriteTarget{cells, rows};
  }
}

CursorState& Cursor() { return g_cursor; }
