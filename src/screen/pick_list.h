// The pick list: entries one per row with a moving bar.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/keyboard.h"

extern KeyCode PickListKey;  // the key that ended the list (27 = ESC)
extern int PickListChoice;   // the chosen 1-based position

// first row, number of rows, two presentation bytes, switch
void SetPickListSettings(int firstRow, int rows, uint8_t presentA, uint8_t presentB, int sw);

// Up/Down/PgUp/PgDn/Home/End, the mouse wheel; Enter or a click on an entry
// chooses (PickListKey is then Enter), ESC leaves.
void PickList(const std::vector<std::string>& entries, int entryWidth, int startPosition);
// The same over entries asked for as they are drawn, so that a long list
// costs only the rows on the screen: `count` is asked before every draw (a
// list may grow or shrink while it is shown), `row(i)` gives entry i,
// counted from 0, for 0 <= i < count().
using PickCount = std::function<int()>;
using PickRow = std::function<std::string(int)>;
// Keys in `alsoEnd` end the list as ESC and Enter do (PickListKey names the
// key, PickListChoice the position of the bar), for a caller that acts on
// them and shows the list again.
void PickList(const PickCount& count, const PickRow& row, int entryWidth, int startPosition,
              const std::vector<KeyCode>& alsoEnd = {});
