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

using KeyCode = uint8_t;

enum : KeyCode {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEsc = 27,
  kKeyWheelUp = 128,
  kKeyWheelDown = 129,
  kKeyAltQ = 144,
  kKeyAltI = 151,
  kKeyAltO = 152,
  kKeyAltP = 153,
  kKeyAltR = 147,
  kKeyAltW = 145,
  kKeyAltA = 158,
  kKeyAltS = 159,
  kKeyAltD = 160,
  kKeyAltF = 161,
  kKeyAltH = 163,
  kKeyAltC = 174,
  kKeyAltB = 176,
  kKeyAltX = 173,
  kKeyF1 = 187,
  kKeyF10 = 196,
  kKeyHome = 199,
  kKeyUp = 200,
  kKeyPgUp = 201,
  kKeyLeft = 203,
  kKeyRight = 205,
  kKeyEnd = 207,
  kKeyDown = 208,
  kKeyPgDn = 209,
  kKeyIns = 210,
  kKeyDel = 211,
  kKeyCtrlLeft = 243,
  kKeyCtrlRight = 244,
  kKeyCtrlEnd = 245,
  kKeyCtrlHome = 247,
};

// One decoded key: a character, or an extended key with its BIOS scan code.
struct KeyEvent {
  bool extended = false;
  uint8_t code = 0;  // the character, or the scan code
};

// Waits for a key and returns its KeyCode.
KeyCode ReadKey();
// True when a key is waiting (does not wait, does not read).
bool KeyPressed();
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
