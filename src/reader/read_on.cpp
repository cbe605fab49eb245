#include "reader/read_on.h"

#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "reader/folder_select.h"
#include "reader/folder_tally.h"
#include "reader/reader_state.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

struct Candidate {
  uint16_t folder = 0;
  std::string name;
  uint16_t firstUnread = 0;
};

// The next folder after the current one with unread messages; folder 0
// when there is none.
Candidate NextUnreadFolder() {
  std::vector<uint16_t> numbers;
  std::vector<uint8_t> kinds;
  std::vector<std::string> names;
  DosFile f;
  if (DosOpen(f, g_folderDefinitionName.empty() ? g_config.systemPath + "MESSAGES.BRX" : g_folderDefinitionName,
              kOpenReadDenyNone, kFolderRecordSize) != kDosOk)
    return {};
  const uint16_t folders = g_config.constant.FolderCount();
  uint8_t rec[kFolderRecordSize];
  for (uint32_t k = 1; k <= folders && DosReadRecord(f, rec) == kDosOk; ++k) {
    const FolderRecord r = DecodeFolderRecord(rec);
    if (r.name.empty()) continue;
    numbers.push_back(static_cast<uint16_t>(k));
    kinds.push_back(r.kind);
    names.push_back(r.name);
  }
  DosClose(f);

  const std::vector<FolderTally> tallies = TallyFolders(numbers, kinds, false);
  Candidate best;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const uint16_t folder = numbers[i];
    if (folder == g_reader.folderNumber || !tallies[i].readable || tallies[i].unread == 0) continue;
    // After the current folder first, then from the first folder up.
    const bool after = folder > g_reader.folderNumber;
    const bool bestAfter = best.folder > g_reader.folderNumber;
    if (best.folder == 0 || (after && !bestAfter) || (after == bestAfter && folder < best.folder)) {
      best = {folder, names[i], static_cast<uint16_t>(tallies[i].messages - tallies[i].unread + 1)};
    }
  }
  return best;
}

// Yes unless the user says no; Enter takes the answer in capitals.
bool AskYes(const std::string& question) {
  const int x = question.size() <= 66 ? 12 : 3;
  for (;;) {
    uint8_t answer = 0;
    QuestionBox(x, 10, 14, 4, 9, question, answer);
    answer = UpperCaseAscii(answer);
    if (answer == 'Y' || answer == '\r') return true;
    if (answer == 'N') return false;
  }
}

}  // namespace

bool ReadOnToNextFolder() {
  SelectScreen();
  const Candidate next = NextUnreadFolder();
  if (next.folder == 0) {
    MessageBox(12, 10, 14, 4, 9, " No other folder has unread mail - Press any key to continue ");
    RefreshStep();
    return false;
  }
  const std::string entry = (NumberText(next.folder) + " " + next.name).substr(0, 35);
  const bool yes = AskYes(" Next folder with unread mail: " + entry + "? (Y/n) ");
  RefreshStep();
  if (!yes || !MakeFolderCurrent(next.folder)) return false;
  // The status line as the main screen draws it, naming the new folder.
  BlankArea(19, 25, 59, 25, 1, 4);
  PutText(19, 25, 14, 4, g_reader.folderName);
  CountCurrentFolder();
  StopOnFailure(LoadLastRead(g_reader.folderNumber, g_reader.messageCount, g_reader.lastRead));
  if (next.firstUnread <= g_reader.messageCount) g_reader.SetCurrentMessage(next.firstUnread);
  return true;
}
