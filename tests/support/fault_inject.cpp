// Test-only fault injection, loaded with LD_PRELOAD into a program under
// test, so that a test can hit one precise moment of a real process (a full
// disk on one file, a signal in the middle of a change, a kill between two
// writes) without hooks in the program itself. Configured by the environment:
//
//   FAULT_FILE=NAME     the file whose calls are hit: its last path component,
//                       compared without regard to case (required); may
//                       hold the wildcards * and ?, and several names
//                       separated by | (any of them)
//   FAULT_OP=write      which calls: write (write, pwrite; the default) or
//                       open (open, openat)
//   FAULT_OFFSET=N      only writes that start at byte offset N of the file
//   FAULT_CALL=N        only the N-th matching call (from 1); unset: every one
//   FAULT_ACTION=       what happens to a hit call:
//                         fail:ENAME  it fails with that errno, doing nothing
//                                     (ENOSPC EFBIG EACCES EROFS EISDIR EIO)
//                         full        the disk fills during the call: it
//                                     writes half its bytes and returns that
//                                     count; every later write to a matching
//                                     file fails with ENOSPC
//                         signal:N    signal N is raised, then the call goes on
//                         kill        SIGKILL before the call: it never happens
//                         kill:after  SIGKILL right after the call, which
//                                     happened whole
//                         kill:half   the call writes half its bytes, then
//                                     SIGKILL: a write cut short by a kill
//                         locked      SIGKILL before the call unless the bytes
//                                     it writes lie under a write lock of the
//                                     process's own (a record lock): proves
//                                     that a write happens under its lock
//                         hold:PATH   creates PATH, then waits while it
//                                     exists (at most a minute) before the
//                                     call goes on: the test acts while the
//                                     process stands just before the call
//
// Under AddressSanitizer the child needs ASAN_OPTIONS=verify_asan_link_order=0.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Config {
  bool loaded = false;
  const char* file = nullptr;
  bool onOpen = false;
  long long offset = -1;
  long call = 0;
  int failErrno = 0;
  int signal = 0;
  bool kill = false;
  bool killAfter = false;  // kill:after and kill:half
  bool killHalf = false;
  bool killPending = false;  // the hit call is under way; SIGKILL once it returns
  bool needsLock = false;
  bool full = false;
  bool filled = false;  // full: the disk has filled
  const char* hold = nullptr;
  long seen = 0;
};

Config g_config;

int ErrnoByName(const char* name) {
  static const struct {
    const char* name;
    int value;
  } kNames[] = {{"ENOSPC", ENOSPC}, {"EFBIG", EFBIG}, {"EACCES", EACCES},
                {"EROFS", EROFS},   {"EISDIR", EISDIR}, {"EIO", EIO}};
  for (const auto& n : kNames) {
    if (strcmp(n.name, name) == 0) return n.value;
  }
  return EIO;
}

Config& Load() {
  if (g_config.loaded) return g_config;
  g_config.loaded = true;
  g_config.file = getenv("FAULT_FILE");
  const char* op = getenv("FAULT_OP");
  g_config.onOpen = op != nullptr && strcmp(op, "open") == 0;
  if (const char* v = getenv("FAULT_OFFSET")) g_config.offset = atoll(v);
  if (const char* v = getenv("FAULT_CALL")) g_config.call = atol(v);
  if (const char* a = getenv("FAULT_ACTION")) {
    if (strncmp(a, "fail:", 5) == 0) g_config.failErrno = ErrnoByName(a + 5);
    if (strncmp(a, "signal:", 7) == 0) g_config.signal = atoi(a + 7);
    if (strcmp(a, "kill") == 0) g_config.kill = true;
    if (strcmp(a, "kill:after") == 0) g_config.killAfter = true;
    if (strcmp(a, "kill:half") == 0) g_config.killAfter = g_config.killHalf = true;
    if (strcmp(a, "locked") == 0) g_config.needsLock = true;
    if (strcmp(a, "full") == 0) g_config.full = true;
    if (strncmp(a, "hold:", 5) == 0) g_config.hold = a + 5;
  }
  return g_config;
}

bool NameMatches(const char* path, const char* wanted) {
  const char* slash = strrchr(path, '/');
  const char* name = slash != nullptr ? slash + 1 : path;
  char pattern[256];
  for (const char* p = wanted; *p != 0;) {
    const char* bar = strchr(p, '|');
    const size_t n = bar != nullptr ? static_cast<size_t>(bar - p) : strlen(p);
    if (n < sizeof pattern) {
      memcpy(pattern, p, n);
      pattern[n] = 0;
      if (fnmatch(pattern, name, FNM_CASEFOLD) == 0) return true;
    }
    p += n + (bar != nullptr ? 1 : 0);
  }
  return false;
}

bool FdMatches(int fd, const char* wanted) {
  char link[64];
  char path[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = 0;
  return NameMatches(path, wanted);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// True when another open of fd's file could not write-lock the bytes
// [offset, offset + count): some open description holds a write lock there.
// The process's own locks are open-file-description locks, which a second
// description of the same process sees as it would another process's.
bool WriteLocked(int fd, long long offset, size_t count) {
  static auto realOpen = Next<int (*)(const char*, int, ...)>("open");
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const int probe = realOpen(link, O_RDONLY | O_CLOEXEC);
  if (probe < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(count);
  fl.l_pid = 0;
  const bool locked = fcntl(probe, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_WRLCK;
  close(probe);
  return locked;
}

// Stands still while the test acts: PATH tells the test the process is
// here, and its removal lets the call go on.
void Hold(const char* path) {
  static auto realOpen = Next<int (*)(const char*, int, ...)>("open");
  const int fd = realOpen(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  const struct timespec pause = {0, 1000000};
  for (int i = 0; i < 60000 && access(path, F_OK) == 0; ++i) nanosleep(&pause, nullptr);
}

// Decides for one call; true when the call is to fail (errno is set). A
// write that is to fill the disk is cut to `count` bytes instead.
bool Hit(bool isOpen, const char* path, int fd, long long offset, size_t& count) {
  Config& c = Load();
  if (c.file == nullptr || isOpen != c.onOpen) return false;
  if (isOpen ? !NameMatches(path, c.file) : !FdMatches(fd, c.file)) return false;
  if (c.filled) {
    errno = ENOSPC;
    return true;
  }
  if (c.offset >= 0 && offset != c.offset) return false;
  ++c.seen;
  if (c.call > 0 && c.seen != c.call) return false;
  if (c.kill) raise(SIGKILL);
  if (c.killAfter) {
    c.killPending = true;
    if (c.killHalf) count /= 2;
  }
  if (c.needsLock && !WriteLocked(fd, offset, count)) raise(SIGKILL);
  if (c.signal > 0) raise(c.signal);
  if (c.hold != nullptr) Hold(c.hold);
  if (c.full) {
    c.filled = true;
    count /= 2;
    if (count == 0) {
      errno = ENOSPC;
      return true;
    }
    return false;
  }
  if (c.failErrno != 0) {
    errno = c.failErrno;
    return true;
  }
  return false;
}

// kill:after and kill:half end the process once the hit call has done
// what it was let do.
void KillIfPending() {
  if (g_config.killPending) raise(SIGKILL);
}

mode_t ModeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (fd > 2 && Hit(false, nullptr, fd, lseek(fd, 0, SEEK_CUR), count)) return -1;
  const ssize_t done = real(fd, buffer, count);
  KillIfPending();
  return done;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static auto real = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  if (fd > 2 && Hit(false, nullptr, fd, offset, count)) return -1;
  const ssize_t done = real(fd, buffer, count, offset);
  KillIfPending();
  return done;
}

int open(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  size_t none = 0;
  if (Hit(true, path, -1, -1, none)) return -1;
  return real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  static auto real = Next<int (*)(const char*, int, ...)>("open64");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  size_t none = 0;
  if (Hit(true, path, -1, -1, none)) return -1;
  return real(path, flags, mode);
}

int openat(int dirFd, const char* path, int flags, ...) {
  static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeArgument(flags, args);
  va_end(args);
  size_t none = 0;
  if (Hit(true, path, -1, -1, none)) return -1;
  return real(dirFd, path, flags, mode);
}

}  // extern "C"
