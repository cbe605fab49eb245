#include "msgbase/last_read.h"

#include "msgbase/bbs_config.h"
#include "msgbase/file_notices.h"
#include "msgbase/message_base.h"
#include "msgbase/reader_state.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/runtime_stop.h"
#include "platform/termination.h"

namespace {

std::string LastReadFileName() { return g_config.systemPath + "QXLRP.Dat"; }

void OpenLastRead(DosFile& f, const char* place) {
  int e = DosOpen(f, LastReadFileName(), kOpenReadWriteDenyNone, kLastReadRecordSize);
  if (e != kDosOk) RuntimeError(e, place);
}

}  // namespace

void CheckUser() {
  const std::string path = UserBasePath() + "USERS.BBS";
  DosFile f;
  int e = DosOpen(f, path, kOpenReadDenyNone, kUserRecordSize);
  if (e != kDosOk) RuntimeError(e, "CheckUser");
  g_reader.folderNumber = 1;
  if (g_reader.userName.empty()) g_reader.userName = g_config.constant.UserName();

  const std::string wanted = UpperCaseAscii(g_reader.userName);
  uint32_t number = 0;
  bool found = false;
  UserRecord user;
  while (!found) {
    e = DosReadRecord(f, user.raw.data());
    if (e == kDosReadPastEnd) break;
    if (e != kDosOk) RuntimeError(e, "CheckUser");
    ++number;
    found = UpperCaseAscii(user.Name()) == wanted;
  }
  DosClose(f);
  if (!found) {
    // Without a user record the program cannot act for anyone: say whom it
    // looked for and where, rather than a bare read-past-end error.
    StopWithText("\xFE " + g_reader.userName + " not found in " + path + "\n", 1);
  }
  g_reader.userRecordNumber = static_cast<uint16_t>(number);

  g_folderDefinitionName = g_config.systemPath + "Messages.Brx";
}

void CreateLastReadFile() {
  const std::string name = LastReadFileName();
  if (FileExists(name)) return;
  DosFile f;
  int e = DosCreate(f, name, kLastReadRecordSize);
  if (e != kDosOk) RuntimeError(e, "CreateLastReadFile");
  LastReadRecord rec;
  rec.SetCurrent(g_reader.CurrentMessage());
  const uint16_t folders = g_config.constant.FolderCount();
  for (uint16_t k = 0; k < folders; ++k) {
    e = DosWriteRecord(f, rec.raw.data());
    if (e != kDosOk) RuntimeError(e, "CreateLastReadFile");
  }
  DosClose(f);
}

void LoadLastRead(uint16_t folder, uint16_t count) {
  DosFile f;
  OpenLastRead(f, "LoadLastRead");
  LastReadRecord rec;
  int e = DosSeekRecord(f, folder);
  if (e == kDosOk) e = DosReadRecord(f, rec.raw.data());
  if (e == kDosReadPastEnd) {
    rec = LastReadRecord{};  // no record yet for this folder
  } else if (e != kDosOk) {
    RuntimeError(e, "LoadLastRead");
  }
  DosClose(f);
  uint16_t current = rec.Current();
  if (current == 0) current = 1;
  if (current > count) current = count;
  rec.SetCurrent(current);
  g_reader.lastRead = rec;
}

// Losing the place in a folder is no reason to end the session: a record
// that cannot be written (a full disk) is reported and reading goes on.
void SaveLastRead(uint16_t folder) {
  int e = kDosOk;
  {
    HeldEndings hold;
    DosFile f;
    OpenLastRead(f, "SaveLastRead");
    uint64_t before = 0;
    e = DosFileSize(f, before);
    if (e == kDosOk) e = DosSeekRecord(f, folder);
    if (e == kDosOk) {
      e = DosWriteRecord(f, g_reader.lastRead.raw.data());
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
}
