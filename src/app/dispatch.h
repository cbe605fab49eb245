// Command dispatch: turns a key into a (menu, item) pair, directly for a hot
// key or through the pull-down menu, runs that pair's command and repeats
// until a command sets the menu number to 0. The message reader runs its
// commands through here with the key "R" (run the pair already chosen).
#pragma once
#include <cstdint>

#include "msgbase/records.h"
#include "screen/menu.h"

void BuildMenuDefinition(MenuDefinition& def);
void MenuHelp(KeyCode key);
void DispatchCommand(uint8_t& key, LastReadRecord& record);
// True for ESC and the six hot keys of the idle screen.
bool IsIdleCommandKey(uint8_t key);
