#include "browse/message_list.h"

#include <algorithm>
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

namespace {

// The headers of the folder, read a window at a time as the pick list asks
// for rows: the first page costs a few kilobytes however long the folder is,
// and moving through the list reads one window per screenful at most. The
// count comes from the file's size, so every header counted is there; a read
// that still fails (an I/O error, a file cut while the list is shown) ends
// the command as reading the headers one by one would have. The window is
// wiped when it is refilled and when the list ends: it holds names and
// subjects.
class FolderHeaders {
 public:
  FolderHeaders(DosFile& file, uint16_t count) : file_(file), count_(count), window_(kWindow * kMsgHeaderSize) {}
  int Count() const { return count_; }
  // The list line of the message in list position i (from 0).
  std::string Line(int i) {
    if (i < first_ || i >= first_ + held_) Fill(i);
    MsgHeader h = DecodeMsgHeader(window_.data() + static_cast<size_t>(i - first_) * kMsgHeaderSize);
    std::string line = MessageListLine(static_cast<uint16_t>(i + 1), h);
    WipeString(h.FromName);
    WipeString(h.ToName);
    WipeString(h.Subject);
    WipeBytes(h.raw.data(), h.raw.size());
    return line;
  }

 private:
  // Two steps of half a window: a page of rows (at most 25) that starts
  // anywhere in the first half lies wholly inside the window.
  static constexpr int kWindow = 64;

  void Fill(int i) {
    first_ = i - i % (kWindow / 2);
    held_ = std::min(kWindow, count_ - first_);
    WipeBytes(window_.data(), window_.size());
    const size_t want = static_cast<size_t>(held_) * kMsgHeaderSize;
    size_t got = 0;
    if (DosSeek(file_, static_cast<uint64_t>(first_) * kMsgHeaderSize) != kDosOk ||
        DosRead(file_, window_.data(), want, got) != kDosOk || got != want) {
      StopProgram(StopId::kCannotRead);
    }
  }

  DosFile& file_;
  int count_;
  WipedBuffer window_;
  int first_ = 0;
  int held_ = 0;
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
  FolderHeaders headers(g_reader.files.header, count);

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
