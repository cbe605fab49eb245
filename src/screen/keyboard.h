// The key reader. One queue of decoded key events feeds both ways the
// program reads the keyboard:
//  - ReadKey: a KeyCode, a character as itself (an LF alone as Enter), an
//    extended key as 128 + scan;
//  - the console form (the editor): a character as its byte, an extended key
//    as 0 followed by its scan code.
// Whenever the program is about to wait, the current frame is sent first.
#pragma once
#include <cstdint>
#include <string>

#include "screen/keys.h"

// One decoded key: a character, or an extended key with its BIOS scan code.
struct KeyEvent {
  bool extended = false;
  uint8_t code = 0;  // the character, or the scan code
  // A left click instead of a key (extended and code then mean nothing):
  // the screen cell it was on, 1-based.
  bool click = false;
  int column = 0;
  int row = 0;
  // A typed character CP437 has no letter for: it is refused with a beep
  // as it arrives and never reaches a reader of keys.
  bool refused = false;
};

// Where a left click was: a screen cell, 1-based.
struct ClickAt {
  int column = 0;
  int row = 0;
};

// Waits for a key and returns its KeyCode. Clicks are passed over: to
// ReadKey and every other reader below they are no key at all.
KeyCode ReadKey();
// As ReadKey, but a left click is returned too, as kKeyClick with its cell
// in `at` (for the menus and lists, where a click chooses).
KeyCode ReadKeyOrClick(ClickAt& at);
// True when `key`, just returned by ReadKey, is a typed letter of the upper
// half of CP437 (ü is 81h, a box corner DAh) and not the extended key that
// has the same KeyCode; the text fields tell the two apart by this.
bool IsTypedUpperLetter(KeyCode key);
// True when a key is waiting (does not wait, does not read).
bool KeyPressed();
// True when a key is waiting and it is ESC. A waiting key is read either way:
// a loop that polls this while it waits drops the other keys typed meanwhile.
bool EscTyped();
// Waits until a key is available without reading it.
void WaitForKey();
// Waits up to ms; true when a key became available (it is not read).
bool WaitForKeyFor(int milliseconds);
// Sends the frame, then sleeps; keys typed meanwhile stay queued.
void Delay(int milliseconds);
// Puts a KeyCode at the end of the queue, as the BIOS store-keystroke did.
void StuffKey(KeyCode key);

// Console form for the editor.
bool ConsoleKeyAvailable();     // a byte can be read without waiting
uint8_t ConsoleReadByte();      // waits; extended keys give 0 then the scan code
                                // (NUL as Ctrl-@: 0, 3); an LF alone is 10
// Set when input comes from a terminal; clear when from a pipe (a BBS door).
bool LocalKeyboard();

// For the back ends and tests: feed raw input bytes through the decoder.
void InitKeyboard();
