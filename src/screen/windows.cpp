// Windows, boxes, screen slots, views and the cursor.
//
// Windows save the cells of the write target they were opened on (the screen
// or a view) and put them back on close. The target is remembered by identity
// (screen or view number), not by pointer, because the reader prepares view 9
// again for every message while windows opened on the old view are still on
// the stack.
#include "screen/windows.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/dir_search.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"

uint8_t ShadowAttr = 0x08;  // dark grey on black
bool WindowShadows = false;

namespace {

constexpr int kMaxViews = 256;
// The reader opens windows for every message it renders and never closes
// them; beyond this depth the oldest saved windows are forgotten so that a
// long session does not grow without bound.
constexpr size_t kMaxOpenWindows = 256;

struct View {
  std::vector<Cell> cells;
  int rows = 0;
  int posX = 1, posY = 1;  // GotoXY position inside the view
};

struct SavedWindow {
  int view = 0;  // 0: the screen; otherwise the view the window was drawn into
  int x1 = 1, y1 = 1, x2 = 0, y2 = 0;  // clipped to the target; empty when x2 < x1
  std::vector<Cell> under;
};

std::array<std::unique_ptr<View>, kMaxViews> g_views;
std::vector<SavedWindow> g_windows;
std::array<std::vector<Cell>, 10> g_slots;

// The view that is the current write target, or 0 for the screen (also when
// someone else pointed the writer at a buffer of its own).
int TargetView() {
  const WriteTarget t = CurrentTarget();
  for (int n = 1; n < kMaxViews; ++n) {
    if (g_views[n] && !g_views[n]->cells.empty() && g_views[n]->cells.data() == t.cells) return n;
  }
  return 0;
}

// Cells and rows of a target by identity; null when the view is gone.
Cell* TargetCells(int view, int& rows) {
  if (view == 0) {
    rows = ScreenRows;
    return Screen();
  }
  if (view < 0 || view >= kMaxViews || !g_views[view]) return nullptr;
  rows = g_views[view]->rows;
  return g_views[view]->cells.data();
}

View* FindView(int view) {
  if (view < 1 || view >= kMaxViews) return nullptr;
  return g_views[view].get();
}

void SaveRect(SavedWindow& w) {
  int rows = 0;
  Cell* cells = TargetCells(w.view, rows);
  if (!cells || w.x2 < w.x1 || w.y2 < w.y1) return;
  w.under.reserve(static_cast<size_t>((w.x2 - w.x1 + 1) * (w.y2 - w.y1 + 1)));
  for (int y = w.y1; y <= w.y2; ++y)
    for (int x = w.x1; x <= w.x2; ++x) w.under.push_back(cells[(y - 1) * kScreenColumns + (x - 1)]);
}

void RestoreRect(const SavedWindow& w) {
  int rows = 0;
  Cell* cells = TargetCells(w.view, rows);
  if (!cells || w.under.empty() || w.y2 > rows) return;
  size_t i = 0;
  for (int y = w.y1; y <= w.y2; ++y)
    for (int x = w.x1; x <= w.x2; ++x) cells[(y - 1) * kScreenColumns + (x - 1)] = w.under[i++];
}

// The one-row boxes: the frame sits one column and one row around the text.
void DrawBox(int x, int y, int fg, int bg, int style, const std::string& text) {
  std::string shown = text;
  if (x >= 1 && x <= kScreenColumns) shown = shown.substr(0, static_cast<size_t>(kScreenColumns - x + 1));
  OpenWindow(x - 1, y - 1, x + static_cast<int>(shown.size()), y + 1, fg, bg, style);
  if (x >= 1 && x <= kScreenColumns && y >= 1 && y <= CurrentTarget().rows)
    PutAttrText(x, y, MakeAttribute(fg, bg), shown);
}

}  // namespace

void InitScreenServices() {
  g_windows.clear();
  for (auto& s : g_slots) s.clear();
  for (auto& v : g_views) v.reset();
  SetTarget(Screen(), ScreenRows);
}

void OpenWindow(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  SavedWindow w;
  w.view = TargetView();
  int rows = 0;
  Cell* cells = TargetCells(w.view, rows);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // The window as drawn, clipped to the target.
  const int left = std::max(x1, 1), top = std::max(y1, 1);
  const int right = std::min(x2, kScreenColumns), bottom = std::min(y2, rows);
  // What is saved: the window and, with shadows on, the two columns to its
  // right and the row below it that the shadow darkens.
  const int shadowX = WindowShadows ? 2 : 0, shadowY = WindowShadows ? 1 : 0;
  w.x1 = left;
  w.y1 = top;
  w.x2 = std::min(x2 + shadowX, kScreenColumns);
  w.y2 = std::min(y2 + shadowY, rows);
  SaveRect(w);
  if (g_windows.size() >= kMaxOpenWindows) g_windows.erase(g_windows.begin());
  g_windows.push_back(std::move(w));
  if (right < left || bottom < top) return;
  if (right > left && bottom > top) {
    // A window reaching past an edge is framed where it is visible.
    DrawFilledFrame(left, top, right, bottom, fg, bg, style);
  } else {
    // A one-row or one-column window has no room for a frame: it is cleared.
    BlankArea(left, top, right, bottom, fg, bg);
  }
  if (!WindowShadows || cells == nullptr) return;
  // The shadow keeps the characters under it and takes the shadow attribute.
  auto darken = [&](int x, int y) {
    if (x >= 1 && x <= kScreenColumns && y >= 1 && y <= rows) cells[(y - 1) * kScreenColumns + (x - 1)].attr = ShadowAttr;
  };
  for (int y = y1 + 1; y <= y2 + 1; ++y) {
    darken(x2 + 1, y);
    darken(x2 + 2, y);
  }
  for (int x = x1 + 2; x <= x2; ++x) darken(x, y2 + 1);
}

void CloseWindow() {
  if (g_windows.empty()) return;
  RestoreRect(g_windows.back());
  g_windows.pop_back();
}

int OpenWindowCount() { return static_cast<int>(g_windows.size()); }

void FillArea(int x1, int y1, int x2, int y2, int fg, int bg, uint8_t ch) {
  const int rows = CurrentTarget().rows;
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, kScreenColumns);
  y2 = std::min(y2, rows);
  if (x2 < x1 || y2 < y1) return;
  const std::string line(static_cast<size_t>(x2 - x1 + 1), static_cast<char>(ch));
  const uint8_t attr = MakeAttribute(fg, bg);
  for (int y = y1; y <= y2; ++y) PutAttrText(x1, y, attr, line);
}

void MessageBox(int x, int y, int fg, int bg, int style, const std::string& text) {
  DrawBox(x, y, fg, bg, style, text);
  ReadKey();
  CloseWindow();
}

void QuestionBox(int x, int y, int fg, int bg, int style, const std::string& text, uint8_t& answer) {
  DrawBox(x, y, fg, bg, style, text);
  answer = ReadKey();
  CloseWindow();
}

void SaveScreen(int slot) {
  if (slot < 0 || slot >= static_cast<int>(g_slots.size())) return;
  const size_t n = static_cast<size_t>(kScreenColumns * ScreenRows);
  g_slots[slot].assign(Screen(), Screen() + n);
}

void RestoreScreen(int slot) {
  if (slot < 0 || slot >= static_cast<int>(g_slots.size()) || g_slots[slot].empty()) return;
  const size_t n = std::min(g_slots[slot].size(), static_cast<size_t>(kScreenColumns * ScreenRows));
  std::copy_n(g_slots[slot].begin(), n, Screen());
}

void DropScreen(int slot) {
  if (slot < 0 || slot >= static_cast<int>(g_slots.size())) return;
  std::vector<Cell>().swap(g_slots[slot]);
}

void PrepareView(int view, int rows) {
  if (view < 1 || view >= kMaxViews || rows < 1) return;
  auto& v = g_views[view];
  const bool selected = v && !v->cells.empty() && CurrentTarget().cells == v->cells.data();
  if (!v) v = std::make_unique<View>();
  v->rows = rows;
  v->cells.assign(static_cast<size_t>(kScreenColumns * rows), Cell{' ', 0x07});
  v->posX = v->posY = 1;
  if (selected) SetTarget(v->cells.data(), v->rows);
}

void SelectView(int view) {
  View* v = FindView(view);
  if (!v) return;
  SetTarget(v->cells.data(), v->rows);
}

void SelectScreen() { SetTarget(Screen(), ScreenRows); }

void ShowView(int view, int x1, int firstRow, int x2, int lastRow, int targetX, int targetY) {
  View* v = FindView(view);
  if (!v) return;
  x1 = std::max(x1, 1);
  x2 = std::min(x2, kScreenColumns);
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, v->rows);
  Cell* screen = Screen();
  for (int r = firstRow; r <= lastRow; ++r) {
    const int sy = targetY + (r - firstRow);
    if (sy < 1 || sy > ScreenRows) continue;
    for (int c = x1; c <= x2; ++c) {
      const int sx = targetX + (c - x1);
      if (sx < 1 || sx > kScreenColumns) continue;
      screen[(sy - 1) * kScreenColumns + (sx - 1)] = v->cells[(r - 1) * kScreenColumns + (c - 1)];
    }
  }
}

void GotoXY(int x, int y) {
  if (View* v = FindView(TargetView())) {
    v->posX = x;
    v->posY = y;
    return;
  }
  PutCursor(x, y);
}

void PutCursor(int x, int y) {
  Cursor().x = std::clamp(x, 1, kScreenColumns);
  Cursor().y = std::clamp(y, 1, ScreenRows);
}

// Shapes as scan lines of a character cell of eight lines, the way the BIOS
// described them: underline 6-7, block 0-7, and bit 5 of the top line hides.
void GetCursor(int& x, int& y, int& top, int& bottom) {
  const CursorState& c = Cursor();
  x = c.x;
  y = c.y;
  if (!c.visible) {
    top = 0x20;
    bottom = 0;
  } else if (c.insertShape) {
    top = 6;
    bottom = 7;
  } else {
    top = 0;
    bottom = 7;
  }
}

void SetCursorShape(int top, int bottom) {
  CursorState& c = Cursor();
  if (top & 0x20) {
    c.visible = false;
    return;
  }
  c.visible = true;
  c.insertShape = bottom - top < 3;
}

void InsertCursor() { SetCursorShape(6, 7); }
void OverwriteCursor() { SetCursorShape(0, 7); }
void HideCursor() { Cursor().visible = false; }
void RefreshStep() { HideCursor(); }
void CursorOn() { Cursor().visible = true; }
void FinishScreen() { StopDisplay(); }
bool DesqviewPresent() { return false; }
bool FileFound(const std::string& dosPath) { return FileExistsDos(dosPath); }

