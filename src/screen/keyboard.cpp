#include "screen/keyboard.h"

#include <chrono>
#include <deque>
#include <vector>

#include "platform/tones.h"
#include "screen/backend.h"
#include "screen/input_decoder.h"

namespace {

using Clock = std::chrono::steady_clock;

struct KeyboardState {
  std::deque<KeyEvent> queue;
  KeyDecoder decoder;
  int escDelayMs = 25;
  Clock::time_point heldSince{};
  // The scan code still owed to the console form after its 0 byte.
  bool consoleScanOwed = false;
  uint8_t consoleScan = 0;
  bool lastWasCharacter = false;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

int MsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

void Decode(const uint8_t* data, size_t count) {
  KeyboardState& s = State();
  const bool wasHeld = s.decoder.Pending();
  std::vector<KeyEvent> events;
  // Follows the back end even when the keyboard was set up before it.
  s.decoder.SetUtf8(Display().Utf8Input());
  s.decoder.Feed(data, count, events);
  for (const KeyEvent& e : events) {
    // Refused where it arrives, so that a loop polling for keys never sees
    // a key that is not there.
    if (e.refused) {
      Tone(500, 50);
      continue;
    }
    s.queue.push_back(e);
  }
  if (s.decoder.Pending() && (!wasHeld || !events.empty())) s.heldSince = Clock::now();
}

// Clicks at the front of the queue are dropped for a reader that does not
// take them; true when an event for the reader is waiting.
bool Ready(bool clicks) {
  KeyboardState& s = State();
  if (!clicks) {
    while (!s.queue.empty() && s.queue.front().click) s.queue.pop_front();
  }
  return !s.queue.empty();
}

// Reads input into the queue until it holds a key or the timeout passes
// (timeoutMs < 0: no timeout). The frame is sent before every wait, so the
// user always sees what the program is waiting on. A back end reports 0
// only when its wait ran out. `forUser` marks a timed wait for the user's
// next key, as opposed to the ESC delay.
bool FillQueue(int timeoutMs, bool forUser = false, bool clicks = false) {
  KeyboardState& s = State();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  uint8_t buffer[256];
  while (!Ready(clicks)) {
    int wait = timeoutMs < 0 ? -1 : MsUntil(deadline);
    if (s.decoder.Pending()) {
      const int escLeft = MsUntil(s.heldSince + std::chrono::milliseconds(s.escDelayMs));
      if (wait < 0 || escLeft < wait) wait = escLeft;
    }
    PresentFrame();
    const bool userWait = forUser && timeoutMs >= 0 && !s.decoder.Pending();
    const size_t n = userWait ? Display().WaitInput(buffer, sizeof buffer, wait)
                              : Display().ReadInput(buffer, sizeof buffer, wait);
    if (n > 0) {
      Decode(buffer, n);
      continue;
    }
    if (userWait) break;
    if (s.decoder.Pending()) {
      // Nothing followed the held bytes within the ESC delay.
      std::vector<KeyEvent> events;
      s.decoder.Flush(events);
      for (const KeyEvent& e : events) s.queue.push_back(e);
      continue;
    }
    if (timeoutMs >= 0 && MsUntil(deadline) == 0) break;
  }
  return Ready(clicks);
}

// Takes in whatever input is there without waiting.
void Poll() {
  KeyboardState& s = State();
  uint8_t buffer[256];
  for (;;) {
    const size_t n = Display().ReadInput(buffer, sizeof buffer, 0);
    if (n == 0) break;
    Decode(buffer, n);
  }
  if (!Ready(false) && s.decoder.Pending() &&
      MsUntil(s.heldSince + std::chrono::milliseconds(s.escDelayMs)) == 0) {
    std::vector<KeyEvent> events;
    s.decoder.Flush(events);
    for (const KeyEvent& e : events) s.queue.push_back(e);
  }
}

}  // namespace

void InitKeyboard() {
  KeyboardState& s = State();
  s.queue.clear();
  s.decoder = KeyDecoder(Display().Utf8Input());
  s.escDelayMs = EscapeDelayMs();
  s.consoleScanOwed = false;
}

// Scan codes above 127 (Ctrl-PgUp, F11, F12, ...) have no KeyCode: 128 + scan
// would wrap onto a control character, so ReadKey passes over them. The
// console form still delivers them.
namespace {

KeyCode ReadNext(bool clicks, ClickAt* at) {
  KeyboardState& s = State();
  for (;;) {
    FillQueue(-1, false, clicks);
    const KeyEvent e = s.queue.front();
    s.queue.pop_front();
    s.lastWasCharacter = !e.extended && !e.click;
    if (e.click) {
      if (at != nullptr) *at = ClickAt{e.column, e.row};
      return kKeyClick;
    }
    // Outside the editor an LF alone (a pipe's line end) is Enter.
    if (!e.extended) return e.code == kKeyLineFeed ? kKeyEnter : e.code;
    if (e.code < 128) return ExtendedKey(e.code);
  }
}

}  // namespace

KeyCode ReadKey() { return ReadNext(false, nullptr); }

KeyCode ReadKeyOrClick(ClickAt& at) { return ReadNext(true, &at); }

bool IsTypedUpperLetter(KeyCode key) { return IsExtendedKey(key) && State().lastWasCharacter; }

bool KeyPressed() {
  if (Ready(false)) return true;
  Poll();
  return Ready(false);
}

bool EscTyped() { return KeyPressed() && ReadKey() == kKeyEsc; }

void WaitForKey() { FillQueue(-1); }

bool WaitForKeyFor(int milliseconds) { return FillQueue(milliseconds < 0 ? 0 : milliseconds, true); }

void Delay(int milliseconds) {
  PresentFrame();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds);
  uint8_t buffer[256];
  for (;;) {
    const int wait = MsUntil(deadline);
    if (wait == 0) break;
    const size_t n = Display().ReadInput(buffer, sizeof buffer, wait);
    if (n == 0) break;
    Decode(buffer, n);
  }
}

void StuffKey(KeyCode key) {
  State().queue.push_back(IsExtendedKey(key) ? KeyEvent{true, ScanOf(key)} : KeyEvent{false, key});
}

bool ConsoleKeyAvailable() {
  if (State().consoleScanOwed) return true;
  return KeyPressed();
}

uint8_t ConsoleReadByte() {
  KeyboardState& s = State();
  if (s.consoleScanOwed) {
    s.consoleScanOwed = false;
    return s.consoleScan;
  }
  FillQueue(-1);
  const KeyEvent e = s.queue.front();
  s.queue.pop_front();
  // A 0 byte in this form announces a scan code, so NUL (Ctrl-Space) comes
  // as the PC keyboard gave Ctrl-@: 0 and scan code 3.
  if (!e.extended && e.code != 0) return e.code;
  s.consoleScanOwed = true;
  s.consoleScan = e.extended ? e.code : kScanCtrlAt;
  return 0;
}

bool LocalKeyboard() { return Display().LocalInput(); }
