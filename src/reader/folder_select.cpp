#include "reader/folder_select.h"

#include <string>
#include <vector>

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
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

}  // namespace

bool SelectFolder(bool fromOtherCommand) {
  RefreshStep();
  // The list keeps each entry's folder number beside it: an entry cut to 35
  // characters still names its folder, and positions differ from numbers as
  // soon as one number is undefined.
  std::vector<std::string> entries;
  std::vector<uint16_t> numbers;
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
    std::string entry = NumberText(static_cast<int32_t>(k)) + " " + r.name;
    if (entry.size() > kEntryWidth) entry.resize(kEntryWidth);
    entries.push_back(entry);
    numbers.push_back(static_cast<uint16_t>(k));
  }

  SetPickListSettings(2, 21, 0x1A, 0x20, 0);
  StopOnFailure(CreateLastReadFile(g_reader.CurrentMessage()));

  SaveScreen(2);
  PickList(entries, static_cast<int>(kEntryWidth), 1);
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
    BlankArea(19, 25, 50, 25, 4, 4);
    PutText(19, 25, 14, 4, g_reader.folderName);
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
