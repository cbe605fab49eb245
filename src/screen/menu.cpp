// The pull-down menu.
//
// The six display settings, in the order the callers pass them:
//   1  frame style of the drop-down boxes (1: single line)
//   2  hot letters: 1 lets the first letter of an item choose it at once
//   3  wrap: 1 lets Left/Right and Up/Down run round from one end to the other
//   4  background colour of the bar and the boxes; their text is black on it
//      (7: black on light grey)
//   5  highlight: 1 shows the highlighted title and item white on red, 0 in
//      the reverse of the menu colours
//   6  shadow: 1 gives the drop-down box a shadow in ShadowAttr, 0 none
// The standard values 1, 1, 1, 7, 1, 0 thus give a light grey bar and single
// framed boxes without shadow, with a white on red highlight.
//
// The menu draws on the screen whatever the write target is, keeps a copy of
// the screen from its start and redraws itself over that copy after every
// key, so a key hook may open and close windows of its own while the menu is
// open. The copy is put back before RunMenu returns.
#include "platform/ascii_case.h"
#include "screen/menu.h"

#include <algorithm>
#include <vector>

#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

MenuKeyHook g_menuKeyHook = nullptr;

namespace {

struct MenuSettings {
  int frameStyle = 1;
  int hotLetters = 1;
  int wrap = 1;
  int background = 7;
  int redHighlight = 1;
  int shadow = 0;
};
MenuSettings g_settings;

struct PullDown {
  std::string title;
  std::vector<std::string> items;
  int titleX = 1;  // column of the title's first cell (a blank)
};

std::vector<PullDown> ParseDefinition(const MenuDefinition& def) {
  std::vector<PullDown> menus;
  for (const std::string& entry : def) {
    if (entry == "\\\\") break;
    if (entry.empty()) continue;
    if (entry[0] == '\\') {
      menus.push_back(PullDown{entry.substr(1), {}, 1});
    } else if (!menus.empty()) {
      menus.back().items.push_back(entry);
    }
  }
  int x = 2;
  for (PullDown& m : menus) {
    m.titleX = x;
    x += static_cast<int>(m.title.size()) + 3;
  }
  return menus;
}

uint8_t NormalAttr() { return MakeAttribute(0, g_settings.background & 7); }
uint8_t HighlightAttr() {
  if (g_settings.redHighlight) return MakeAttribute(15, 4);
  return MakeAttribute(g_settings.background & 15, 0);
}

int BoxWidth(const PullDown& m) {
  size_t w = 0;
  for (const std::string& s : m.items) w = std::max(w, s.size());
  return static_cast<int>(std::min<size_t>(w, kScreenColumns - 2));
}

// Where a menu's drop-down box stands: the frame's corners and the number
// of item rows (0: no box).
struct BoxPlace {
  int x1 = 1, y1 = 2, x2 = 1, y2 = 2, rows = 0;
};

BoxPlace PlaceOf(const PullDown& m) {
  BoxPlace p;
  const int width = BoxWidth(m);
  p.x1 = std::max(std::min(m.titleX, kScreenColumns - width - 1), 1);
  p.x2 = p.x1 + width + 1;
  p.rows = std::min(static_cast<int>(m.items.size()), ScreenRows - 3);
  p.y2 = p.y1 + p.rows + 1;
  return p;
}

void Draw(const std::vector<PullDown>& menus, int menu, int item) {
  const uint8_t normal = NormalAttr();
  const uint8_t high = HighlightAttr();
  PutAttrText(1, 1, normal, std::string(kScreenColumns, ' '));
  for (size_t i = 0; i < menus.size(); ++i) {
    const PullDown& m = menus[i];
    if (m.titleX > kScreenColumns) break;
    std::string t = " " + m.title + " ";
    t.resize(std::min<size_t>(t.size(), static_cast<size_t>(kScreenColumns - m.titleX + 1)));
    PutAttrText(m.titleX, 1, static_cast<int>(i) + 1 == menu ? high : normal, t);
  }

  const PullDown& m = menus[static_cast<size_t>(menu - 1)];
  const int width = BoxWidth(m);
  const auto [x1, y1, x2, y2, rows] = PlaceOf(m);
  if (rows == 0) return;
  DrawFrame(x1, y1, x2, y2, 0, g_settings.background & 7, g_settings.frameStyle);
  for (int i = 0; i < rows; ++i) {
    std::string s = m.items[static_cast<size_t>(i)];
    s.resize(static_cast<size_t>(width), ' ');
    PutAttrText(x1 + 1, y1 + 1 + i, i + 1 == item ? high : normal, s);
  }
  if (g_settings.shadow) {
    if (x2 + 1 <= kScreenColumns)
      for (int y = y1 + 1; y <= std::min(y2 + 1, ScreenRows); ++y) PutAttrOnly(x2 + 1, y, ShadowAttr, 1);
    if (y2 + 1 <= ScreenRows) PutAttrOnly(x1 + 1, y2 + 1, ShadowAttr, std::min(x2 + 1, kScreenColumns) - x1);
  }
}

// The first letter of an item, ignoring leading blanks, upper-cased.
char HotLetter(const std::string& s) {
  for (char c : s) {
    if (c == ' ') continue;
    return UpperCaseAscii(c);
  }
  return 0;
}

// A click on the bar opens the menu whose title it hit; a click on an item
// of the open box chooses it. Returns false for a click anywhere else.
bool Clicked(const std::vector<PullDown>& menus, ClickAt at, int& menu, int& item, bool& chosen) {
  if (at.row == 1) {
    for (size_t i = 0; i < menus.size(); ++i) {
      const int x = menus[i].titleX;
      if (at.column >= x && at.column < x + static_cast<int>(menus[i].title.size()) + 2) {
        menu = static_cast<int>(i) + 1;
        item = menus[i].items.empty() ? 0 : 1;
        return true;
      }
    }
    return false;
  }
  const BoxPlace p = PlaceOf(menus[static_cast<size_t>(menu - 1)]);
  if (at.column <= p.x1 || at.column >= p.x2 || at.row <= p.y1 || at.row > p.y1 + p.rows) return false;
  item = at.row - p.y1;
  chosen = true;
  return true;
}

int Step(int value, int delta, int count, bool wrap) {
  if (count < 1) return 0;
  value += delta;
  if (value < 1) return wrap ? count : 1;
  if (value > count) return wrap ? 1 : count;
  return value;
}

}  // namespace

void SetMenuSettings(int a, int b, int c, int d, int e, int f) {
  g_settings = MenuSettings{a, b, c, d, e, f};
}

void RunMenu(const MenuDefinition& def, uint8_t& menu, uint8_t& item) {
  const std::vector<PullDown> menus = ParseDefinition(def);
  if (menus.empty()) {
    menu = 0;
    item = 0;
    return;
  }
  const int count = static_cast<int>(menus.size());
  int m = menu >= 1 && menu <= count ? menu : 1;
  int it = menu >= 1 && menu <= count ? item : 1;
  auto itemCount = [&](int mm) {
    return std::min(static_cast<int>(menus[static_cast<size_t>(mm - 1)].items.size()), ScreenRows - 3);
  };
  auto firstItem = [&](int mm) { return itemCount(mm) > 0 ? 1 : 0; };
  if (it < 1 || it > itemCount(m)) it = firstItem(m);

  const WriteTarget savedTarget = CurrentTarget();
  const CursorState savedCursor = Cursor();
  SetTarget(Screen(), ScreenRows);
  const std::vector<Cell> under(Screen(), Screen() + kScreenColumns * ScreenRows);
  auto putBack = [&] { std::copy(under.begin(), under.end(), Screen()); };
  const bool wrap = g_settings.wrap != 0;

  bool chosen = false;
  for (;;) {
    menu = static_cast<uint8_t>(m);
    item = static_cast<uint8_t>(it);
    putBack();
    Draw(menus, m, it);
    HideCursor();
    ClickAt at;
    const KeyCode key = ReadKeyOrClick(at);
    if (key == kKeyClick) {
      if (Clicked(menus, at, m, it, chosen) && chosen) break;
      continue;
    }
    if (g_menuKeyHook) {
      g_menuKeyHook(key);
      SetTarget(Screen(), ScreenRows);
    }
    if (key == kKeyEsc) break;
    if (key == kKeyEnter && it >= 1) {
      chosen = true;
      break;
    }
    switch (key) {
      case kKeyLeft:
        m = Step(m, -1, count, wrap);
        it = firstItem(m);
        break;
      case kKeyRight:
        m = Step(m, 1, count, wrap);
        it = firstItem(m);
        break;
      case kKeyUp:
      case kKeyWheelUp:
        it = Step(it, -1, itemCount(m), wrap);
        break;
      case kKeyDown:
      case kKeyWheelDown:
        it = Step(it, 1, itemCount(m), wrap);
        break;
      case kKeyHome:
      case kKeyPgUp:
        it = firstItem(m);
        break;
      case kKeyEnd:
      case kKeyPgDn:
        it = itemCount(m);
        break;
      default:
        if (g_settings.hotLetters && key >= kKeySpace && key < kKeyRubout) {
          const char want = static_cast<char>(UpperCaseAscii(key));
          const auto& items = menus[static_cast<size_t>(m - 1)].items;
          for (int i = 0; i < itemCount(m); ++i) {
            if (HotLetter(items[static_cast<size_t>(i)]) == want) {
              it = i + 1;
              chosen = true;
              break;
            }
          }
        }
        break;
    }
    if (chosen) break;
  }

  putBack();
  SetTarget(savedTarget.cells, savedTarget.rows);
  Cursor() = savedCursor;
  if (chosen) {
    menu = static_cast<uint8_t>(m);
    item = static_cast<uint8_t>(it);
  } else {
    menu = 0;
    item = 0;
  }
}
