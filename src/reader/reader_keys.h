// The list of the message reader's keys that F1 shows there: its own keys
// and the keys of the commands it starts. The app's tests check that every
// command key of the reader is in it.
#pragma once
#include <array>
#include <span>
#include <string>
#include <vector>

#include "screen/keyboard.h"

struct ReaderKeyHelp {
  std::array<KeyCode, 4> keys;  // the key codes of the row (0: none)
  const char* names;
  const char* action;
};

std::span<const ReaderKeyHelp> ReaderKeyList();
// One row a line: the key names in a column, then the action.
std::vector<std::string> ReaderKeyLines();
