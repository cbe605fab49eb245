#include "platform/runtime_stop.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/termination.h"

namespace {

TerminalRestoreHook g_restore = nullptr;
bool g_restoring = false;

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = write(fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;  // nowhere left to report to
    done += static_cast<size_t>(w);
  }
}

}  // namespace

namespace {
void (*g_endSteps[4])() = {};
}  // namespace

void AtAnyEnd(void (*step)()) {
  static const bool atExit = std::atexit(RunEndSteps) == 0;  // a normal exit runs them too
  (void)atExit;
  for (auto& slot : g_endSteps) {
    if (slot == step) return;
    if (slot == nullptr) {
      slot = step;
      return;
    }
  }
}

void RunEndSteps() {
  for (auto& slot : g_endSteps) {
    void (*step)() = slot;
    slot = nullptr;
    if (step != nullptr) step();
  }
}

void SetTerminalRestoreHook(TerminalRestoreHook hook) { g_restore = hook; }

void RestoreTerminalNow() {
  // A stop raised while the hook runs must not call it again.
  if (g_restore == nullptr || g_restoring) return;
  g_restoring = true;
  g_restore();
  g_restoring = false;
}

void StopWithText(const std::string& cp437Text, int exitCode) {
  // A stop while a text is being written keeps it, as an ending does.
  RunEndingHookNow();
  RestoreTerminalNow();
  RunEndSteps();
  std::fflush(nullptr);
  WriteAll(STDOUT_FILENO, Cp437ToStdout(cp437Text));
  // _exit: the program state may be half-way through an operation, and no
  // destructor or exit handler is to write anything more.
  _exit(exitCode);
}
