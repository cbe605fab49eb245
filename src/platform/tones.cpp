#include "platform/tones.h"

namespace {
BellHook g_bell = nullptr;
}

void SetBellHook(BellHook hook) { g_bell = hook; }

// Pitch and length cannot be given to a terminal bell; the tone only
// draws attention, as the short beeps did.
void Tone(int /*hertz*/, int /*milliseconds*/) {
  if (g_bell != nullptr) g_bell();
}
