#include "platform/runtime_stop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/platform_test_util.h"

namespace {

struct Outcome {
  std::string out;
  int code = -1;
};

// Runs a stop in a child process and collects its standard output and exit code.
Outcome RunStop(const std::function<void()>& stop, const char* lcAll = "C.UTF-8") {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::fflush(nullptr);  // the child must not flush the parent's pending output
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    setenv("LC_ALL", lcAll, 1);
    stop();
    _exit(200);  // not reached: every stop ends the process
  }
  close(fds[1]);
  Outcome o;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) o.out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) o.code = WEXITSTATUS(status);
  return o;
}

void RestoreHookForTest() {
  const char text[] = "[restored]";
  if (write(STDOUT_FILENO, text, sizeof text - 1) < 0) _exit(201);
}

TEST(RuntimeStopTest, Messages) {
  struct Case {
    std::string name;
    std::function<void()> stop;
    std::string out;
    int code;
  } cases[] = {
      {"runtime error", [] { RuntimeError(100, "ReadHeader"); }, "Runtime error 100 at ReadHeader.\n", 100},
      {"access denied", [] { RuntimeError(5, "WriteHeader"); }, "Runtime error 5 at WriteHeader.\n", 5},
      {"not found", [] { NotFoundStop("C:\\BBS\\MESSAGES.BRX"); }, "\u25A0 C:\\BBS\\MESSAGES.BRX not found\n", 1},
      {"text", [] { StopWithText("\xFE System Path Invalid.\r\n\xFE Please Change BRX Environment Variable.\r\n", 1); },
       "\u25A0 System Path Invalid.\r\n\u25A0 Please Change BRX Environment Variable.\r\n", 1},
      {"exit code 0", [] { StopWithText("File Tobrind.OVR not found\r\n", 0); }, "File Tobrind.OVR not found\r\n", 0},
  };
  for (const Case& c : cases) {
    Outcome o = RunStop(c.stop);
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.code, c.code) << c.name;
  }
}

TEST(RuntimeStopTest, TerminalIsRestoredBeforeTheText) {
  Outcome o = RunStop([] {
    SetTerminalRestoreHook(&RestoreHookForTest);
    NotFoundStop("X.BBS");
  });
  EXPECT_EQ(o.out, "[restored]\u25A0 X.BBS not found\n");
  EXPECT_EQ(o.code, 1);
}

TEST(RuntimeStopTest, AsciiTerminal) {
  Outcome o = RunStop([] { NotFoundStop("X.BBS"); }, "C");
  EXPECT_EQ(o.out, "? X.BBS not found\n");
}

TEST(RuntimeStopTest, PendingStdioOutputComesFirst) {
  Outcome o = RunStop([] {
    std::fputs("before ", stdout);  // buffered: stdout is a pipe here
    RuntimeError(2, "OpenConfig");
  });
  EXPECT_EQ(o.out, "before Runtime error 2 at OpenConfig.\n");
  EXPECT_EQ(o.code, 2);
}

}  // namespace
