// Command dispatch: turns a key into a (menu, item) pair, directly for an
// idle-screen key or through the pull-down menu, runs that pair's command
// from the command table and repeats until a command sets the menu number
// to 0 (or its row says the dispatcher returns). The reader reaches the
// dispatcher only through the link InitDispatcher hands it.
#pragma once
#include <cstdint>

#include "msgbase/records.h"
#include "screen/menu.h"

// Connects the reader to the command table and the dispatcher; once, at
// start-up.
void InitDispatcher();
// The menu definition of the command table's titles and labels.
void BuildMenuDefinition(MenuDefinition& def);
void MenuHelp(KeyCode key);
// key: ESC or "T" open the menu from the start, an idle-screen key runs its
// command, anything else ("R") runs the pair already in MenuChoice. Returns
// true when the command run last ends a reader that opened the menu.
bool DispatchCommand(uint8_t& key, LastReadRecord& record);
// True for ESC and the idle screen's command keys.
bool IsIdleCommandKey(uint8_t key);
