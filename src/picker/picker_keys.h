// The file picker's key loop: reads keys until a file is chosen, a name is
// typed, ESC is pressed or the no-files prompt is left empty, and leaves
// the result and status in the PickerState.
#pragma once
#include "picker/picker_state.h"
#include "screen/keyboard.h"

void RunPickerKeys(PickerState& s);
// Acts on one key (already upper-cased); true when the picker is done.
bool HandlePickerKey(PickerState& s, KeyCode key);
// Handles an answer of the name dialog; true when it ends the picker.
bool HandleTypedName(PickerState& s, std::string name);
