/*
 * Selects the display back end at start-up and routes all screen, input, bell and restore traffic
 * through one pointer, g_display. StartDisplay sets it and hooks restore and bell to it; while it
 * is null, Display() falls back to an inert back end, so callers need no null check.
 */
#include "screen/backend.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/runtime_stop.h"
#include "platform/tones.h"
#include "screen/backend_impl.h"
#include "screen/screen_memory.h"

namespace {

// Stands in before StartDisplay (and in unit tests that only stuff keys):
// shows nothing and has no input. Waiting on it for good is a program error,
// reported rather than hanging.
class NullBackend final : public DisplayBackend {
 public:
  void Present(const Cell*, int, const CursorState&) override {}
  size_t ReadInput(uint8_t*, size_t, int timeoutMs) override {
    if (timeoutMs < 0) {
      std::fputs("tobrind: waiting for a key with no display started\n", stderr);
      std::abort();
    }
    return 0;
  }
  void Bell() override {}
  void Restore() override {}
  bool LocalInput() const override { return true; }
};

NullBackend g_nullBackend;
std::unique_ptr<DisplayBackend> g_owned;
// Does not own: it points into g_owned or at a test's object, which the test must keep alive.
DisplayBackend* g_display = nullptr;

// Reads g_display when called, so the hook follows a later SetDisplayForTest.
void RestoreDisplay() {
  if (g_display != nullptr) g_display->Restore();
}

void RingBell() {
  if (g_display != nullptr) g_display->Bell();
}

}  // namespace

void StartDisplay() {
  const char* script = std::getenv("TOBRIND_HEADLESS");
  // An empty variable counts as unset.
  if (script != nullptr && *script != 0) {
    std::string error;
    g_owned = MakeHeadlessBackend(script, error);
    // A bad script exits with 98, distinct from the 99 of a script that ran out.
    if (!g_owned) {
      std::fprintf(stderr, "tobrind: headless key script %s: %s\n", script, error.c_str());
      std::exit(98);
    }
  } else {
    g_owned = MakeTerminalBackend();
  }
  g_display = g_owned.get();
  SetTerminalRestoreHook(&RestoreDisplay);
  SetBellHook(&RingBell);
}

DisplayBackend& Display() { return g_display != nullptr ? *g_display : g_nullBackend; }

void PresentFrame() { Display().Present(Screen(), ScreenRows, Cursor()); }

void StopDisplay() {
  // g_display stays set, so Display() still returns the restored back end.
  if (g_display != nullptr) g_display->Restore();
}

void SetDisplayForTest(DisplayBackend* backend) { g_display = backend; }

