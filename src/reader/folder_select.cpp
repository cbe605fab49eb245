#include "reader/folder_select.h"

#include <cstdio>
#include <string>
#include <vector>

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/folder_tally.h"
#include "reader/reader_state.h"
#include "reader/session_state.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/pick_list.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

constexpr size_t kEntryWidth = 35;

std::string FolderDefinitionPath() {
  return g_folderDefinitionName.empty() ? g_config.systemPath + "MESSAGES.BRX" : g_folderDefinitionName;
}

FolderRecord ReadFolderRecord(uint16_t folder) {
  uint8_t rec[kFolderRecordSize];
  int e = DosSeekRecord(g_folderDefinitionFile, folder - 1u);
  if (e == kDosOk) e = DosReadRecord(g_folderDefinitionFile, rec);
  if (e != kDosOk) StopOnError(e, "SelectFolder");
  return DecodeFolderRecord(rec);
}

// Tab in the list shows or hides each folder's counts beside its entry; the
// choice holds for the rest of the session. The entries keep their 35
// columns, so a list without counts is the list as it always was.
bool g_showCounts = false;
constexpr KeyCode kCountsKey = kKeyTab;

std::string CountsText(const FolderTally& t) {
  if (!t.readable) return std::string();
  char text[48];
  std::snprintf(text, sizeof text, " %5u msgs %5u unread %5u to you", static_cast<unsigned>(t.messages),
                static_cast<unsigned>(t.unread), static_cast<unsigned>(t.toYou));
  return text;
}
constexpr size_t kCountsWidth = 37;

std::string EntryText(uint16_t folder, const std::string& name) {
  std::string entry = NumberText(static_cast<int32_t>(folder)) + " " + name;
  if (entry.size() > kEntryWidth) entry.resize(kEntryWidth);
  return entry;
}

// A folder the reader can open: defined, of a kind it reads, with both files.
bool ReadableFolder(uint16_t folder, const FolderRecord& r) {
  const uint8_t kind = r.kind;
  const bool knownKind = kind == kFolderLocal || kind == kFolderNetmail || kind == kFolderEchomail || kind == kFolderLocal5;
  return !r.name.empty() && knownKind && FileExists(FolderFileName(folder, true)) &&
         FileExists(FolderFileName(folder, false));
}

}  // namespace

void CountCurrentFolder() {
  FolderFiles files;
  if (!OpenFolder(g_reader.folderNumber, files)) {
    StopOnFailure(files.failure);
    StopProgram(StopId::kOpenArea);
  }
  g_reader.messageCount = HeaderCount(files);
  StopOnFailure(files.failure);
  CloseFolder(files);
}

void ShowCurrentFolder() {
  BlankArea(19, 25, 50, 25, 4, 4);
  PutText(19, 25, 14, 4, g_reader.folderName);
}

bool MakeFolderCurrent(uint16_t folder) {
  if (folder == 0 || folder > g_config.constant.FolderCount()) return false;
  DosFile f;
  if (DosOpen(f, FolderDefinitionPath(), kOpenReadDenyNone, kFolderRecordSize) != kDosOk) return false;
  uint8_t rec[kFolderRecordSize];
  int e = DosSeekRecord(f, folder - 1u);
  if (e == kDosOk) e = DosReadRecord(f, rec);
  DosClose(f);
  if (e != kDosOk) return false;
  const FolderRecord r = DecodeFolderRecord(rec);
  if (!ReadableFolder(folder, r)) return false;
  g_reader.folderNumber = folder;
  g_reader.folderName = EntryText(folder, r.name);
  g_reader.folderRecord = r;
  return true;
}

void RestoreLastFolder() {
  const uint16_t folder = StoredFolderOf(g_reader.userName);
  if (folder != 0) MakeFolderCurrent(folder);
}

bool SelectFolder(bool fromOtherCommand) {
  RefreshStep();
  // The list keeps each entry's folder number beside it: an entry cut to 35
  // characters still names its folder, and positions differ from numbers as
  // soon as one number is undefined.
  std::vector<std::string> entries;
  std::vector<uint16_t> numbers;
  std::vector<uint8_t> kinds;
  BaseFailure failure;
  if (!OpenShared(g_folderDefinitionFile, kFolderRecordSize, kOpenReadDenyNone, FolderDefinitionPath(), failure)) {
    StopOnFailure(failure);
    g_reader.menuChoice.menu = 0;
    return false;
  }
  const uint16_t folders = g_config.constant.FolderCount();
  for (uint32_t k = 1; k <= folders; ++k) {
    const FolderRecord r = ReadFolderRecord(static_cast<uint16_t>(k));
    if (r.name.empty()) continue;
    entries.push_back(EntryText(static_cast<uint16_t>(k), r.name));
    numbers.push_back(static_cast<uint16_t>(k));
    kinds.push_back(r.kind);
  }

  SetPickListSettings(2, 21, 0x1A, 0x20, 0);
  StopOnFailure(CreateLastReadFile(g_reader.CurrentMessage()));

  SaveScreen(2);
  std::vector<FolderTally> tallies;
  int start = 1;
  for (;;) {
    if (g_showCounts && tallies.empty()) tallies = TallyFolders(numbers, kinds, true);
    const size_t width = kEntryWidth + (g_showCounts ? kCountsWidth : 0);
    PickList([&entries] { return static_cast<int>(entries.size()); },
             [&](int i) {
               const size_t at = static_cast<size_t>(i);
               if (!g_showCounts) return entries[at];
               std::string row = entries[at];
               row.resize(kEntryWidth, ' ');
               return row + CountsText(tallies[at]);
             },
             static_cast<int>(width), start, {kCountsKey});
    if (PickListKey != kCountsKey) break;
    g_showCounts = !g_showCounts;
    start = PickListChoice;
  }
  RestoreScreen(2);
  DropScreen(2);

  if (PickListKey == kKeyEsc || entries.empty() || PickListChoice < 1 ||
      PickListChoice > static_cast<int>(entries.size())) {
    // Leaving the list chooses nothing: the current folder stays as it was.
    g_reader.menuChoice.menu = 0;
    RefreshStep();
    ScrubFreeMemory();
    return false;
  }

  const size_t chosen = static_cast<size_t>(PickListChoice - 1);
  g_reader.folderNumber = numbers[chosen];
  g_reader.folderName = entries[chosen];
  g_reader.folderRecord = ReadFolderRecord(g_reader.folderNumber);

  if (!fromOtherCommand) {
    ShowCurrentFolder();
    // The next session starts here; a file that cannot be written costs
    // only that.
    StoreFolderOf(g_reader.userName, g_reader.folderNumber);
  }

  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {

    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenAreaSelect);
  }
  g_reader.messageCount = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);

  if (g_reader.messageCount != 0 || fromOtherCommand) {
    CloseFolder(g_reader.files);
    g_reader.menuChoice.menu = 0;
    RefreshStep();
    ScrubFreeMemory();
    DrawMainScreen();
    return true;
  }

  OpenWindow(23, 10, 53, 12, 14, 4, 9);
  PutTextCentredIn(23, 53, 11, 14, 4, "Message Folder Empty");
  Delay(1000);
  CloseWindow();
  DrawMainScreen();
  ShowMessageNumberLabel();
  CloseFolder(g_reader.files);
  g_reader.menuChoice.menu = 0;
  return true;
}
