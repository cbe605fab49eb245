/*
 * Checks what a stopping program prints and which exit code it leaves. Each test passes a lambda
 * to RunStop, which runs it in a child process under a chosen locale and returns the captured
 * output and code. The child is needed because StopWithText ends the process that calls it. The
 * tests also fix the order of output: pending stdio text or the terminal restore comes first, then
 * the message.
 */
#include "platform/runtime_stop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/platform_test_util.h"
#include "support/files.h"

namespace {

using test_support::StopOutcome;

// Runs a stop in a child process under the given locale.
StopOutcome RunStop(const std::function<void()>& stop, const char* lcAll = "C.UTF-8") {
  return test_support::CaptureStop([&] {
    // Set inside the captured lambda, so the locale changes in the child and not in the test
    // process.
    setenv("LC_ALL", lcAll, 1);
    stop();
  });
}

void RestoreHookForTest() {
  const char text[] = "[restored]";
  // write bypasses the stdio buffer, so the marker's place in the output shows when the hook ran.
  // The count leaves out the terminating zero, and code 201 sets a failed write apart from the
  // codes the tests expect.
  if (write(STDOUT_FILENO, text, sizeof text - 1) < 0) _exit(201);
}

TEST(RuntimeStopTest, Messages) {
  struct Case {
    std::string name;
    std::function<void()> stop;
    std::string out;
    int code;
  } cases[] = {
      {"runtime error", [] { StopWithText("Runtime error 100 at ReadHeader.\n", 100); }, "Runtime error 100 at ReadHeader.\n", 100},
      {"access denied", [] { StopWithText("Runtime error 5 at WriteHeader.\n", 5); }, "Runtime error 5 at WriteHeader.\n", 5},
      {"not found", [] { StopWithText("\xFE C:\\BBS\\MESSAGES.BRX not found\n", 1); }, "\u25A0 C:\\BBS\\MESSAGES.BRX not found\n", 1},
      {"text", [] { StopWithText("\xFE System Path Invalid.\r\n\xFE Please Change BRX Environment Variable.\r\n", 1); },
       "\u25A0 System Path Invalid.\r\n\u25A0 Please Change BRX Environment Variable.\r\n", 1},
      {"exit code 0", [] { StopWithText("File Tobrind.OVR not found\r\n", 0); }, "File Tobrind.OVR not found\r\n", 0},
  };
  for (const Case& c : cases) {
    StopOutcome o = RunStop(c.stop);
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.code, c.code) << c.name;
  }
}

TEST(RuntimeStopTest, TerminalIsRestoredBeforeTheText) {
  StopOutcome o = RunStop([] {
    SetTerminalRestoreHook(&RestoreHookForTest);
    StopWithText("\xFE X.BBS not found\n", 1);
  });
  EXPECT_EQ(o.out, "[restored]\u25A0 X.BBS not found\n");
  EXPECT_EQ(o.code, 1);
}

TEST(RuntimeStopTest, AsciiTerminal) {
  StopOutcome o = RunStop([] { StopWithText("\xFE X.BBS not found\n", 1); }, "C");
  // The byte FEh becomes U+25A0 under C.UTF-8, but the C locale has no such character and a "?"
  // takes its place.
  EXPECT_EQ(o.out, "? X.BBS not found\n");
}

TEST(RuntimeStopTest, PendingStdioOutputComesFirst) {
  StopOutcome o = RunStop([] {
    std::fputs("before ", stdout);  // buffered: stdout is a pipe here
    StopWithText("Runtime error 2 at OpenConfig.\n", 2);
  });
  EXPECT_EQ(o.out, "before Runtime error 2 at OpenConfig.\n");
  EXPECT_EQ(o.code, 2);
}

}  // namespace
