#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

#include <utility>

#include "platform/runtime_stop.h"

namespace {

volatile sig_atomic_t g_pending = 0;  // -1: lost connection; else a signal number
int g_holdDepth = 0;
std::function<void()> g_hook;

}  // namespace

HeldEndings::HeldEndings() { ++g_holdDepth; }

HeldEndings::~HeldEndings() {
  if (--g_holdDepth == 0) EndIfPending();
}

void SetEndingHook(std::function<void()> hook) { g_hook = std::move(hook); }
void ClearEndingHook() { g_hook = nullptr; }

void RunEndingHookNow() {
  std::function<void()> hook = std::move(g_hook);
  g_hook = nullptr;
  if (hook) hook();
}

int PendingEnding() { return g_pending > 0 ? static_cast<int>(g_pending) : 0; }

void NoteEnding(int signalNumber) {
  if (g_pending == 0) g_pending = signalNumber > 0 ? signalNumber : -1;
}

void EndIfPending() {
  if (g_pending == 0 || g_holdDepth > 0) return;
  const int sig = g_pending;
  RunEndingHookNow();
  RestoreTerminalNow();
  if (sig > 0) {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  _exit(1);
}
