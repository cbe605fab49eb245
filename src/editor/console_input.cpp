#include "editor/console_input.h"

#include "editor/editor_buffer.h"
#include "platform/environment.h"
#include "screen/keyboard.h"

KeyRingBuffer KeyRing;
ConsoleInputState g_consoleInput;

namespace {

bool KeyboardAvailable() { return ConsoleKeyAvailable(); }
uint8_t KeyboardRead() { return ConsoleReadByte(); }
bool KeyboardWait(int ms) { return ConsoleKeyAvailable() || WaitForKeyFor(ms); }
bool KeyboardLocal() { return LocalKeyboard(); }
void KeyboardStuff(uint8_t key) { StuffKey(key); }

const ConsoleSource kKeyboardSource = {KeyboardAvailable, KeyboardRead, KeyboardWait, KeyboardLocal,
                                       KeyboardStuff};
const ConsoleSource* g_source = &kKeyboardSource;

// The keys a BBS keeps for itself (^A, ^D, ^F): the editor never returns them.
bool IsBbsKey(uint8_t c) { return c == Ctrl('A') || c == Ctrl('D') || c == Ctrl('F'); }

size_t RingSize() { return KeyRing.buffer.size(); }

// Makes the ring twice as large, its waiting characters first and in order.
void GrowRing() {
  std::vector<uint8_t> larger(RingSize() * 2);
  size_t count = 0;
  for (size_t i = KeyRing.readIndex; i != KeyRing.writeIndex; i = (i + 1) % RingSize()) larger[count++] = KeyRing.buffer[i];
  KeyRing.buffer.swap(larger);
  KeyRing.readIndex = 0;
  KeyRing.writeIndex = count;
}

void AppendToRing(uint8_t c) {
  if ((KeyRing.writeIndex + 1) % RingSize() == KeyRing.readIndex) GrowRing();
  KeyRing.buffer[KeyRing.writeIndex] = c;
  KeyRing.writeIndex = (KeyRing.writeIndex + 1) % RingSize();
}

uint8_t TakeFromRing() {
  uint8_t c = KeyRing.buffer[KeyRing.readIndex];
  KeyRing.readIndex = (KeyRing.readIndex + 1) % RingSize();
  return c;
}

void NoteLocalInput() {
  if (g_source->local()) g_consoleInput.localKeyboard = true;
}

// Keys this module handed to the program's key queue come back through the
// console on this platform (one queue feeds both); they were meant for the
// BBS around the program, not for the editor, so they are dropped here.
bool IsStuffedEcho(uint8_t c) {
  std::string& echo = g_consoleInput.stuffedEcho;
  if (!echo.empty() && static_cast<uint8_t>(echo.front()) == c) {
    echo.erase(0, 1);
    return true;
  }
  return false;
}

// One byte from the console that is not an echo, without waiting; false when none.
bool TakeAvailable(uint8_t& c) {
  while (g_source->available()) {
    NoteLocalInput();
    c = g_source->read();
    if (!IsStuffedEcho(c)) return true;
  }
  return false;
}

}  // namespace

void SetConsoleSource(const ConsoleSource* source) { g_source = source ? source : &kKeyboardSource; }

void InitConsoleInput() {
  KeyRing = KeyRingBuffer{};
  g_consoleInput.localKeyboard = false;
  g_consoleInput.bbsMode = !GetEnv("BBS").empty();
  g_consoleInput.stuffedEcho.clear();
}

bool PollConsole() {
  uint8_t c = 0;
  if (!TakeAvailable(c)) return true;
  AppendToRing(c);
  return false;
}

bool KeyArrived() { return !PollConsole(); }
bool NoKeyArrived() { return PollConsole(); }

void DrainConsole() {
  // Bounded so that input arriving without end cannot hold the editor here;
  // what is not taken now stays with the console for the next call.
  for (int i = 0; i < kKeyRingSize && !PollConsole(); ++i) {
  }
}

void PushKeys(const std::string& keys) {
  for (char c : keys) AppendToRing(static_cast<uint8_t>(c));
}

void UnreadKeys(const std::string& keys) {
  std::string rest;
  while (!KeyRingEmpty()) rest.push_back(static_cast<char>(TakeFromRing()));
  PushKeys(keys + rest);
}

bool KeyRingEmpty() { return KeyRing.readIndex == KeyRing.writeIndex; }

size_t KeyRingCount() { return (KeyRing.writeIndex + RingSize() - KeyRing.readIndex) % RingSize(); }

void StuffBiosKey(uint8_t c) {
  g_consoleInput.stuffedEcho.push_back(static_cast<char>(c));
  if (g_consoleInput.stuffedEcho.size() > 64) g_consoleInput.stuffedEcho.erase(0, 1);
  g_source->stuff(c);
}

uint8_t ReadConsoleDirect() {
  for (;;) {
    NoteLocalInput();
    uint8_t c = g_source->read();
    if (!IsStuffedEcho(c)) return c;
  }
}

bool WaitConsoleInput(int ms) { return g_source->waitFor(ms); }

uint8_t ReadEditorKey() {
  for (;;) {
    if (KeyRingEmpty()) AppendToRing(ReadConsoleDirect());
    uint8_t c = TakeFromRing();
    if (IsBbsKey(c) && g_consoleInput.bbsMode) {
      // Under a BBS these are the BBS's own keys: pass them on behind ^P.
      StuffBiosKey(Ctrl('P'));
      StuffBiosKey(c);
      c = ReadConsoleDirect();
    }
    if (!IsBbsKey(c)) return c;
  }
}
