// DOS file services on POSIX.
//
// Paths stay in DOS form inside the program (C:\BBS\MSG\AREA1\MSGH007.BBS) and
// are translated only here, when a file is opened, created, deleted or searched
// (see dos_path.h). Opens carry a DOS access-and-sharing mode; sharing is made
// with open-file-description locks on single bytes far above any data, so that
// every node (every process, on this machine or over a locking network file
// system) sees the same exclusion:
//   guard 0x7FFFFF00, write 0x7FFFFF01, deny-write 0x7FFFFF02.
// The BBS's other programs know those bytes and nothing else. This program's
// own nodes also queue for a file on one more byte (see DosOpenInTurn).
// Every function returns a DOS error number (0 = success) rather than throwing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// DOS error numbers as the program tests and reports them.
enum : int {
  kDosOk = 0,
  kDosLockingUnavailable = 1,  // record locking not available (no SHARE)
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,  // the file may not be opened so (permissions, a
                         // directory, a read-only file system); also a
                         // record-lock conflict
  kDosInvalidHandle = 6,
  kDosNoMoreFiles = 18,
  kDosSharingViolation = 32,  // another open (another node) holds the file:
                              // the only open failure worth waiting on
  kDosReadPastEnd = 100,
  kDosShortWrite = 101,
};

// The byte on which this program's nodes queue for a file: far above any
// data, apart from the sharing bytes, unknown to the BBS's other programs.
constexpr int64_t kQueueLockByte = 0x7FFFFF10;

// DOS open modes: access in the low bits, sharing in the high bits.
enum : uint8_t {
  kOpenReadDenyNone = 0x40,
  kOpenWriteDenyNone = 0x41,
  kOpenReadWriteDenyNone = 0x42,
  kOpenWriteDenyWrite = 0x21,
  kOpenReadWriteDenyWrite = 0x22,
};

// An open DOS file. Closing is explicit (DosClose) as in the program's own
// style; the destructor closes a file that is still open so no descriptor
// leaks on an early return.
struct DosFile {
  int fd = -1;
  uint32_t recordSize = 1;
  uint8_t mode = 0;
  std::string name;   // the DOS path it was opened under
  int hostError = 0;  // errno behind the last failed open or create, 0 if none
  int turnFd = -1;    // holds this open's turn while the file is held outside
                      // the queue (see DosOpenInTurn); -1 otherwise
  // Set before an open of a file that holds a user's private text: the open
  // never follows a symbolic link (another user who can write the directory
  // cannot point it at a file of theirs or of ours), and a create makes the
  // file readable by this user only.
  bool privateText = false;
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();
  bool IsOpen() const { return fd >= 0; }
};

// Opens an existing file with a DOS mode. On a sharing conflict returns 32; a
// mode other than the five above is refused with 12 (invalid access code).
// A file the host refuses (permissions, a directory, a read-only file
// system) gives 5 at once, with the cause in hostError.
int DosOpen(DosFile& f, const std::string& dosPath, uint8_t mode, uint32_t recordSize = 1);
// DosOpen for the files this program's nodes share, which queue for each
// other in the kernel instead of polling: the open first takes its turn, a
// lock on kQueueLockByte that mirrors its mode (exclusive when it denies
// write, shared when it only writes; a read-only open takes none and never
// waits), then makes the unchanged sharing open on the same descriptor. The
// turn is released with the file's other locks when it is closed, which
// wakes the next node at once. The wait for the turn is bounded by
// waitMilliseconds (0: no wait), and a signal cuts it short, so the caller
// can poll ESC and act on endings between waits.
// 32 means the file is not this open's yet, in one of two ways:
//   - the turn was not given within the bound: the file is not open and
//     holds nothing; call again;
//   - the turn was taken, but the file is held by an open outside the queue
//     (another BBS program): DosHasTurn(f) is true, f keeps the turn so that
//     this program's other nodes queue behind it, and the caller retries
//     after a pause. DosClose gives the turn up.
int DosOpenInTurn(DosFile& f, const std::string& dosPath, uint8_t mode, uint32_t recordSize, int waitMilliseconds);
bool DosHasTurn(const DosFile& f);

// Turns an open of the file into a read-only, deny-none one without closing
// it: every lock of the open (its sharing bytes, its turn, its record locks)
// is released in one step, as a close releases them, and the file is not
// looked up and opened again. Other nodes see what a close and a read-only
// open would show them.
int DosKeepForReading(DosFile& f);
// Creates the file (or empties an existing one), open read/write, deny none.
int DosCreate(DosFile& f, const std::string& dosPath, uint32_t recordSize = 1);
// Closes the file and drops its sharing locks and its turn; errors are ignored.
void DosClose(DosFile& f);

int DosSeek(DosFile& f, uint64_t bytePosition);
int DosSeekRecord(DosFile& f, uint32_t record);  // record counted from 0
int DosPosition(DosFile& f, uint64_t& bytePosition);
int DosFileSize(DosFile& f, uint64_t& bytes);
int DosRecordCount(DosFile& f, uint32_t& records);  // whole records only

// Reads up to n bytes; got receives the count (short at end of file is not an error).
int DosRead(DosFile& f, void* buffer, size_t n, size_t& got);
// DosSeek and DosRead in one call, for a file whose position matters no
// more (it is closed next): the position is left where it was.
int DosReadAt(DosFile& f, uint64_t bytePosition, void* buffer, size_t n, size_t& got);
// Reads exactly one record; 100 when the file ends first.
int DosReadRecord(DosFile& f, void* record);
// Writes n bytes; 101 when fewer could be written (disk full, size limit).
int DosWrite(DosFile& f, const void* buffer, size_t n);
int DosWriteRecord(DosFile& f, const void* record);
// DosSeek and DosWrite in one call; the position is left where it was.
int DosWriteAt(DosFile& f, uint64_t bytePosition, const void* buffer, size_t n);
// Cuts the file at the given byte size.
int DosTruncate(DosFile& f, uint64_t bytes);

// Record locks: exclusive locks on exactly the byte range, never waiting. A
// range another open holds gives 5 (the program only tells 0 and 1 from the
// rest); a length of 0 locks nothing. The file must be open for writing.
// Where the file system refuses locks the result is 1, which callers count as
// success.
int DosLockRange(DosFile& f, uint64_t offset, uint64_t length);
int DosUnlockRange(DosFile& f, uint64_t offset, uint64_t length);

int DosDelete(const std::string& dosPath);

// Why an open or create of f failed with dosError, in a few words for a
// report ("permission denied", "is a directory", ...).
std::string DosOpenFailureText(const DosFile& f, int dosError);
