// The pull-down menu over a menu definition of up to 60 entries: an entry
// "\Title" starts a menu, the following entries are its items, "\\" ends.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "screen/keyboard.h"

using MenuDefinition = std::array<std::string, 60>;
using MenuKeyHook = void (*)(KeyCode key);

extern MenuKeyHook g_menuKeyHook;
// The six display settings callers set before each run (1, 1, 1, 7, 1, 0).
void SetMenuSettings(int a, int b, int c, int d, int e, int f);
// Shows the bar on row 1 with (menu, item) highlighted and its menu dropped
// down; returns the choice in menu/item, menu 0 after ESC. The hook sees
// every key while the menu is open (it runs before the menu acts on it).
// menu = 0 on entry starts on the first menu. While the menu is open, menu
// and item always hold the highlighted pair, so the key hook (the F1 help)
// can read which item is highlighted through the caller's variables.
void RunMenu(const MenuDefinition& def, uint8_t& menu, uint8_t& item);
