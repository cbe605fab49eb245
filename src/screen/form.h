// The data-entry form service: a few one-line fields on the screen at once,
// each bound to a caller's string and edited in place.
//
// Call order: FormSwitches, FormCreate, FormSetColours, FormAddField and
// FormBindText for every field (FormFieldClass, FormHook as needed), FormRun,
// then FormEndKey tells how the form ended, and FormRelease. A second form may
// be built and run from inside the hook of a running form; it need not be
// released: it is dropped when the hook returns to the outer form.
//
// The bound strings must outlive the form's run. A field's text never holds
// the picture's fixed characters ("###:" hands back up to three digits).
#pragma once
#include <cstdint>
#include <string>

#include "screen/keys.h"

using FormHookProc = void (*)(uint8_t& field, uint8_t& action);
// Offered a key the field being edited refuses (before the beep): returns
// true when it took the key. Setting field to another field number moves
// there, through the field hook as Enter would.
using FormKeyProc = bool (*)(uint8_t& field, KeyCode key);

// Program-wide: the key that ended the last form (27 ESC, 196 F10, or the key
// that left the field whose hook set action 99).
extern uint8_t FormEndKey;

// Four switches, taken by the next FormCreate:
//   1  fields are entered in insert mode (0: overwrite)
//   2  refused keys beep
//   3  the cursor goes to the end of a field's text when the field is entered
//      from above or below (0: to its start)
//   4  kept for the callers that install a hook; the hook is called whenever
//      one is installed
void FormSwitches(int insertMode, int beep, int cursorAtEnd, int hookSwitch);
// A new empty form of n fields (1..n), on top of any form that is running.
void FormCreate(int fieldCount);
// Three colour pairs (fg, bg): the fields not being edited, the picture's
// fixed characters, and the field being edited.
void FormSetColours(int fieldFg, int fieldBg, int fixedFg, int fixedBg, int activeFg, int activeBg);
// Neighbours reached by Up, Down, Left and Right (0: none), and the position.
void FormAddField(int field, int up, int down, int left, int right, int x, int y);
// "*" any character, "#" a digit; other picture characters are shown only.
void FormBindText(int field, std::string& text, const std::string& picture);
// Class 6: digits, with + or - as the first character. The two sets are
// accepted for the callers' sake (they pass sets holding only character 0).
void FormFieldClass(int field, int fieldClass, const std::string& setA, const std::string& setB);
// Called with the number of the field being left, before the move; setting
// action to 99 ends the form as accepted. Setting field to another field
// number moves there instead of to the neighbour.
void FormHook(FormHookProc hook);
// Installs the current form's key procedure (none by default).
void FormKeyHook(FormKeyProc proc);
// Runs the current form from the given field. Enter and Tab go to the field's
// Down neighbour, Up/Down to theirs, Left/Right move in the text and at its
// ends to the Left/Right neighbours; F10 ends accepted, ESC ends (FormEndKey
// 27) and leaves the strings as the user left them.
void FormRun(int startField);
// Drops the current form (the outermost one that is not running).
void FormRelease();
// Number of forms built and not yet released (for tests).
int FormDepth();
