#include "browse/message_list.h"

#include <string>

#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/pick_list.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

// The title bar as the main screen draws it, as one row of text.
std::string TitleBarText() {
  std::string bar(80, ' ');
  auto place = [&bar](size_t column, const std::string& text) {
    for (size_t i = 0; i < text.size() && column - 1 + i < bar.size(); ++i) bar[column - 1 + i] = text[i];
  };
  place(3, "Vantorra");
  place(35, g_reader.versionText);
  place(68, "Quenlow");
  return bar;
}

// Every header of the folder, read in one go before the list is shown, so
// that a header the file does not hold ends the command where reading it one
// by one would have. The list line of a message is made only when the pick
// list draws its row. The bytes are wiped when the list ends: they hold names
// and subjects.
class FolderHeaders {
 public:
  FolderHeaders(DosFile& file, uint16_t count) : bytes_(static_cast<size_t>(count) * kMsgHeaderSize), count_(count) {
    size_t got = 0;
    if (DosSeek(file, 0) != kDosOk || DosRead(file, bytes_.data(), bytes_.size(), got) != kDosOk ||
        got != bytes_.size()) {
      StopProgram(StopId::kCannotRead);
    }
  }
  int Count() const { return count_; }
  // The list line of the message in list position i (from 0).
  std::string Line(int i) const {
    MsgHeader h = DecodeMsgHeader(bytes_.data() + static_cast<size_t>(i) * kMsgHeaderSize);
    std::string line = MessageListLine(static_cast<uint16_t>(i + 1), h);
    WipeString(h.FromName);
    WipeString(h.ToName);
    WipeString(h.Subject);
    WipeBytes(h.raw.data(), h.raw.size());
    return line;
  }

 private:
  WipedBuffer bytes_;
  int count_;
};

}  // namespace

std::string MessageListLine(uint16_t m, const MsgHeader& header) {
  // Numbers of five digits take one column of the sender's, rather than
  // being cut to a wrong number.
  const std::string number = NumberText(m);
  const int numberWidth = number.size() > 4 ? static_cast<int>(number.size()) : 4;
  return FitLeft(number, numberWidth, ' ') + FitLeft(header.FromName, 24 - numberWidth, ' ') +
         FitLeft(header.ToName, 17, ' ') + FitLeft(header.Subject, 30, ' ');
}

void MessageList(LastReadRecord& record) {
  if (g_reader.folderName == kNoFolderName) {
    MessageBox(12, 10, 14, 4, 9, " You must select a folder first - Press any key to continue ");
    g_reader.menuChoice.menu = 0;
    return;
  }
  SaveScreen(4);

  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {

    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenArea);
  }
  const uint16_t count = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  if (count == 0) {
    MessageBox(3, 10, 14, 4, 9, " There are no messages in this folder to read - Press any key to continue ");
    CloseFolder(g_reader.files);
    DropScreen(4);
    g_reader.menuChoice.menu = 0;
    return;
  }

  // Every message of the folder gets its line, however many there are.
  const FolderHeaders headers(g_reader.files.header, count);

  OpenWindow(1, 1, 80, 24, 15, 1, 0);
  PutText(1, 1, 15, 4, TitleBarText());
  FillArea(1, 2, 80, 2, 1, 1, ' ');
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);

  StopOnFailure(LoadLastRead(g_reader.folderNumber, count, g_reader.lastRead));
  if (&record != &g_reader.lastRead) record = g_reader.lastRead;
  PickList([&headers] { return headers.Count(); }, [&headers](int i) { return headers.Line(i); }, 80,
           record.Current());
  CloseWindow();

  if (PickListKey == kKeyEsc) {
    DropScreen(2);
    CloseFolder(g_reader.files);
    ScrubFreeMemory();
    RestoreScreen(4);
    DropScreen(4);
    g_reader.menuChoice.menu = 0;
    return;
  }

  record.SetCurrent(static_cast<uint16_t>(PickListChoice));
  if (&record != &g_reader.lastRead) g_reader.lastRead = record;
  StopOnFailure(SaveLastRead(g_reader.folderNumber, g_reader.lastRead));
  RestoreScreen(4);
  DropScreen(4);
  CloseFolder(g_reader.files);
  ScrubFreeMemory();
  g_reader.menuChoice = {3, 1};
  g_reader.lastKey = 0;
}
