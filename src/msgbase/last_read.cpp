#include "msgbase/last_read.h"

#include "msgbase/bbs_config.h"
#include "msgbase/file_notices.h"
#include "msgbase/message_base.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/termination.h"

namespace {

std::string LastReadFileName() { return g_config.systemPath + "QXLRP.Dat"; }

bool OpenLastRead(DosFile& f, BaseFailure& failure, const char* place) {
  return !NoteError(failure, DosOpen(f, LastReadFileName(), kOpenReadWriteDenyNone, kLastReadRecordSize), place);
}

}  // namespace

std::string UserFilePath() { return UserBasePath() + "USERS.BBS"; }

bool CheckUser(std::string& userName, uint16_t& userRecordNumber, BaseFailure& failure) {
  const std::string path = UserFilePath();
  DosFile f;
  int e = DosOpen(f, path, kOpenReadDenyNone, kUserRecordSize);
  if (NoteError(failure, e, "CheckUser")) return false;
  if (userName.empty()) userName = g_config.constant.UserName();

  const std::string wanted = UpperCaseAscii(userName);
  uint32_t number = 0;
  bool found = false;
  UserRecord user;
  while (!found) {
    e = DosReadRecord(f, user.raw.data());
    if (e == kDosReadPastEnd) break;
    if (NoteError(failure, e, "CheckUser")) return false;
    ++number;
    found = UpperCaseAscii(user.Name()) == wanted;
  }
  DosClose(f);
  // Without a user record the program cannot act for anyone: the caller
  // says whom it looked for and where, rather than a bare read-past-end error.
  if (!found) return false;
  userRecordNumber = static_cast<uint16_t>(number);

  g_folderDefinitionName = g_config.systemPath + "Messages.Brx";
  return true;
}

BaseFailure CreateLastReadFile(uint16_t currentMessage) {
  BaseFailure failure;
  const std::string name = LastReadFileName();
  if (FileExists(name)) return failure;
  DosFile f;
  int e = DosCreate(f, name, kLastReadRecordSize);
  if (NoteError(failure, e, "CreateLastReadFile")) return failure;
  LastReadRecord rec;
  rec.SetCurrent(currentMessage);
  const uint16_t folders = g_config.constant.FolderCount();
  for (uint16_t k = 0; k < folders; ++k) {
    e = DosWriteRecord(f, rec.raw.data());
    if (NoteError(failure, e, "CreateLastReadFile")) return failure;
  }
  DosClose(f);
  return failure;
}

BaseFailure LoadLastRead(uint16_t folder, uint16_t count, LastReadRecord& record) {
  BaseFailure failure;
  DosFile f;
  if (!OpenLastRead(f, failure, "LoadLastRead")) return failure;
  LastReadRecord rec;
  int e = DosSeekRecord(f, folder);
  if (e == kDosOk) e = DosReadRecord(f, rec.raw.data());
  if (e == kDosReadPastEnd) {
    rec = LastReadRecord{};  // no record yet for this folder
  } else if (NoteError(failure, e, "LoadLastRead")) {
    return failure;
  }
  DosClose(f);
  uint16_t current = rec.Current();
  if (current == 0) current = 1;
  if (current > count) current = count;
  rec.SetCurrent(current);
  record = rec;
  return failure;
}

std::vector<uint16_t> StoredLastReadPointers() {
  std::vector<uint16_t> pointers;
  DosFile f;
  if (DosOpen(f, LastReadFileName(), kOpenReadDenyNone, kLastReadRecordSize) != kDosOk) return pointers;
  LastReadRecord rec;
  while (DosReadRecord(f, rec.raw.data()) == kDosOk) pointers.push_back(rec.Current());
  DosClose(f);
  return pointers;
}

// Losing the place in a folder is no reason to end the session: a record
// that cannot be written (a full disk) is reported and reading goes on.
BaseFailure SaveLastRead(uint16_t folder, const LastReadRecord& record) {
  BaseFailure failure;
  int e = kDosOk;
  {
    HeldEndings hold;
    DosFile f;
    if (!OpenLastRead(f, failure, "SaveLastRead")) return failure;
    uint64_t before = 0;
    e = DosFileSize(f, before);
    if (e == kDosOk) e = DosSeekRecord(f, folder);
    if (e == kDosOk) {
      e = DosWriteRecord(f, record.raw.data());
      // A part of a record at the end would shift no one, but it is no record.
      if (e != kDosOk) {
        uint64_t after = 0;
        if (DosFileSize(f, after) == kDosOk && after > before && after % kLastReadRecordSize != 0) {
          DosTruncate(f, before);
        }
      }
    }
    DosClose(f);
  }
  if (e != kDosOk) {
    DosFile none;
    ReportFileProblem("Last message read not saved: " + DosOpenFailureText(none, e));
  }
  return failure;
}
