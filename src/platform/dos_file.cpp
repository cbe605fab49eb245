#include "platform/dos_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/dos_path.h"
#include "platform/path_internal.h"

namespace {

constexpr off_t kGuardByte = 0x7FFFFF00;
constexpr off_t kWriteByte = 0x7FFFFF01;
constexpr off_t kDenyWriteByte = 0x7FFFFF02;
constexpr off_t kQueueByte = static_cast<off_t>(kQueueLockByte);

// The guard is held only while another open tests and takes its bytes, so a
// short wait always gets it unless that process hangs; then the caller sees
// a sharing violation and retries as for any other node holding the file.
constexpr int kGuardWaitMilliseconds = 1000;

enum class LockResult { kOk, kConflict, kUnavailable, kError };

bool LocksRefused(int err) { return err == ENOLCK || err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP; }

LockResult SetLock(int fd, short type, off_t start, off_t len) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = len;
  fl.l_pid = 0;  // required for OFD locks
  if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return LockResult::kOk;
  int err = errno;
  if (err == EAGAIN || err == EACCES) return LockResult::kConflict;
  if (LocksRefused(err)) return LockResult::kUnavailable;
  return LockResult::kError;
}

// True when another open file description holds any lock on the byte.
LockResult ByteTaken(int fd, off_t byte, bool& taken) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  fl.l_pid = 0;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) {
    return LocksRefused(errno) ? LockResult::kUnavailable : LockResult::kError;
  }
  taken = fl.l_type != F_UNLCK;
  return LockResult::kOk;
}

// The bound of a wait in the kernel queue. F_OFD_SETLKW has no timeout of
// its own, so a timer of the waiting thread sends it a signal whose handler
// does nothing and, installed without SA_RESTART, makes the call return
// EINTR. The timer repeats, so a signal that comes before the call has begun
// to sleep (the thread was preempted in between) only delays the end of the
// wait by one more period instead of leaving it unbounded. It is created for
// one wait and deleted after it: nothing else of the program ever blocks
// while it runs, and a signal already sent is delivered at the return from
// the next system call, where the handler changes nothing. The program's
// ending signals (SIGHUP, SIGTERM, SIGINT) do not restart calls either, so
// they cut the wait short as well. A real-time signal of its own keeps clear
// of SIGALRM and of everything else the program or a library may use.
int QueueWakeSignal() { return SIGRTMIN + 4; }

void NoteQueueWake(int) {}

bool InstallQueueWakeHandler() {
  struct sigaction action {};
  action.sa_handler = &NoteQueueWake;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  return sigaction(QueueWakeSignal(), &action, nullptr) == 0;
}

bool ArmQueueTimer(timer_t& timer, int milliseconds) {
  static const bool handlerInstalled = InstallQueueWakeHandler();
  if (!handlerInstalled) return false;
  struct sigevent event {};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = QueueWakeSignal();
  event._sigev_un._tid = gettid();  // only this thread's call is to be cut short
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return false;
  struct itimerspec period {};
  period.it_value.tv_sec = milliseconds / 1000;
  period.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  period.it_interval = period.it_value;
  if (timer_settime(timer, 0, &period, nullptr) != 0) {
    timer_delete(timer);
    return false;
  }
  return true;
}

// Takes a lock on one byte, waiting in the kernel up to `milliseconds` for
// it: kConflict when it was not given within the bound or a signal came.
LockResult WaitForLock(int fd, short type, off_t byte, int milliseconds) {
  const LockResult now = SetLock(fd, type, byte, 1);
  if (now != LockResult::kConflict || milliseconds <= 0) return now;
  timer_t timer;
  if (!ArmQueueTimer(timer, milliseconds)) {
    // No timer to be had: sleep out the bound and try once more.
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
    return SetLock(fd, type, byte, 1);
  }
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = byte;
  fl.l_len = 1;
  fl.l_pid = 0;
  const int rc = fcntl(fd, F_OFD_SETLKW, &fl);
  const int err = errno;
  timer_delete(timer);
  if (rc == 0) return LockResult::kOk;
  errno = err;
  if (err == EINTR) return LockResult::kConflict;
  if (LocksRefused(err)) return LockResult::kUnavailable;
  return LockResult::kError;
}

// Takes the guard, waiting for it in the kernel: the holder's release hands
// it on at once, where a pause between tries would cost many times the few
// microseconds it is held. A signal cuts one wait short; the wait goes on
// to the bound all the same.
LockResult TakeGuard(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardWaitMilliseconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    const LockResult g = WaitForLock(fd, F_WRLCK, kGuardByte, static_cast<int>(std::max<int64_t>(left, 1)));
    if (g != LockResult::kConflict || left <= 1) return g;
  }
}

// The sharing check of one open. A writer needs nobody denying write and
// announces itself on the write byte; a deny-write open needs no writer and
// announces itself on the deny-write byte. The announcements are read locks,
// so any number of compatible opens hold them together.
int TakeSharingLocks(int fd, bool writes, bool deniesWrite) {
  if (!writes && !deniesWrite) return kDosOk;
  const LockResult g = TakeGuard(fd);
  if (g == LockResult::kUnavailable) return kDosOk;  // no locking: nothing is excluded
  if (g == LockResult::kConflict) return kDosSharingViolation;
  if (g == LockResult::kError) return DosErrorFromErrno(errno);

  int rc = kDosOk;
  bool taken = false;
  if (writes) {
    LockResult r = ByteTaken(fd, kDenyWriteByte, taken);
    if (r == LockResult::kOk && taken) rc = kDosSharingViolation;
    if (r == LockResult::kError) rc = kDosAccessDenied;
  }
  if (rc == kDosOk && deniesWrite) {
    LockResult r = ByteTaken(fd, kWriteByte, taken);
    if (r == LockResult::kOk && taken) rc = kDosSharingViolation;
    if (r == LockResult::kError) rc = kDosAccessDenied;
  }
  if (rc == kDosOk && writes && SetLock(fd, F_RDLCK, kWriteByte, 1) == LockResult::kConflict) {
    rc = kDosSharingViolation;
  }
  if (rc == kDosOk && deniesWrite &&
      SetLock(fd, F_RDLCK, kDenyWriteByte, 1) == LockResult::kConflict) {
    rc = kDosSharingViolation;
  }
  // A guard that stays held keeps every other writing or deny-write open out
  // of the file for as long as this descriptor lives. Only closing it frees
  // the guard then, which the caller does for any failed open.
  if (SetLock(fd, F_UNLCK, kGuardByte, 1) != LockResult::kOk) {
    const int err = errno;
    if (rc == kDosOk) rc = DosErrorFromErrno(err);
  }
  return rc;
}

uint32_t NonZero(uint32_t recordSize) { return recordSize == 0 ? 1 : recordSize; }

bool CanRead(const DosFile& f) { return (f.mode & 0x03) != 0x01; }
bool CanWrite(const DosFile& f) { return (f.mode & 0x03) != 0x00; }

bool Writes(uint8_t mode) { return (mode & 0x03) != 0; }
bool DeniesWrite(uint8_t mode) { return (mode & 0x70) == 0x20; }

bool KnownMode(uint8_t mode) {
  switch (mode) {
    case kOpenReadDenyNone:
    case kOpenWriteDenyNone:
    case kOpenReadWriteDenyNone:
    case kOpenWriteDenyWrite:
    case kOpenReadWriteDenyWrite:
      return true;
    default:
      return false;
  }
}

int HostFlags(const DosFile& f, uint8_t mode, bool create) {
  // Write-only opens still need read access on the host: the sharing
  // announcement is a read lock, which Linux grants only on a readable
  // descriptor. DosRead refuses reading them as DOS did.
  int flags = (Writes(mode) ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
  if (create) flags |= O_CREAT;
  if (f.privateText) flags |= O_NOFOLLOW;
  return flags;
}

// A directory is no file to open. The kernel refuses one to an open for
// writing (EISDIR) but opens it for reading, so a read-only open checks,
// unless the lookup has just seen a regular file there.
int RefuseDirectory(DosFile& f, int flags, bool regular, int& fd) {
  if (regular || (flags & O_ACCMODE) != O_RDONLY) return kDosOk;
  struct stat st {};
  if (fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode)) return kDosOk;
  f.hostError = EISDIR;
  close(fd);
  fd = -1;
  return kDosAccessDenied;
}

// The host open behind a DOS open of an existing file, before any lock: the
// descriptor in fd.
int OpenHost(DosFile& f, const std::string& dosPath, uint8_t mode, int& fd) {
  const int flags = HostFlags(f, mode, false);
  bool regular = false;
  const int rc = OpenExisting(dosPath, flags, fd, f.hostError, regular);
  if (rc != kDosOk) return rc;
  return RefuseDirectory(f, flags, regular, fd);
}

int TakeModeOn(DosFile& f, int fd, uint8_t mode) {
  const int rc = TakeSharingLocks(fd, Writes(mode), DeniesWrite(mode));
  if (rc != kDosOk) {
    close(fd);
    return rc;
  }
  f.fd = fd;
  f.mode = mode;
  return kDosOk;
}

}  // namespace

DosFile::~DosFile() {
  if (fd >= 0) close(fd);
  if (turnFd >= 0) close(turnFd);
}

int DosOpen(DosFile& f, const std::string& dosPath, uint8_t mode, uint32_t recordSize) {
  DosClose(f);
  f.name = dosPath;
  f.recordSize = NonZero(recordSize);
  // Invalid access code: the program uses only the five modes.
  if (!KnownMode(mode)) return 12;
  int fd = -1;
  const int rc = OpenHost(f, dosPath, mode, fd);
  if (rc != kDosOk) return rc;
  return TakeModeOn(f, fd, mode);
}

int DosOpenInTurn(DosFile& f, const std::string& dosPath, uint8_t mode, uint32_t recordSize, int waitMilliseconds) {
  // A read-only open conflicts with nobody and never waits.
  if (!KnownMode(mode) || (!Writes(mode) && !DeniesWrite(mode))) return DosOpen(f, dosPath, mode, recordSize);
  int fd = -1;
  if (f.turnFd >= 0 && f.name == dosPath && f.mode == mode) {
    // The turn kept from the last call: only the sharing open is left.
    fd = f.turnFd;
    f.turnFd = -1;
  } else {
    DosClose(f);
    f.name = dosPath;
    f.recordSize = NonZero(recordSize);
    const int rc = OpenHost(f, dosPath, mode, fd);
    if (rc != kDosOk) return rc;
    // The turn is a lock on the descriptor that becomes the file's, so the
    // close that releases the sharing locks releases the turn with them.
    const LockResult turn = WaitForLock(fd, DeniesWrite(mode) ? F_WRLCK : F_RDLCK, kQueueByte, waitMilliseconds);
    if (turn == LockResult::kConflict || turn == LockResult::kError) {
      const int err = errno;
      close(fd);
      return turn == LockResult::kConflict ? kDosSharingViolation : DosErrorFromErrno(err);
    }
    // kUnavailable: a file system without locks excludes nothing, and the
    // sharing open finds the same.
  }
  const int rc = TakeSharingLocks(fd, Writes(mode), DeniesWrite(mode));
  if (rc == kDosOk) {
    f.fd = fd;
    f.mode = mode;
    return kDosOk;
  }
  if (rc == kDosSharingViolation) {
    // Held outside the queue: keep the turn, and nothing of the sharing
    // bytes, until the next try.
    SetLock(fd, F_UNLCK, kWriteByte, kDenyWriteByte - kWriteByte + 1);
    f.turnFd = fd;
    f.mode = mode;
    return rc;
  }
  close(fd);
  return rc;
}

bool DosHasTurn(const DosFile& f) { return f.turnFd >= 0; }

int DosKeepForReading(DosFile& f) {
  if (f.fd < 0) return kDosInvalidHandle;
  // A length of 0 reaches to the end of every file: all locks at once.
  if (SetLock(f.fd, F_UNLCK, 0, 0) == LockResult::kError) return DosErrorFromErrno(errno);
  f.mode = kOpenReadDenyNone;
  return kDosOk;
}

int DosCreate(DosFile& f, const std::string& dosPath, uint32_t recordSize) {
  DosClose(f);
  f.name = dosPath;
  f.recordSize = NonZero(recordSize);
  std::string host;
  int rc = ResolveForCreate(dosPath, host);
  if (rc != kDosOk) return rc;
  // Emptied only after the sharing check, so a file another node holds
  // deny-write is refused rather than cut under its feet.
  f.hostError = 0;
  const int fd = open(host.c_str(), HostFlags(f, kOpenReadWriteDenyNone, true), f.privateText ? 0600 : 0666);
  if (fd < 0) {
    f.hostError = errno;
    return DosErrorFromErrno(errno);
  }
  rc = TakeModeOn(f, fd, kOpenReadWriteDenyNone);
  if (rc != kDosOk) return rc;
  if (ftruncate(f.fd, 0) != 0) {
    rc = DosErrorFromErrno(errno);
    DosClose(f);
    return rc;
  }
  return kDosOk;
}

void DosClose(DosFile& f) {
  // Closing the only descriptor of the open file description releases its
  // sharing and record locks, and its turn in the queue.
  if (f.fd >= 0) close(f.fd);
  f.fd = -1;
  if (f.turnFd >= 0) close(f.turnFd);
  f.turnFd = -1;
}

int DosSeek(DosFile& f, uint64_t bytePosition) {
  if (f.fd < 0) return kDosInvalidHandle;
  if (bytePosition > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
  if (lseek(f.fd, static_cast<off_t>(bytePosition), SEEK_SET) < 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

int DosSeekRecord(DosFile& f, uint32_t record) {
  return DosSeek(f, static_cast<uint64_t>(record) * NonZero(f.recordSize));
}

int DosPosition(DosFile& f, uint64_t& bytePosition) {
  if (f.fd < 0) return kDosInvalidHandle;
  off_t pos = lseek(f.fd, 0, SEEK_CUR);
  if (pos < 0) return DosErrorFromErrno(errno);
  bytePosition = static_cast<uint64_t>(pos);
  return kDosOk;
}

int DosFileSize(DosFile& f, uint64_t& bytes) {
  if (f.fd < 0) return kDosInvalidHandle;
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return DosErrorFromErrno(errno);
  bytes = static_cast<uint64_t>(st.st_size);
  return kDosOk;
}

int DosRecordCount(DosFile& f, uint32_t& records) {
  uint64_t bytes = 0;
  int rc = DosFileSize(f, bytes);
  if (rc != kDosOk) return rc;
  uint64_t n = bytes / NonZero(f.recordSize);
  records = n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
  return kDosOk;
}

namespace {

// Reads until n bytes, the end of the file or an error; at < 0 reads at the
// file position, otherwise at that byte.
int ReadFully(DosFile& f, int64_t at, void* buffer, size_t n, size_t& got) {
  got = 0;
  if (f.fd < 0) return kDosInvalidHandle;
  if (!CanRead(f)) return kDosAccessDenied;
  auto* p = static_cast<unsigned char*>(buffer);
  while (got < n) {
    const ssize_t r = at < 0 ? read(f.fd, p + got, n - got)
                             : pread(f.fd, p + got, n - got, static_cast<off_t>(at) + static_cast<off_t>(got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  return kDosOk;
}

}  // namespace

int DosRead(DosFile& f, void* buffer, size_t n, size_t& got) { return ReadFully(f, -1, buffer, n, got); }

int DosReadAt(DosFile& f, uint64_t bytePosition, void* buffer, size_t n, size_t& got) {
  got = 0;
  if (bytePosition > static_cast<uint64_t>(INT64_MAX)) return f.fd < 0 ? kDosInvalidHandle : kDosAccessDenied;
  return ReadFully(f, static_cast<int64_t>(bytePosition), buffer, n, got);
}

int DosReadRecord(DosFile& f, void* record) {
  size_t got = 0;
  int rc = DosRead(f, record, NonZero(f.recordSize), got);
  if (rc != kDosOk) return rc;
  return got == NonZero(f.recordSize) ? kDosOk : kDosReadPastEnd;
}

int DosWrite(DosFile& f, const void* buffer, size_t n) {
  if (f.fd < 0) return kDosInvalidHandle;
  if (!CanWrite(f)) return kDosAccessDenied;
  const auto* p = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t w = write(f.fd, p + done, n - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      // A partial write is a short write whatever the reason; nothing
      // written at all reports the cause.
      if (done > 0) return kDosShortWrite;
      return DosErrorFromErrno(err);
    }
    if (w == 0) return kDosShortWrite;
    done += static_cast<size_t>(w);
  }
  return kDosOk;
}

int DosWriteAt(DosFile& f, uint64_t bytePosition, const void* buffer, size_t n) {
  if (f.fd < 0) return kDosInvalidHandle;
  if (!CanWrite(f)) return kDosAccessDenied;
  if (bytePosition > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
  const auto* p = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t w = pwrite(f.fd, p + done, n - done, static_cast<off_t>(bytePosition + done));
    if (w < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      if (done > 0) return kDosShortWrite;
      return DosErrorFromErrno(err);
    }
    if (w == 0) return kDosShortWrite;
    done += static_cast<size_t>(w);
  }
  return kDosOk;
}

int DosWriteRecord(DosFile& f, const void* record) { return DosWrite(f, record, NonZero(f.recordSize)); }

int DosTruncate(DosFile& f, uint64_t bytes) {
  if (f.fd < 0) return kDosInvalidHandle;
  if (!CanWrite(f)) return kDosAccessDenied;
  if (bytes > static_cast<uint64_t>(INT64_MAX)) return kDosAccessDenied;
  if (ftruncate(f.fd, static_cast<off_t>(bytes)) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

namespace {

int RecordLock(DosFile& f, short type, uint64_t offset, uint64_t length) {
  if (f.fd < 0) return kDosInvalidHandle;
  // A length of 0 would mean "to the end of the file and beyond" to the
  // kernel; DOS locks nothing for it.
  if (length == 0) return kDosOk;
  if (offset > static_cast<uint64_t>(INT64_MAX) || length > static_cast<uint64_t>(INT64_MAX) - offset) {
    return kDosAccessDenied;
  }
  switch (SetLock(f.fd, type, static_cast<off_t>(offset), static_cast<off_t>(length))) {
    case LockResult::kOk:
      return kDosOk;
    case LockResult::kConflict:
      return kDosAccessDenied;
    case LockResult::kUnavailable:
      return kDosLockingUnavailable;
    case LockResult::kError:
      break;
  }
  return DosErrorFromErrno(errno);
}

}  // namespace

int DosLockRange(DosFile& f, uint64_t offset, uint64_t length) { return RecordLock(f, F_WRLCK, offset, length); }

int DosUnlockRange(DosFile& f, uint64_t offset, uint64_t length) {
  return RecordLock(f, F_UNLCK, offset, length);
}

int DosDelete(const std::string& dosPath) {
  std::string host;
  int rc = ResolveExisting(dosPath, host);
  if (rc != kDosOk) return rc;
  struct stat st {};
  if (stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  if (unlink(host.c_str()) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

std::string DosOpenFailureText(const DosFile& f, int dosError) {
  switch (f.hostError) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EISDIR:
      return "is a directory";
    case EROFS:
      return "read-only file system";
    default:
      break;
  }
  switch (dosError) {
    case kDosFileNotFound:
      return "not found";
    case kDosPathNotFound:
      return "path not found";
    case kDosTooManyOpenFiles:
      return "too many open files";
    case kDosSharingViolation:
      return "held by another node";
    case kDosShortWrite:
      return "disk full";
    default:
      return "access denied";
  }
}
