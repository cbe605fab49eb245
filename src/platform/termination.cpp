#include "platform/termination.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/runtime_stop.h"

namespace {

volatile sig_atomic_t g_pending = 0;  // -1: lost connection; else a signal number
volatile sig_atomic_t g_wakeFd = -1;
int g_holdDepth = 0;
std::function<void()> g_hook;

void OnEndingSignal(int sig) {
  const int savedErrno = errno;
  NoteEnding(sig);
  if (g_wakeFd >= 0) {
    const char c = 'e';
    [[maybe_unused]] const ssize_t n = write(g_wakeFd, &c, 1);
  }
  errno = savedErrno;
}

}  // namespace

void CatchEndings(int wakeFd) {
  g_wakeFd = wakeFd;
  struct sigaction action {};
  action.sa_handler = &OnEndingSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait that the signal interrupts returns, so the program
  // comes to its next safe point at once.
  action.sa_flags = 0;
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) sigaction(sig, &action, nullptr);
}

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
  RunEndSteps();
  std::fflush(nullptr);
  if (sig > 0) {
    signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
  }
  // The connection is gone: end as a hang-up of the door always did.
  _exit(1);
}
