/*
 * Checks DOS-style file access on a Linux host: opens with sharing modes, turn-taking between
 * nodes, record locks, positioned reads and writes, create and delete, and the codes that failures
 * give. The fixture maps drive C: to a temporary tree, so tests name files the DOS way and then
 * look at the host tree directly. Compatible is the reference for which modes may coexist, and the
 * sharing loops compare real opens with it. Conflicts come from a second DosFile in the same
 * process, another thread or a forked Holder.
 */
#include "platform/dos_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/platform_test_util.h"
#include "platform/queue_probe.h"

using platform_test::ReadFile;
using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

const char* ModeName(uint8_t m) {
  switch (m) {
    case kOpenReadDenyNone:
      return "40h";
    case kOpenWriteDenyNone:
      return "41h";
    case kOpenReadWriteDenyNone:
      return "42h";
    case kOpenWriteDenyWrite:
      return "21h";
    case kOpenReadWriteDenyWrite:
      return "22h";
  }
  return "?";
}

const uint8_t kModes[] = {kOpenReadDenyNone, kOpenWriteDenyNone, kOpenReadWriteDenyNone,
                          kOpenWriteDenyWrite, kOpenReadWriteDenyWrite};

// Whether a second open in `second` mode may join a first one in `first` mode.
bool Compatible(uint8_t first, uint8_t second) {
  // The low two bits are the access: 0 reads, 1 writes, 2 does both, so a nonzero value means the
  // open can write.
  bool firstWrites = (first & 3) != 0, secondWrites = (second & 3) != 0;
  // Bits 4 to 6 hold the sharing part, where 20h denies writing to others and 40h denies nothing.
  // For 42h then 22h, firstWrites and secondDenies are both true, so the pair is refused; 40h then
  // 22h passes because the first does not write.
  bool firstDenies = (first & 0x70) == 0x20, secondDenies = (second & 0x70) == 0x20;
  return !(firstDenies && secondWrites) && !(secondDenies && firstWrites);
}

bool CanWriteMode(uint8_t m) { return (m & 3) != 0; }

class DosFileTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(dir_ / "AREA/MSGT001.BBS", "0123456789"); }
  // drive_ is built from dir_.path(), and members are initialised in declaration order, so dir_
  // has to stay above it.
  TempDir dir_;
  ScopedEnv drive_{"DOS_DRIVE_C", dir_.path()};
  const std::string path_ = "C:\\AREA\\MSGT001.BBS";
};

TEST_F(DosFileTest, SharingMatrixBetweenOpenFiles) {
  // Every open is its own open file description, so two opens in one
  // process exclude each other exactly as two nodes do.
  struct Expectation {
    uint8_t first, second;
    int rc;
  } spelled[] = {
      {0x22, 0x22, 5}, {0x22, 0x21, 5}, {0x22, 0x41, 5}, {0x22, 0x42, 5}, {0x22, 0x40, 0},
      {0x42, 0x22, 5}, {0x42, 0x21, 5}, {0x42, 0x42, 0}, {0x42, 0x41, 0}, {0x42, 0x40, 0},
      {0x40, 0x22, 0}, {0x40, 0x21, 0}, {0x40, 0x42, 0},
  };
  // The helper is checked against hand-written pairs first, because the loop below takes its
  // answer as the expected one.
  for (const Expectation& e : spelled) EXPECT_EQ(Compatible(e.first, e.second), e.rc == 0);
  for (uint8_t first : kModes) {
    for (uint8_t second : kModes) {
      DosFile a, b;
      ASSERT_EQ(DosOpen(a, path_, first), 0) << ModeName(first);
      int rc = DosOpen(b, path_, second);
      EXPECT_EQ(rc, Compatible(first, second) ? 0 : kDosSharingViolation)
          << "holder " << ModeName(first) << ", second " << ModeName(second);
      DosClose(b);
      DosClose(a);
      // Once both are closed, anything opens again.
      DosFile c;
      EXPECT_EQ(DosOpen(c, path_, kOpenReadWriteDenyWrite), 0)
          << "after " << ModeName(first) << "/" << ModeName(second);
    }
  }
}

// This program's nodes queue for a file exactly where their modes exclude
// each other: a conflicting open of ours is refused at the queue, before the
// sharing open, and a compatible one never waits there.
TEST_F(DosFileTest, TurnsExcludeEachOtherAsTheSharingModesDo) {
  const std::string host = dir_.path() + "/AREA/MSGT001.BBS";
  for (uint8_t first : kModes) {
    for (uint8_t second : kModes) {
      DosFile a, b;
      // The last argument bounds the wait; with 0 a conflicting open comes straight back instead
      // of blocking the test's one thread.
      ASSERT_EQ(DosOpenInTurn(a, path_, first, 1, 0), 0) << ModeName(first);
      EXPECT_EQ(DosOpenInTurn(b, path_, second, 1, 0), Compatible(first, second) ? 0 : kDosSharingViolation)
          << "holder " << ModeName(first) << ", second " << ModeName(second);
      // DosHasTurn is about a turn kept without an open file, so it is false both for an open that
      // succeeded and for one refused at the queue.
      EXPECT_FALSE(DosHasTurn(b)) << "holder " << ModeName(first) << ", second " << ModeName(second);
      // A read deny-none open takes no turn that the probe can see, while the other four modes do.
      // With 40h then 22h the turn is b's; with 40h twice there is none.
      EXPECT_EQ(queue_probe::TurnHeld(host), first != kOpenReadDenyNone || (b.IsOpen() && second != kOpenReadDenyNone))
          << "holder " << ModeName(first) << ", second " << ModeName(second);
      DosClose(b);
      DosClose(a);
      EXPECT_FALSE(queue_probe::TurnHeld(host)) << "closing gives the turn up";
    }
  }
}

// A holder outside the queue (another BBS program, which knows only the
// sharing bytes) is met at the sharing open: the waiting open keeps its turn,
// so this program's other nodes queue behind it instead of polling too.
TEST_F(DosFileTest, AWaitForAHolderOutsideTheQueueKeepsTheTurn) {
  const std::string host = dir_.path() + "/AREA/MSGT001.BBS";
  DosFile outside, waiting, behind;
  ASSERT_EQ(DosOpen(outside, path_, kOpenReadWriteDenyWrite), 0);
  EXPECT_FALSE(queue_probe::TurnHeld(host));
  EXPECT_EQ(DosOpenInTurn(waiting, path_, kOpenReadWriteDenyWrite, 1, 0), kDosSharingViolation);
  EXPECT_TRUE(DosHasTurn(waiting));
  EXPECT_FALSE(waiting.IsOpen());
  EXPECT_TRUE(queue_probe::TurnHeld(host));
  // 41h would also conflict with the outside holder, so the return code alone cannot tell where
  // the refusal happened. The missing turn shows it was stopped by the turn that waiting kept.
  EXPECT_EQ(DosOpenInTurn(behind, path_, kOpenWriteDenyNone, 1, 0), kDosSharingViolation);
  EXPECT_FALSE(DosHasTurn(behind)) << "refused at the queue";

  DosClose(outside);
  EXPECT_EQ(DosOpenInTurn(waiting, path_, kOpenReadWriteDenyWrite, 1, 0), 0);
  EXPECT_TRUE(waiting.IsOpen());
  // The turn now belongs to the open file: DosHasTurn turns false, yet the probe still finds it
  // held until the close.
  EXPECT_FALSE(DosHasTurn(waiting));
  EXPECT_TRUE(queue_probe::TurnHeld(host));
  uint8_t byte = 0;
  size_t got = 0;
  EXPECT_EQ(DosRead(waiting, &byte, 1, got), 0);
  EXPECT_EQ(byte, '0');
  DosClose(waiting);
  EXPECT_FALSE(queue_probe::TurnHeld(host));

  // Giving up while waiting gives the turn up too.
  ASSERT_EQ(DosOpen(outside, path_, kOpenReadWriteDenyWrite), 0);
  EXPECT_EQ(DosOpenInTurn(waiting, path_, kOpenWriteDenyWrite, 1, 0), kDosSharingViolation);
  EXPECT_TRUE(queue_probe::TurnHeld(host));
  DosClose(waiting);
  EXPECT_FALSE(DosHasTurn(waiting));
  EXPECT_FALSE(queue_probe::TurnHeld(host));
}

// An append's file given back to reading keeps its descriptor but shows
// other opens exactly what a close and a read-only reopen would: no sharing
// byte, no turn, no record lock left.
TEST_F(DosFileTest, KeptForReadingHoldsNothingAndStillReads) {
  const std::string host = dir_.path() + "/AREA/MSGT001.BBS";
  for (uint8_t mode : {kOpenReadWriteDenyWrite, kOpenWriteDenyWrite, kOpenReadWriteDenyNone}) {
    SCOPED_TRACE(ModeName(mode));
    DosFile kept;
    ASSERT_EQ(DosOpenInTurn(kept, path_, mode, 1, 0), 0);
    ASSERT_EQ(DosLockRange(kept, 2, 3), 0);
    ASSERT_EQ(DosSeek(kept, 10), 0);
    ASSERT_EQ(DosWrite(kept, "AB", 2), 0);
    ASSERT_EQ(DosKeepForReading(kept), 0);
    EXPECT_TRUE(kept.IsOpen());
    EXPECT_FALSE(queue_probe::TurnHeld(host));
    for (uint8_t other : kModes) {
      // o has to release its hold on leaving scope, since 21h would otherwise be refused after the
      // 42h of the round before.
      DosFile o;
      EXPECT_EQ(DosOpenInTurn(o, path_, other, 1, 0), 0) << ModeName(other);
      if (CanWriteMode(other)) {
        EXPECT_EQ(DosLockRange(o, 0, 12), 0) << ModeName(other);
      }
    }
    // Writing is refused although the file was opened in a writing mode, and reading works below
    // even when that mode was the write-only 21h.
    EXPECT_EQ(DosWrite(kept, "C", 1), kDosAccessDenied);
    char text[16] = {};
    size_t got = 0;
    ASSERT_EQ(DosSeek(kept, 0), 0);
    EXPECT_EQ(DosRead(kept, text, sizeof text, got), 0);
    EXPECT_EQ(std::string(text, got), "0123456789AB");
    DosClose(kept);
    WriteFile(dir_ / "AREA/MSGT001.BBS", "0123456789");
  }
}

// A node waiting for its turn sleeps in the kernel until the holder closes
// the file and is woken then, not at the end of its bound; a bound that runs
// out first ends the wait empty-handed.
TEST_F(DosFileTest, AWaiterGetsTheFileWhenTheHolderClosesIt) {
  const std::string host = dir_.path() + "/AREA/MSGT001.BBS";
  DosFile holder, late;
  ASSERT_EQ(DosOpenInTurn(holder, path_, kOpenReadWriteDenyWrite, 1, 0), 0);
  EXPECT_EQ(DosOpenInTurn(late, path_, kOpenReadWriteDenyWrite, 1, 20), kDosSharingViolation);
  EXPECT_FALSE(DosHasTurn(late));
  EXPECT_FALSE(late.IsOpen());

  DosFile waiter;
  // -1 marks a wait that has not returned yet. It is atomic because the waiting thread writes it
  // while this one may read it.
  std::atomic<int> rc{-1};
  std::thread wait([&] { rc = DosOpenInTurn(waiter, path_, kOpenWriteDenyWrite, 1, 120000); });
  // The result is kept and checked after the join: a fatal assertion here would leave with a
  // joinable thread, whose destructor would terminate the program. The lambda lets the probe see
  // that the wait has already ended.
  const bool queued = queue_probe::AwaitWaiter(host, [&] { return rc == -1; });
  DosClose(holder);
  wait.join();
  EXPECT_TRUE(queued) << "the waiter did not wait in the kernel";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(waiter.IsOpen());
}

// A child process that holds the file in a mode until it is killed.
class Holder {
 public:
  // The child opens the file and sends one byte, y or n, through the pipe; the constructor blocks
  // until it arrives, so the hold is in place when ok() is true. If pipe or fork fails, ok() is
  // false and there is no process to kill.
  Holder(const std::string& dosPath, uint8_t mode, bool lockFirstRecord = false) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      DosFile f;
      char ok = DosOpen(f, dosPath, mode) == 0 ? 'y' : 'n';
      if (ok == 'y' && lockFirstRecord && DosLockRange(f, 0, 2) != 0) ok = 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(3);
      for (;;) pause();
    }
    // The parent's copy of the write end has to go first, or a child that died without answering
    // would leave the read below waiting forever.
    close(ready[1]);
    char c = 0;
    ok_ = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
  }
  ~Holder() { Kill(); }
  bool ok() const { return ok_; }
  void Kill() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // Waiting for the process to end makes sure its descriptors are gone before the caller tries
      // the file again.
      waitpid(pid_, nullptr, 0);
      // A second Kill, as from the destructor, then does nothing; without the reset it could
      // signal a process that has since taken the same number.
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

TEST_F(DosFileTest, SharingAcrossProcessesAndReleaseWhenTheHolderDies) {
  struct Case {
    uint8_t holder, other;
  } cases[] = {{0x22, 0x22}, {0x22, 0x21}, {0x22, 0x41}, {0x22, 0x42}, {0x22, 0x40},
               {0x42, 0x22}, {0x42, 0x42}, {0x42, 0x40}, {0x41, 0x21}, {0x40, 0x22}};
  for (const Case& c : cases) {
    Holder h(path_, c.holder);
    ASSERT_TRUE(h.ok()) << ModeName(c.holder);
    DosFile f;
    EXPECT_EQ(DosOpen(f, path_, c.other), Compatible(c.holder, c.other) ? 0 : kDosSharingViolation)
        << "holder " << ModeName(c.holder) << ", other " << ModeName(c.other);
    DosClose(f);
    h.Kill();
    EXPECT_EQ(DosOpen(f, path_, c.other), 0) << "after the holder died, " << ModeName(c.other);
  }
}

TEST_F(DosFileTest, RecordLocksBetweenProcesses) {
  Holder h(path_, kOpenWriteDenyNone, /*lockFirstRecord=*/true);
  ASSERT_TRUE(h.ok());
  DosFile f;
  ASSERT_EQ(DosOpen(f, path_, kOpenWriteDenyNone, 2), 0);
  EXPECT_EQ(DosLockRange(f, 0, 2), kDosAccessDenied);
  EXPECT_EQ(DosLockRange(f, 1, 1), kDosAccessDenied);
  EXPECT_EQ(DosLockRange(f, 2, 2), 0);  // the next record is free
  EXPECT_EQ(DosUnlockRange(f, 2, 2), 0);
  h.Kill();
  EXPECT_EQ(DosLockRange(f, 0, 2), 0);
  EXPECT_EQ(DosUnlockRange(f, 0, 2), 0);
}

TEST_F(DosFileTest, RecordLockRangesAreExact) {
  DosFile a, b;
  ASSERT_EQ(DosOpen(a, path_, kOpenReadWriteDenyNone), 0);
  ASSERT_EQ(DosOpen(b, path_, kOpenReadWriteDenyNone), 0);
  // a holds bytes 4 and 5. In the table 0+4 ends at byte 3 and 6+10 starts at byte 6, so both fit
  // beside it, while 3+2 reaches byte 4 and is refused.
  ASSERT_EQ(DosLockRange(a, 4, 2), 0);
  struct Case {
    uint64_t off, len;
    int rc;
  } cases[] = {{0, 4, 0}, {6, 10, 0}, {3, 2, 5}, {5, 1, 5}, {0, 100, 5}, {100, 0, 0}};
  for (const Case& c : cases) {
    int rc = DosLockRange(b, c.off, c.len);
    EXPECT_EQ(rc, c.rc) << "lock " << c.off << "+" << c.len;
    if (rc == 0) DosUnlockRange(b, c.off, c.len);
  }
  // A zero-length lock must not have locked the rest of the file.
  EXPECT_EQ(DosLockRange(a, 100, 0), 0);
  // For fcntl a length of 0 means up to the end of the file and beyond, which would cover byte
  // 200.
  EXPECT_EQ(DosLockRange(b, 200, 1), 0);
  EXPECT_EQ(DosUnlockRange(a, 4, 2), 0);
  EXPECT_EQ(DosLockRange(b, 4, 2), 0);
}

TEST_F(DosFileTest, RecordsReadWriteSeekAndReadPastEnd) {
  DosFile f;
  ASSERT_EQ(DosOpen(f, path_, kOpenReadWriteDenyNone, 4), 0);
  uint32_t records = 0;
  ASSERT_EQ(DosRecordCount(f, records), 0);
  EXPECT_EQ(records, 2u);  // 10 bytes: two whole records of 4
  char rec[4];
  ASSERT_EQ(DosSeekRecord(f, 1), 0);
  ASSERT_EQ(DosReadRecord(f, rec), 0);
  EXPECT_EQ(std::string(rec, 4), "4567");
  EXPECT_EQ(DosReadRecord(f, rec), kDosReadPastEnd);  // only "89" is left
  uint64_t pos = 0;
  ASSERT_EQ(DosSeekRecord(f, 1), 0);
  ASSERT_EQ(DosWriteRecord(f, "abcd"), 0);
  ASSERT_EQ(DosPosition(f, pos), 0);
  EXPECT_EQ(pos, 8u);
  // Seeking past the end is allowed; reading there gives nothing.
  ASSERT_EQ(DosSeek(f, 50), 0);
  size_t got = 99;
  char buf[8];
  ASSERT_EQ(DosRead(f, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(DosSeek(f, 6), 0);
  // Four bytes remain from offset 6 of the ten. DosRead reports such a short read as success with
  // the count, where DosReadRecord gives an error.
  ASSERT_EQ(DosRead(f, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "cd89");
  ASSERT_EQ(DosTruncate(f, 3), 0);
  uint64_t size = 0;
  ASSERT_EQ(DosFileSize(f, size), 0);
  EXPECT_EQ(size, 3u);
  DosClose(f);
  EXPECT_EQ(ReadFile(dir_ / "AREA/MSGT001.BBS"), "012");
}

TEST_F(DosFileTest, AccessFollowsTheMode) {
  DosFile r, w;
  char c;
  size_t got = 0;
  ASSERT_EQ(DosOpen(r, path_, kOpenReadDenyNone), 0);
  EXPECT_EQ(DosWrite(r, "x", 1), kDosAccessDenied);
  EXPECT_EQ(DosTruncate(r, 0), kDosAccessDenied);
  ASSERT_EQ(DosOpen(w, path_, kOpenWriteDenyNone), 0);
  EXPECT_EQ(DosRead(w, &c, 1, got), kDosAccessDenied);
  EXPECT_EQ(DosWrite(w, "x", 1), 0);
  DosFile closed;
  EXPECT_EQ(DosRead(closed, &c, 1, got), kDosInvalidHandle);
  EXPECT_EQ(DosWrite(closed, "x", 1), kDosInvalidHandle);
  EXPECT_EQ(DosSeek(closed, 0), kDosInvalidHandle);
}

TEST_F(DosFileTest, OpenErrors) {
  std::filesystem::create_directories(dir_ / "AREA/SUB");
  // A missing last name and a missing directory have different codes, and a directory is refused
  // even for reading. 12h is not one of the five modes and gives 12 although the file exists.
  struct Case {
    std::string path;
    uint8_t mode;
    int rc;
  } cases[] = {
      {"C:\\AREA\\MISSING.BBS", kOpenReadDenyNone, kDosFileNotFound},
      {"C:\\NOAREA\\MSGT001.BBS", kOpenReadDenyNone, kDosPathNotFound},
      {"C:\\AREA\\SUB", kOpenReadDenyNone, kDosAccessDenied},
      {"C:\\AREA\\SUB", kOpenReadWriteDenyNone, kDosAccessDenied},
      {"C:\\AREA\\MSGT001.BBS", 0x12, 12},
  };
  for (const Case& c : cases) {
    DosFile f;
    EXPECT_EQ(DosOpen(f, c.path, c.mode), c.rc) << c.path << " mode " << int(c.mode);
    EXPECT_FALSE(f.IsOpen()) << c.path;
  }
}

// Only another open holding the file is worth waiting on; a file the host
// refuses is told apart, with its reason.
TEST_F(DosFileTest, AHeldFileIsToldFromARefusedOne) {
  std::filesystem::create_directories(dir_ / "AREA/SUB");
  DosFile f;
  EXPECT_EQ(DosOpen(f, "C:\\AREA\\SUB", kOpenReadWriteDenyNone), kDosAccessDenied);
  EXPECT_EQ(DosOpenFailureText(f, kDosAccessDenied), "is a directory");
  Holder h(path_, kOpenReadWriteDenyWrite);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(DosOpen(f, path_, kOpenReadWriteDenyNone), kDosSharingViolation);
  EXPECT_EQ(DosOpenFailureText(f, kDosSharingViolation), "held by another node");
}

TEST_F(DosFileTest, CreateEmptiesButNotAFileHeldDenyWrite) {
  DosFile f;
  ASSERT_EQ(DosCreate(f, "C:\\AREA\\NEW.TMP"), 0);
  ASSERT_EQ(DosWrite(f, "hello", 5), 0);
  DosClose(f);
  EXPECT_EQ(ReadFile(dir_ / "AREA/NEW.TMP"), "hello");
  ASSERT_EQ(DosCreate(f, "c:\\area\\new.tmp"), 0);  // the existing file, emptied
  DosClose(f);
  EXPECT_EQ(ReadFile(dir_ / "AREA/NEW.TMP"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "AREA/new.tmp"));

  Holder h(path_, kOpenReadWriteDenyWrite);
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(DosCreate(f, path_), kDosSharingViolation);
  EXPECT_EQ(ReadFile(dir_ / "AREA/MSGT001.BBS"), "0123456789");
  EXPECT_EQ(DosCreate(f, "C:\\NOAREA\\X.TMP"), kDosPathNotFound);
}

TEST_F(DosFileTest, ShortWriteWhenTheDiskIsFull) {
  DosFile f;
  // /dev/full is a Linux device on which opening works and writing fails with no space left.
  ASSERT_EQ(DosOpen(f, "/dev/full", kOpenWriteDenyNone), 0);
  EXPECT_EQ(DosWrite(f, "abc", 3), kDosShortWrite);
}

TEST_F(DosFileTest, ShortWriteAtTheFileSizeLimit) {
  // The size limit would stay on the process that sets it, so a forked child takes it. Its exit
  // code names the step that failed, since assertions made there would not reach the parent.
  pid_t pid = fork();
  if (pid == 0) {
    // By default SIGXFSZ ends the process; when it is ignored, a write past the limit fails with
    // EFBIG instead.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are 12 bytes: the first write fills 0 to 9 and the second has room for
    // two more.
    rlimit lim{12, 12};
    if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(10);
    DosFile f;
    if (DosCreate(f, "C:\\AREA\\BIG.TMP") != 0) _exit(11);
    if (DosWrite(f, "0123456789", 10) != 0) _exit(12);
    if (DosWrite(f, "0123456789", 10) != kDosShortWrite) _exit(13);  // 2 of 10 fit
    if (DosWrite(f, "x", 1) != kDosShortWrite) _exit(14);            // none fits
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(DosFileTest, Delete) {
  WriteFile(dir_ / "AREA/old.tmp", "x");
  std::filesystem::create_directories(dir_ / "AREA/SUB");
  EXPECT_EQ(DosDelete("C:\\AREA\\OLD.TMP"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "AREA/old.tmp"));
  EXPECT_EQ(DosDelete("C:\\AREA\\OLD.TMP"), kDosFileNotFound);
  EXPECT_EQ(DosDelete("C:\\NOAREA\\OLD.TMP"), kDosPathNotFound);
  EXPECT_EQ(DosDelete("C:\\AREA\\SUB"), kDosAccessDenied);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "AREA/SUB"));
}

TEST_F(DosFileTest, DescriptorsAreNotInheritedByPrograms) {
  DosFile f;
  ASSERT_EQ(DosOpen(f, path_, kOpenReadDenyNone), 0);
  // Without this flag a started program would inherit the descriptor and keep the open file
  // description alive after this process closed its own copy.
  int flags = fcntl(f.fd, F_GETFD);
  EXPECT_TRUE(flags & FD_CLOEXEC);
}

}  // namespace
