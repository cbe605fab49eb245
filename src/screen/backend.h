// The display back end: shows screen memory and delivers raw input bytes.
// Two exist: the terminal (raw mode, ANSI output of changed cells only) and
// the headless one used by scenario tests (keys from a script, snapshots of
// screen memory on request). The key decoder sits above either.
#pragma once
#include <cstddef>
#include <cstdint>

struct Cell;
struct CursorState;

class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;
  // Shows the frame; called whenever the program is about to wait.
  virtual void Present(const Cell* cells, int rows, const CursorState& cursor) = 0;
  // Reads available raw input bytes, waiting up to timeoutMs (-1: forever).
  // Returns the count, 0 on timeout.
  virtual size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) = 0;
  // A wait for the user's next key, bounded in time (not the short wait that
  // tells ESC alone from an escape sequence). The headless back end answers
  // it from its script; a terminal waits as ReadInput does.
  virtual size_t WaitInput(uint8_t* buffer, size_t capacity, int timeoutMs) {
    return ReadInput(buffer, capacity, timeoutMs);
  }
  virtual void Bell() = 0;
  // Leaves the terminal as it was found; safe to call more than once.
  virtual void Restore() = 0;
  // True when input comes from a keyboard (a terminal), false from a pipe.
  virtual bool LocalInput() const = 0;
  // True when input bytes are UTF-8 (a terminal in a UTF-8 locale) and are
  // to be turned back into CP437 characters by the key decoder.
  virtual bool Utf8Input() const { return false; }
};

// The headless back end (TOBRIND_HEADLESS=<key script file>):
//  - the script is a sequence of whitespace-separated tokens:
//      <Name>       one key, delivered as the bytes an xterm sends for it:
//                   <Esc> <Enter> <Tab> <Backspace> <Up> <Down> <Left> <Right>
//                   <Home> <End> <PgUp> <PgDn> <Ins> <Del> <F1>..<F12>
//                   <Alt-A>..<Alt-Z> <Ctrl-A>..<Ctrl-Z> <Ctrl-Home> <Ctrl-End>
//                   <Ctrl-Left> <Ctrl-Right> <Ctrl-PgUp> <Ctrl-PgDn> <Space>
//                   <Hex-XX> (one raw byte)
//                   <WheelUp> <WheelDown> <Click:X,Y> (the mouse: a wheel
//                   notch, a left click on column X, row Y, 1-based)
//      "text"       each character one key (\" and \\ escape); a UTF-8
//                   character's bytes come in one read
//      @snap NAME   writes the last presented frame as NAME.txt (25 lines of
//                   80 characters, UTF-8) and NAME.attr (25 lines of 80
//                   two-digit hex attributes), and the number of beeps so
//                   far as NAME.bells, into TOBRIND_SNAPSHOT_DIR
//                   (default: the current directory)
//      @timeout     the next timed wait for a key (the editor's ESC look-ahead,
//                   its ^K/^Q prompt pause, a prompt polling for keys) runs
//                   out with no key; without it such a wait takes the next
//                   key token, as a user typing on would
//      #...         a comment to the end of the line
//  - each key token is one read, so ESC followed by a separate token is ESC
//    alone, and directives run when the program next asks for input (after
//    the frame it is waiting on has been presented);
//  - when the program waits for a key after the last token, a snapshot named
//    "final" is written and the program ends with exit code 99 (terminal
//    restore hooks run first), so a test never hangs;
//  - TOBRIND_HEADLESS_LOCAL=0 makes the input count as a pipe (not local);
//  - TOBRIND_CHARSET=UTF-8 makes the input a UTF-8 terminal's (else bytes
//    of the upper half are CP437 letters, as a door's caller sends them).
//
// Chooses the back end (headless when TOBRIND_HEADLESS names a key script,
// else the terminal), installs the terminal-restore and bell hooks.
void StartDisplay();
DisplayBackend& Display();
// Sends the current frame now.
void PresentFrame();
// Ends the display (restores the terminal).
void StopDisplay();
// Installs a back end directly (tests); nullptr returns to no display.
void SetDisplayForTest(DisplayBackend* backend);
// False when the terminal shows no colour (NO_COLOR set, TERM=dumb, or
// terminfo reports fewer than 8 colours): the monochrome adapter. The
// headless back end is colour unless NO_COLOR is set. Decided once.
bool TerminalHasColour();
// The terminfo part of that decision for one terminal type: a type terminfo
// does not know, and no type at all (a door), count as colour.
bool TerminalTypeHasColour(const char* term);
