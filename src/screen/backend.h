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
  virtual void Bell() = 0;
  // Leaves the terminal as it was found; safe to call more than once.
  virtual void Restore() = 0;
  // True when input comes from a keyboard (a terminal), false from a pipe.
  virtual bool LocalInput() const = 0;
};

// Chooses the back end (headless when TOBRIND_HEADLESS names a key script,
// else the terminal), installs the terminal-restore and bell hooks.
void StartDisplay();
DisplayBackend& Display();
// Sends the current frame now.
void PresentFrame();
// Ends the display (restores the terminal).
void StopDisplay();
// Installs a back end directly (tests).
void SetDisplayForTest(DisplayBackend* backend);
