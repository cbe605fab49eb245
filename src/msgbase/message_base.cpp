#include "msgbase/message_base.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/file_notices.h"
#include "msgbase/net_route.h"
#include "platform/ascii_case.h"
#include "platform/dos_time.h"
#include "platform/scrub.h"
#include "platform/termination.h"
#include "screen/keyboard.h"  // Delay: the frame is sent before each retry pause
#include "screen/text_helpers.h"

DosFile g_folderDefinitionFile;
std::string g_folderDefinitionName;

namespace {

// A wait for a held file goes in steps that start short, since a node of
// this program holds a file only for the moment of an append, and grow to
// the half second the BBS's programs have always waited between tries.
constexpr int kFirstStepMilliseconds = 1;
constexpr int kLastStepMilliseconds = 500;
// The notice appears once the wait is longer than a glance, so that the
// short waits for another node's append do not flash it on the screen.
constexpr int kNoticeStepMilliseconds = 64;
constexpr int32_t kMaxAppendLength = 65000;
constexpr uint32_t kMaxReadSize = 65000;

// One retry step while another node holds a file. Delay keeps the screen
// current and queues keys typed meanwhile; a back end without real input
// (none started, or the headless one) returns from it at once, so the rest
// of the step is slept here: a retry loop must never spin against the node
// it waits for.
void RetryPause(int milliseconds) {
  const auto start = std::chrono::steady_clock::now();
  Delay(milliseconds);
  const auto left = std::chrono::milliseconds(milliseconds) - (std::chrono::steady_clock::now() - start);
  if (left > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(left);
  // A hang-up that came while waiting ends the program here (unless a change
  // is under way), not only at the next key wait.
  EndIfPending();
}

EscPressedTest g_escPressed = nullptr;

// Opens the file, waiting while another node holds it: the open's DOS error,
// where 32 means the user gave up with ESC (only when escGivesUp).
// Nodes of this program wait for each other in the kernel queue of the file
// (DosOpenInTurn), so the holder's close hands the file on at once; each
// step of that wait is spent in the kernel. A holder outside the queue, one
// of the BBS's other programs, is found by the node whose turn it is, which
// pauses between tries. Between steps the screen is kept current, a pending
// ending is acted on, and ESC is looked for.
int OpenWaiting(DosFile& f, const std::string& name, uint8_t mode, uint32_t recordSize, bool escGivesUp) {
  std::optional<HeldFileNotice> notice;
  for (int step = kFirstStepMilliseconds;; step = std::min(2 * step, kLastStepMilliseconds)) {
    const int e = DosOpenInTurn(f, name, mode, recordSize, step);
    if (e != kDosSharingViolation) return e;
    if (!notice && step >= kNoticeStepMilliseconds) notice.emplace(name, escGivesUp);
    RetryPause(DosHasTurn(f) ? step : 0);
    if (escGivesUp && g_escPressed != nullptr && g_escPressed()) {
      DosClose(f);
      return kDosSharingViolation;
    }
  }
}

// An open that failed for any reason but another node holding the file.
// Waiting would never end it.
bool OpenFailed(BaseFailure& failure, const DosFile& f, const std::string& name, int e) {
  if (!failure.Failed()) {
    failure.dosError = e;
    failure.path = name;
    failure.reason = DosOpenFailureText(f, e);
  }
  return false;
}

bool IsWriteOnly(uint8_t mode) { return (mode & 0x0F) == 1; }

std::string FolderDefinitionPath() {
  return g_folderDefinitionName.empty() ? g_config.systemPath + "MESSAGES.BRX" : g_folderDefinitionName;
}

// Reopens the folder's text file with another sharing mode. Other nodes hold
// it only for the length of an append, so this waits without a way out.
bool ReopenText(FolderFiles& files, const std::string& name, uint8_t mode) {
  DosClose(files.text);
  const int e = OpenWaiting(files.text, name, mode, 1, false);
  if (e == kDosOk) return true;
  return OpenFailed(files.failure, files.text, name, e);
}

// Gives the text file held for an append back to reading, deny none. The
// open is kept and only its locks are let go, all in one step, as closing
// it would; a reopen is left for a file system that refuses that.
bool ReleaseText(FolderFiles& files, const std::string& name) {
  if (DosKeepForReading(files.text) == kDosOk) return true;
  return ReopenText(files, name, kOpenReadDenyNone);
}

int WriteHeaderRecord(FolderFiles& files, uint16_t n, const MsgHeader& header) {
  if (n == 0) return kDosInvalidHandle;
  uint8_t rec[kMsgHeaderSize];
  EncodeMsgHeader(header, rec);
  int e = DosSeekRecord(files.header, n - 1u);
  if (e == kDosOk) e = DosWriteRecord(files.header, rec);
  WipeBytes(rec, sizeof rec);
  return e;
}

// The domain of network address a, from the domain table of CONSTANT.BRX.
// False when the user gave up waiting for the file or it failed (noted in
// `failure`). A table that the file does not reach counts as no domain.
bool ReadDomain(int a, std::string& domain, BaseFailure& failure) {
  domain.clear();
  DosFile f;
  if (!OpenShared(f, 1, kOpenReadDenyNone, g_config.systemPath + "CONSTANT.BRX", failure)) return false;
  uint8_t field[kDomainFieldSize] = {};
  size_t got = 0;
  DosReadAt(f, DomainOffset(a), field, sizeof field, got);
  DosClose(f);
  if (got == sizeof field) domain = GetString(field, kDomainFieldSize - 1);
  return true;
}

// The identification line that opens netmail and echomail texts.
std::string MsgIdLine(const NetAddress& address, const std::string& domain, const DosDateTime& now, uint32_t packed) {
  uint32_t serial = packed * 4u + static_cast<uint32_t>(now.second % 2) * 2u + static_cast<uint32_t>(now.hundredths / 50);
  std::string line = "\x01MSGID: ";
  if (!domain.empty() && domain.find(' ') != std::string::npos) {
    line += "\"" + AddressText(address) + "@" + domain + "\" ";
  } else {
    line += AddressText(address);
    if (!domain.empty()) line += "@" + domain;
    line += " ";
  }
  line += HexDigits8(serial, false);
  line += '\r';
  return line;
}

std::string TearAndOrigin(const FolderFiles& files, const NetAddress& address, const std::string& programId) {
  std::string tear = "\r--- " + programId + " \r";
  if (tear.size() > 79) tear.resize(79);
  std::string origin = files.record.origin.empty() ? g_config.system.DefaultOrigin() : files.record.origin;
  std::string lines = tear + " * Origin: " + origin + " (" + AddressText(address) + ")\r";
  if (lines.size() > 255) lines.resize(255);
  return lines;
}

// The index files are written after the message is stored. A write that
// fails there (a full disk) cannot undo the message, so it is reported to
// the user as what it is, and the program goes on: a text naming the file and
// the reason, or empty when all went well.
std::string IndexNotWritten(const char* file, int e) {
  DosFile none;
  return std::string(file) + ": " + DosOpenFailureText(none, e);
}

// MSGEXPRT.BBS: one byte per folder, set to 1 when a message waits for export.
std::string MarkForExport(uint16_t folder, BaseFailure& failure) {
  DosFile f;
  if (!OpenShared(f, 1, kOpenWriteDenyNone, MsgBasePath() + "MSGEXPRT.BBS", failure)) return {};
  const uint8_t one = 1;
  const int e = DosWriteAt(f, folder - 1u, &one, 1);
  DosClose(f);
  return e == kDosOk ? std::string() : IndexNotWritten("MSGEXPRT.BBS", e);
}

// MSGFAST.BBS: one record per appended message, after the last whole record.
std::string AppendFastIndex(const MsgHeader& header, uint16_t folder, uint16_t number, BaseFailure& failure) {
  DosFile f;
  if (!OpenShared(f, kFastIndexRecordSize, kOpenWriteDenyWrite, MsgBasePath() + "MSGFAST.BBS", failure)) return {};
  uint64_t before = 0;
  int e = DosFileSize(f, before);
  const uint32_t records = static_cast<uint32_t>(std::min<uint64_t>(before / kFastIndexRecordSize, UINT32_MAX));
  uint8_t rec[kFastIndexRecordSize];
  EncodeFastIndex(FastIndexRecord{NameKey(header.ToName), folder, number}, rec);
  if (e == kDosOk) {
    e = DosWriteAt(f, static_cast<uint64_t>(records) * kFastIndexRecordSize, rec, sizeof rec);
    // A part of a record would shift every later record for every reader.
    if (e != kDosOk) DosTruncate(f, before);
  }
  DosClose(f);
  return e == kDosOk ? std::string() : IndexNotWritten("MSGFAST.BBS", e);
}

// MSGCOUNT.BBS: the folder's word, written under a record lock.
std::string UpdateMessageCount(uint16_t folder, uint16_t count, BaseFailure& failure) {
  DosFile f;
  if (!OpenShared(f, 2, kOpenWriteDenyNone, MsgBasePath() + "MSGCOUNT.BBS", failure)) return {};
  const struct timespec pause = {0, 1000000};  // other nodes hold the word only for one write
  while (!LockRecords(f, folder - 1u, 1)) nanosleep(&pause, nullptr);
  uint8_t word[2];
  PutWord(word, count);
  const int e = DosWriteAt(f, 2u * (folder - 1u), word, sizeof word);
  while (!UnlockRecords(f, folder - 1u, 1)) nanosleep(&pause, nullptr);
  DosClose(f);
  return e == kDosOk ? std::string() : IndexNotWritten("MSGCOUNT.BBS", e);
}

}  // namespace

void SetEscPressedTest(EscPressedTest test) { g_escPressed = test; }

bool OpenShared(DosFile& f, uint32_t recordSize, uint8_t mode, const std::string& path, BaseFailure& failure) {
  const std::string name = UpperCaseAscii(path);
  DosClose(f);
  const int e = OpenWaiting(f, name, mode, recordSize, true);
  if (e == kDosOk) return true;
  if (e == kDosSharingViolation) return false;  // the user gave up
  return OpenFailed(failure, f, name, e);
}

bool OpenFolder(uint16_t folder, FolderFiles& files) {
  files.folder = folder;
  files.failure = {};
  if (folder == 0) return false;  // there is no record before the first
  uint8_t rec[kFolderRecordSize];
  if (g_folderDefinitionFile.IsOpen()) {
    if (IsWriteOnly(g_folderDefinitionFile.mode)) return false;
    int e = DosSeekRecord(g_folderDefinitionFile, folder - 1u);
    if (e == kDosOk) e = DosReadRecord(g_folderDefinitionFile, rec);
    if (NoteError(files.failure, e, "OpenFolder")) return false;
  } else {
    DosFile f;
    if (!OpenShared(f, kFolderRecordSize, kOpenReadDenyNone, FolderDefinitionPath(), files.failure)) return false;
    size_t got = 0;
    int e = DosReadAt(f, static_cast<uint64_t>(folder - 1u) * kFolderRecordSize, rec, sizeof rec, got);
    if (e == kDosOk && got != sizeof rec) e = kDosReadPastEnd;
    DosClose(f);
    if (NoteError(files.failure, e, "OpenFolder")) return false;
  }
  files.record = DecodeFolderRecord(rec);

  const uint8_t kind = files.record.kind;
  bool knownKind = kind == kFolderLocal || kind == kFolderNetmail || kind == kFolderEchomail || kind == kFolderLocal5;
  if (!knownKind || folder > g_config.constant.FolderCount()) return false;

  const std::string headerName = FolderFileName(folder, true);
  const std::string textName = FolderFileName(folder, false);
  // Nearly always both files are there: they are opened in the order the
  // checks below open them, without looking for them first. A file not
  // found goes the long way, which decides as it always did; an open
  // refused or given up with ESC ends here as it would there.
  if (OpenShared(files.header, kMsgHeaderSize, kOpenReadWriteDenyNone, headerName, files.failure)) {
    if (OpenShared(files.text, 1, kOpenReadDenyNone, textName, files.failure)) return true;
    DosClose(files.header);
  }
  const int e = files.failure.dosError;
  if (e != kDosFileNotFound && e != kDosPathNotFound) return false;
  files.failure = {};
  if (!FileExists(headerName)) return false;
  if (!FileExists(textName)) {
    DosDelete(headerName);
    return false;
  }
  if (!OpenShared(files.header, kMsgHeaderSize, kOpenReadWriteDenyNone, headerName, files.failure)) return false;
  if (!OpenShared(files.text, 1, kOpenReadDenyNone, textName, files.failure)) {
    DosClose(files.header);
    return false;
  }
  return true;
}

bool OpenFolderForWriting(uint16_t folder, FolderFiles& files) {
  const std::string headerName = FolderFileName(folder, true);
  const std::string textName = FolderFileName(folder, false);
  if (!FileExists(headerName) || !FileExists(textName)) {
    for (const std::string& name : {headerName, textName}) {
      DosFile f;
      int e = DosCreate(f, name, 1);
      if (NoteError(files.failure, e, "OpenFolderForWriting")) return false;
      DosClose(f);
    }
  }
  return OpenFolder(folder, files);
}

void CloseFolder(FolderFiles& files) {
  DosClose(files.header);
  DosClose(files.text);
}

uint16_t HeaderCount(FolderFiles& files) {
  uint32_t records = 0;
  int e = DosRecordCount(files.header, records);
  if (NoteError(files.failure, e, "HeaderCount")) return 0;
  return static_cast<uint16_t>(std::min<uint32_t>(records, 0xFFFF));
}

bool ReadHeader(DosFile& headerFile, uint16_t n, MsgHeader& header, uint32_t& count) {
  count = 0;
  if (n == 0) return false;
  if (DosSeekRecord(headerFile, n - 1u) != kDosOk) return false;
  if (DosRecordCount(headerFile, count) != kDosOk) return false;
  uint8_t rec[kMsgHeaderSize];
  if (DosReadRecord(headerFile, rec) != kDosOk) return false;
  header = DecodeMsgHeader(rec);
  WipeBytes(rec, sizeof rec);
  return true;
}

bool ReadMessage(FolderFiles& files, uint16_t n, MsgHeader& header, uint8_t* buffer, uint32_t size, uint32_t& got) {
  got = 0;
  if (size > kMaxReadSize || n == 0) return false;
  if (DosSeekRecord(files.header, n - 1u) != kDosOk) return false;
  uint8_t rec[kMsgHeaderSize];
  if (DosReadRecord(files.header, rec) != kDosOk) return false;
  header = DecodeMsgHeader(rec);
  WipeBytes(rec, sizeof rec);

  // A start the text file does not reach reads nothing: the text is empty.
  if (DosSeek(files.text, static_cast<uint32_t>(header.TextStart)) != kDosOk) return false;
  size_t read = 0;
  if (size > 0 && DosRead(files.text, buffer, size, read) != kDosOk) {
    got = 0;
    return false;
  }
  got = static_cast<uint32_t>(read);

  // A text cut by the buffer or the end of the file ends in CR and zero. So
  // does one whose header gives no usable length and that has no zero of its
  // own: readers stop at the first zero and must find one in the bytes read.
  bool cut = header.TextLength > 0 && got < static_cast<uint32_t>(header.TextLength);
  if (!cut && std::memchr(buffer, 0, got) == nullptr) cut = true;
  if (cut) {
    if (got >= 2) {
      buffer[got - 2] = '\r';
      buffer[got - 1] = 0;
    } else if (size > 0) {
      buffer[0] = 0;
    }
  }
  return true;
}

bool WriteHeader(FolderFiles& files, uint16_t n, const MsgHeader& header) {
  HeldEndings hold;
  int e = WriteHeaderRecord(files, n, header);
  if (e == kDosShortWrite) {
    // The message stays as it was; that is no reason to end the session.
    DosFile none;
    ReportFileProblem("Message not changed: " + DosOpenFailureText(none, e));
    return false;
  }
  NoteError(files.failure, e, "WriteHeader");
  return e == kDosOk;
}

bool RewriteHeader(FolderFiles& files, uint16_t n, const std::function<void(MsgHeader&)>& change, MsgHeader& header) {
  if (n == 0) return false;
  DosFile appendHold;
  if (!OpenShared(appendHold, 1, kOpenReadWriteDenyWrite, files.text.name, files.failure)) return false;
  // This program's nodes lock a header record only under the hold taken
  // above, so whoever holds it now is one of the BBS's other programs.
  for (int step = kFirstStepMilliseconds; !LockRecords(files.header, n - 1u, 1);
       step = std::min(2 * step, kLastStepMilliseconds)) {
    RetryPause(step);
    if (g_escPressed != nullptr && g_escPressed()) return false;
  }
  bool written = false;
  {
    HeldEndings hold;
    MsgHeader fresh;
    uint32_t count = 0;
    if (ReadHeader(files.header, n, fresh, count)) {
      change(fresh);
      written = WriteHeader(files, n, fresh);
      if (written) header = fresh;
    } else {
      NoteError(files.failure, kDosReadPastEnd, "RewriteHeader");
    }
    UnlockRecords(files.header, n - 1u, 1);
  }
  DosClose(appendHold);
  return written;
}

uint16_t AppendMessage(FolderFiles& files, MsgHeader& header, uint8_t* text, const std::string& programId) {
  if (header.TextLength <= 0 || header.TextLength > kMaxAppendLength) return 0;

  // The caller's header and text come back unchanged when nothing is stored,
  // so that a second try does not get a second identification line.
  const MsgHeader callerHeader = header;
  // The whole room the caller gave is kept, as the identification line moves
  // the text into it.
  const size_t callerLength = static_cast<size_t>(header.TextLength) + kAppendRoom;
  WipedBuffer callerText(callerLength);
  std::memcpy(callerText.data(), text, callerLength);

  uint64_t headerPosition = 0, textPosition = 0;
  DosPosition(files.header, headerPosition);
  DosPosition(files.text, textPosition);
  const std::string textName = files.text.name;

  auto restorePositions = [&] {
    DosSeek(files.header, headerPosition);
    DosSeek(files.text, textPosition);
  };
  auto giveBack = [&] {
    header = callerHeader;
    std::memcpy(text, callerText.data(), callerLength);
  };

  const uint8_t kind = files.record.kind;
  // A netmail leaves from the address closest to its destination; an
  // echomail always from its folder's address.
  const int sender = kind == kFolderNetmail ? SenderAddressIndex(g_config.constant, files.record.aka, header.DestAddress)
                                            : files.record.aka;
  const NetAddress address = g_config.constant.Address(sender);
  // The address's domain comes from CONSTANT.BRX, which no append changes:
  // it is read before the folder is held, so that other nodes wait on the
  // folder for as short a time as can be.
  std::string domain;
  bool domainFound = false;
  if (kind == kFolderNetmail || kind == kFolderEchomail) {
    domainFound = ReadDomain(sender, domain, files.failure);
    if (files.failure.Failed()) return 0;
  }

  // Held deny-write from here on: no other node appends to this folder. The
  // wait for it changes nothing, so a hang-up may still end the program
  // there; from the moment the lock is ours, endings wait until the files
  // are consistent again.
  // A failed open ends the append where it is: what follows is the
  // caller's stop, and nothing written so far is undone for it.
  if (!ReopenText(files, textName, kOpenReadWriteDenyWrite)) return 0;
  std::vector<std::string> notWritten;
  uint16_t number = 0;
  {
    HeldEndings hold;
    number = [&]() -> uint16_t {
      uint64_t textSize = 0;
      int e = DosFileSize(files.text, textSize);
      if (NoteError(files.failure, e, "AppendMessage")) return 0;
      if (textSize > 0x7FFFFFFFu - 2u * static_cast<uint64_t>(kMaxAppendLength)) {
        // TextStart is a signed long; a text file this large takes no more.
        ReleaseText(files, textName);
        restorePositions();
        giveBack();
        return 0;
      }
      header.TextStart = static_cast<int32_t>(textSize);

      if (kind == kFolderNetmail || kind == kFolderEchomail) header.OrigAddress = address;
      if (kind == kFolderLocal || kind == kFolderEchomail || kind == kFolderLocal5) header.DestAddress = NetAddress{};
      if (kind == kFolderLocal || kind == kFolderLocal5) header.OrigAddress = header.DestAddress;

      const DosDateTime now = NowLocal();
      const uint32_t packed = PackDateTime(now);
      header.RecvDate = 0;
      header.PostDate = packed;

      if (kind == kFolderNetmail || kind == kFolderEchomail) {
        // The routing lines follow the MSGID (within the room kept behind
        // the text: a netmail has no tear and origin lines).
        std::string line = domainFound ? MsgIdLine(address, domain, now, packed) : std::string();
        if (kind == kFolderNetmail) line += RoutingLines(header.DestAddress, address);
        if (!line.empty()) {
          std::memmove(text + line.size(), text, static_cast<size_t>(header.TextLength));
          std::memcpy(text, line.data(), line.size());
          header.TextLength += static_cast<int32_t>(line.size());
        }
      }
      if (kind == kFolderEchomail) {
        const std::string lines = TearAndOrigin(files, address, programId);
        std::memcpy(text + header.TextLength, lines.data(), lines.size());
        header.TextLength += static_cast<int32_t>(lines.size());
        SetBit(kAttrEchoPending, true, header.MsgAttr);
      } else if (kind == kFolderNetmail) {
        SetBit(kAttrNetPending, true, header.MsgAttr);
      }
      header.TextLength += 1;
      text[header.TextLength - 1] = 0;

      e = DosSeek(files.text, textSize);
      if (e == kDosOk) e = DosWrite(files.text, text, static_cast<size_t>(header.TextLength));
      if (e != kDosOk) {
        DosTruncate(files.text, textSize);
        ReleaseText(files, textName);
        restorePositions();
        giveBack();
        return 0;
      }

      uint64_t headerSize = 0;
      e = DosFileSize(files.header, headerSize);
      if (NoteError(files.failure, e, "HeaderCount")) return 0;
      const uint16_t count = static_cast<uint16_t>(std::min<uint64_t>(headerSize / kMsgHeaderSize, 0xFFFF));
      auto undoText = [&] {
        DosTruncate(files.text, textSize);
        ReleaseText(files, textName);
      };
      if (count == 0xFFFF) {  // message numbers are words: the folder is full
        undoText();
        restorePositions();
        giveBack();
        return 0;
      }

      // The new message goes after the last message of the answered chain. A
      // chain that loops (never written by this program) ends at the message
      // that points back into it, so the walk takes at most `count` steps and
      // the new link also breaks the loop.
      uint16_t last = 0;
      if (header.ReplyTo > 0) {
        MsgHeader lastHeader;
        uint32_t records = 0;
        if (ReadHeader(files.header, header.ReplyTo, lastHeader, records)) {
          last = header.ReplyTo;
          std::vector<bool> visited(static_cast<size_t>(count) + 1, false);
          if (last <= count) visited[last] = true;
          for (uint32_t steps = 0; steps < count; ++steps) {
            const uint16_t next = lastHeader.SeeAlso;
            if (next == 0 || next == last || next > count || visited[next]) break;
            visited[next] = true;
            MsgHeader nextHeader;
            if (!ReadHeader(files.header, next, nextHeader, records)) break;
            last = next;
            lastHeader = nextHeader;
          }
        }
        header.ReplyTo = last;  // 0: the answered message does not exist, no link
      }

      // The new header is written before the end of the chain is pointed at
      // it: a process killed between the two writes leaves a message that
      // names its predecessor while the chain does not yet lead to it, which
      // harms nobody; the other order would leave a link to a message that
      // does not exist, and the next message stored by any node would join
      // the conversation.
      const uint16_t number = static_cast<uint16_t>(count + 1);
      e = WriteHeaderRecord(files, number, header);
      if (e != kDosOk) {
        // Cut off any part of the record, or every later header would be shifted.
        DosTruncate(files.header, headerSize);
        undoText();
        restorePositions();
        giveBack();
        return 0;
      }
      if (last > 0) {
        // Read again just before the rewrite: only SeeAlso is ours to change.
        MsgHeader lastHeader;
        uint32_t records = 0;
        bool linked = false;
        uint16_t oldSeeAlso = 0;
        if (ReadHeader(files.header, last, lastHeader, records)) {
          oldSeeAlso = lastHeader.SeeAlso;
          lastHeader.SeeAlso = number;
          linked = WriteHeaderRecord(files, last, lastHeader) == kDosOk;
        }
        if (!linked) {
          // Undone in the reverse order: the link, the header, the text.
          if (lastHeader.SeeAlso == number) {
            lastHeader.SeeAlso = oldSeeAlso;
            WriteHeaderRecord(files, last, lastHeader);
          }
          DosTruncate(files.header, headerSize);
          undoText();
          restorePositions();
          giveBack();
          return 0;
        }
      }

      // From here on the message is stored: the index steps cannot undo it,
      // and giving up on one of their files skips only that file.
      auto note = [&](std::string failure) {
        if (!failure.empty()) notWritten.push_back(std::move(failure));
        return !files.failure.Failed();
      };
      if (kind == kFolderNetmail || kind == kFolderEchomail) {
        if (!note(MarkForExport(files.folder, files.failure))) return number;
      }
      if (!note(AppendFastIndex(header, files.folder, number, files.failure))) return number;
      if (!note(UpdateMessageCount(files.folder, number, files.failure))) return number;
      ReleaseText(files, textName);
      restorePositions();
      return number;
    }();
  }
  if (files.failure.Failed()) return number;  // the caller stops; nothing more is said
  for (const std::string& failure : notWritten) ReportFileProblem("Message stored - " + failure);
  return number;
}

bool LockRecords(DosFile& f, uint32_t record, uint32_t count) {
  int e = DosLockRange(f, static_cast<uint64_t>(record) * f.recordSize, static_cast<uint64_t>(count) * f.recordSize);
  return e == kDosOk || e == kDosLockingUnavailable;
}

bool UnlockRecords(DosFile& f, uint32_t record, uint32_t count) {
  int e = DosUnlockRange(f, static_cast<uint64_t>(record) * f.recordSize, static_cast<uint64_t>(count) * f.recordSize);
  return e == kDosOk || e == kDosLockingUnavailable;
}
