// The editor's console input: every character the console delivers goes
// first into a type-ahead ring of its own (KeyRing), which the keyboard
// macros fill as well; the editor takes characters from the ring one at a
// time. Input is in DOS console form: a character as its byte, an extended
// key as 0 followed by its scan code. InitConsoleInput runs once at start-up;
// the ring and the local keyboard flag then live for the whole run.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The ring starts at this size and doubles whenever a character would not
// fit: keys are never dropped, however much is pasted or queued by a macro.
constexpr int kKeyRingSize = 1024;

struct KeyRingBuffer {
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kKeyRingSize);
  size_t readIndex = 0;   // next character to take
  size_t writeIndex = 0;  // next free place; empty when equal
};
extern KeyRingBuffer KeyRing;

struct ConsoleInputState {
  bool localKeyboard = false;  // set once any input came from the local keyboard
  bool bbsMode = false;        // the environment variable BBS is set and not empty
  std::string stuffedEcho;     // keys handed to the key queue that will come back
};
extern ConsoleInputState g_consoleInput;

// Where console bytes come from. The default reads the program's keyboard
// (keyboard.h); tests install a scripted source.
struct ConsoleSource {
  bool (*available)();          // a byte can be read without waiting
  uint8_t (*read)();            // waits for a byte
  bool (*waitFor)(int ms);      // waits up to ms; true when a byte is available
  bool (*local)();              // input comes from the local keyboard
  void (*stuff)(uint8_t key);   // hands a key to the program's key queue
};
// nullptr restores the keyboard.
void SetConsoleSource(const ConsoleSource* source);

void InitConsoleInput();
// True when nothing arrived; a character that arrived is appended to the ring.
bool PollConsole();
bool KeyArrived();
bool NoKeyArrived();
void DrainConsole();
// Appends every character to the ring.
void PushKeys(const std::string& keys);
// Puts the characters in front of everything waiting in the ring, so that
// they are read next.
void UnreadKeys(const std::string& keys);
bool KeyRingEmpty();
size_t KeyRingCount();
void StuffBiosKey(uint8_t c);
// Waits for the next character; 1, 4 and 6 are never returned.
uint8_t ReadEditorKey();
// Reads straight from the console (waiting), bypassing the ring.
uint8_t ReadConsoleDirect();
// Waits up to ms for console input; true when a character is available.
bool WaitConsoleInput(int ms);
