/*
 * Sends print jobs to a device or file, or through a pipe to a shell command, choosing the target
 * afresh from the environment at each status query and job start. The one open job lives in g_job:
 * PrinterBeginJob fills it, PrinterWrite feeds it and remembers a failure, and PrinterEndJob
 * closes it and judges the job as a whole. That last result matters, because a spool command's
 * exit status is known only then.
 */
#include "platform/printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct PrinterTarget {
  enum Kind { kNone, kPath, kCommand } kind = kNone;
  std::string text;  // the device or file path, or the spool command
};

// fd is the open file or the write end of the pipe. child stays -1 for a path, which tells
// PrinterEndJob there is no process to wait for.
struct PrintJob {
  bool active = false;
  int fd = -1;
  pid_t child = -1;  // the spool command, when the job goes to one
  bool failed = false;
};

PrintJob g_job;

bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool OnPath(const std::string& program) {
  if (program.empty()) return false;
  if (program.find('/') != std::string::npos) return Executable(program);
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The test is <= so that an empty entry after a trailing colon is still seen: "/bin:" has size
  // 5, and the pass with start 5 tries the current directory.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    if (Executable(dir + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

// Stops at shell operators as well as blanks, so "lp;true" gives "lp". The result serves only for
// lookups; the shell gets the whole command.
std::string FirstWord(const std::string& command) {
  size_t b = command.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = command.find_first_of(" \t;|&<>", b);
  return command.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

PrinterTarget CurrentTarget() {
  PrinterTarget t;
  const char* v = std::getenv("LPT1");
  std::string value = v ? v : "";
  if (value.empty()) {
    if (!OnPath("lp")) return t;
    value = "|lp";
  }
  if (value[0] == '|') {
    t.kind = PrinterTarget::kCommand;
    t.text = value.substr(1);
    // A bar with no program after it, such as "|" or "| ;", counts as no printer.
    if (FirstWord(t.text).empty()) t.kind = PrinterTarget::kNone;
  } else {
    t.kind = PrinterTarget::kPath;
    t.text = value;
  }
  return t;
}

int DirectoryOf(const std::string& path, std::string& dir) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    dir = ".";
  } else {
    // "/out" must give "/", since cutting at slash 0 would leave an empty name; "/tmp/out" gives
    // "/tmp".
    dir = slash == 0 ? "/" : path.substr(0, slash);
  }
  return 0;
}

int PathStatus(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    // A file that does not exist yet is ready when it can be created.
    std::string dir;
    DirectoryOf(path, dir);
    return access(dir.c_str(), W_OK) == 0 ? 0 : 2;
  }
  if (S_ISREG(st.st_mode)) return access(path.c_str(), W_OK) == 0 ? 0 : 2;
  if (!S_ISCHR(st.st_mode)) return 2;
  // O_NONBLOCK keeps a status query from waiting for the device to become ready, and O_NOCTTY
  // keeps a terminal named here from becoming the controlling terminal.
  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return 2;
  int status = 0;
  int result = 0;
  // The first match wins, so a printer that is out of paper and also deselected reports 1, not 2.
  if (ioctl(fd, LPGETSTATUS, &status) == 0) {
    // The port's status lines; busy and error are active low.
    if (status & LP_POUTPA) {
      result = 1;
    } else if (!(status & LP_PSELECD)) {
      result = 2;
    } else if (!(status & LP_PBUSY)) {
      result = 3;
    } else if (!(status & LP_PERRORP)) {
      result = 4;
    }
  }
  close(fd);
  return result;  // a device without a status port that opened for writing is ready
}

// Writes with SIGPIPE held back, so a spool command that ends early makes
// the job fail instead of killing the program.
bool WriteAllNoSigpipe(int fd, const char* data, size_t n) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = true;
  bool broken = false;
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      broken = w < 0 && errno == EPIPE;
      break;
    }
    done += static_cast<size_t>(w);
  }
  // The failed write left a SIGPIPE pending, which would be delivered as soon as the old mask
  // returns, so it is consumed first. If the caller already had the signal blocked, it is left
  // alone. The zero timeout means this never waits.
  if (broken && !sigismember(&old, SIGPIPE)) {
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);  // drop the pending SIGPIPE
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

bool StartSpooler(const std::string& command) {
  int fds[2];
  // Close-on-exec keeps the original pipe ends out of the command. If it inherited the write end,
  // it would never see the end of its input. The copy made by dup2 stays open.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (pid == 0) {
    // The spooler reads the job on its standard input; its own messages
    // ("request id is ...") would scribble over the full-screen display.
    dup2(fds[0], STDIN_FILENO);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    // An ignored signal stays ignored across exec, so the default action is put back for the
    // command.
    signal(SIGPIPE, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  // With the parent's read end closed, a write fails with EPIPE once no process reads the pipe any
  // more.
  close(fds[0]);
  g_job.fd = fds[1];
  g_job.child = pid;
  return true;
}

}  // namespace

int PrinterStatus() {
  PrinterTarget t = CurrentTarget();
  switch (t.kind) {
    case PrinterTarget::kNone:
      return 2;
    case PrinterTarget::kCommand:
      // Shows only that the program can be found; the command itself is not run.
      return OnPath(FirstWord(t.text)) ? 0 : 2;
    case PrinterTarget::kPath:
      return PathStatus(t.text);
  }
  return 2;
}

bool PrinterBeginJob() {
  // A job still open is finished first, so its descriptor and child are not lost; its result is
  // dropped.
  if (g_job.active) PrinterEndJob();
  g_job = PrintJob{};
  PrinterTarget t = CurrentTarget();
  if (t.kind == PrinterTarget::kNone) return false;
  if (t.kind == PrinterTarget::kCommand) {
    if (!StartSpooler(t.text)) return false;
  } else {
    // O_APPEND puts each job after the earlier ones when the target is a regular file.
    int fd = open(t.text.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return false;
    g_job.fd = fd;
  }
  g_job.active = true;
  return true;
}

bool PrinterWrite(const std::string& bytes) {
  // After one failure, later writes are refused without touching the descriptor, so no text
  // follows a gap.
  if (!g_job.active || g_job.failed) return false;
  if (!WriteAllNoSigpipe(g_job.fd, bytes.data(), bytes.size())) g_job.failed = true;
  return !g_job.failed;
}

bool PrinterEndJob() {
  if (!g_job.active) return false;
  bool ok = !g_job.failed;
  // Close before waiting: the command sees the end of its input only when the pipe closes, so the
  // other order could wait forever. A failed close also fails the job.
  if (close(g_job.fd) != 0) ok = false;
  if (g_job.child > 0) {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(g_job.child, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Death by a signal or a nonzero exit fails the job, including the 127 of a shell that could
    // not be started.
    if (r != g_job.child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  g_job = PrintJob{};
  return ok;
}
