// Key decoding for the editor: the PC keyboard's extended keys, control keys
// with the ^K and ^Q prefixes, and the ANSI sequences a remote terminal sends
// are all turned into one EditorCommand plus the key. Extended keys without a
// meaning of their own play keyboard macros from MACROS.LCL, named through
// the key-name file that the editor core opens.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

enum EditorCommand : uint8_t {
  kEdNone = 0,
  kEdUp = 1,
  kEdDown = 2,
  kEdLeft = 3,
  kEdRight = 4,
  kEdWordLeft = 5,
  kEdWordRight = 6,
  kEdBackspace = 7,
  kEdDelete = 8,
  kEdDeleteLine = 9,
  kEdTab = 10,
  kEdHome = 11,
  kEdEnd = 12,
  kEdTextStart = 13,
  kEdTextEnd = 14,
  kEdToggleInsert = 16,
  kEdPageUp = 17,
  kEdPageDown = 18,
  kEdEnter = 19,
  kEdCtrlC = 22,
  kEdHelp = 23,
  kEdAbort = 24,
  kEdSave = 25,
  kEdEscape = 26,
  kEdInsertChar = 27,
  kEdInsertFile = 28,
  kEdInsertLine = 30,
  kEdScrollUp = 31,
  kEdBlockBegin = 32,
  kEdBlockEnd = 33,
  kEdBlockDelete = 34,
  kEdBlockMove = 35,
  kEdBlockCopy = 36,
  kEdSaveContinue = 37,
  kEdJumpToLine = 38,  // ^Q J and ^Q G
  kEdFind = 39,
  kEdWriteFile = 40,
  kEdCtrlX = 42,
  kEdFindAgain = 43,
  kEdReflow = 44,
  kEdDeleteToEnd = 47,
  kEdUndo = 48,  // ^_ and ^Q U
  kEdRedo = 49,  // ^^ and ^Q R
};

// The macro file and, beside it, the key-name file, both in the current directory.
extern const char* const kMacroFileName;    // "MACROS.LCL"
extern const char* const kKeyNameFileName;  // "KEYNAMES.LCL"

uint8_t GetEditorCommand(uint8_t& key);
uint8_t ReadCtrlKCommand();
uint8_t ReadCtrlQCommand(uint8_t& key);
// set and keypad are the digit characters '1'..'4' and '0'..'9'.
uint8_t GraphicsCharFor(uint8_t set, uint8_t keypad);
uint8_t PollEditorKey();
// As PollEditorKey, but true when a key was read, so that a 0 read (an
// extended key follows) is told from no key at all.
bool PollEditorKeyRead(uint8_t& key);
// For prompts that take a text: given the first byte of a key, reads the
// rest of an extended key, an E0 key or a terminal's ESC sequence, and
// returns the character typed, or 0 when the key types none (arrows,
// function keys, ESC).
uint8_t PromptCharacter(uint8_t first);
uint8_t ReadKeyFromSet(const std::bitset<256>& set);
// 255 when nothing arrived within the wait; a key that arrives is returned.
uint8_t ReadKeyWithTimeout(int n);

// The keystrokes one content line of a macro block types.
std::string MacroLineKeys(const std::string& line);
// The keys of the macro block named name in MACROS.LCL ("" when none).
std::string MacroBlockKeys(const std::string& name);
// Plays the macro of the extended key with scan code scan, if it has one.
void PlayMacroForKey(uint8_t scan);

// How long the ^K and ^Q prefixes wait before they show their prompt, in ms.
extern int g_prefixPromptDelay;
