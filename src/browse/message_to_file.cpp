#include "browse/message_to_file.h"

#include <string>

#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/reader_state.h"
#include "platform/dir_search.h"
#include "platform/runtime_stop.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

constexpr uint8_t kSoftBreak = 0x8D;
constexpr uint8_t kControlLine = 0x01;

enum class Output { kCreate, kOverwrite, kAppend };

// " File exists - Overwrte/Append/Cancel (OAC) " until O, A or C; false for C.
bool AskAboutExistingFile(Output& how) {
  for (;;) {
    uint8_t answer = 0;
    QuestionBox(18, 10, 14, 4, 9, " File exists - Overwrte/Append/Cancel (OAC) ", answer);
    RefreshStep();
    if (answer >= 'a' && answer <= 'z') answer = static_cast<uint8_t>(answer - 'a' + 'A');
    switch (answer) {
      case 'O':
        how = Output::kOverwrite;
        return true;
      case 'A':
        how = Output::kAppend;
        return true;
      case 'C':
        return false;
      default:
        break;
    }
  }
}

// A name the user typed that cannot be written shows a box instead of ending
// the program: the message base is untouched, only this copy failed.
void CannotWriteBox() {
  MessageBox(18, 10, 14, 4, 9, " Cannot write to file - Aborted - Press any key ");
  RefreshStep();
}

// Opens the output file as chosen; `keep` receives the bytes that were in it
// before, so that a failed write can be taken back.
int OpenOutput(DosFile& f, const std::string& name, Output how, uint64_t& keep) {
  keep = 0;
  if (how != Output::kAppend) return DosCreate(f, name);
  int e = DosOpen(f, name, kOpenWriteDenyNone);
  if (e == kDosOk) e = DosFileSize(f, keep);
  if (e == kDosOk) e = DosSeek(f, keep);
  if (e != kDosOk) DosClose(f);
  return e;
}

int WriteCopyAt(DosFile& f, int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size) {
  std::string copy = MessageCopyText(separatorWidth, header, text, size);
  const int e = DosWrite(f, copy.data(), copy.size());
  WipeString(copy);
  return e;
}

// The last way out of the command from the dialog on: the menu closes.
void Done() { g_reader.menuChoice.menu = 0; }

}  // namespace

void NoMessageBox() {
  uint8_t answer = 0;
  QuestionBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ", answer);
  RefreshStep();
}

std::string MessageCopyText(int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size) {
  const std::string separator = std::string(static_cast<size_t>(separatorWidth > 0 ? separatorWidth : 0), '-');
  std::string out;
  out.reserve(size + 5 * 82);
  out += separator + "\r\n";
  out += "   From : " + header.FromName + "\r\n";
  out += "     To : " + header.ToName + "\r\n";
  out += "Subject : " + header.Subject + "\r\n";
  out += separator + "\r\n";
  for (size_t i = 0; i < size && text[i] != 0; ++i) {
    const uint8_t c = text[i];
    if (c == '\r') {
      out += "\r\n";
    } else if (c == kSoftBreak) {
      continue;
    } else if (c == kControlLine) {
      // The control line goes, its CR with it.
      while (i + 1 < size && text[i + 1] != 0 && text[i + 1] != '\r') ++i;
      if (i + 1 < size && text[i + 1] == '\r') ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  // A last line without CR is written as it stands: nothing of the text is
  // dropped from the copy.
  return out;
}

int WriteMessageCopy(DosFile& f, int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size) {
  const int e = WriteCopyAt(f, separatorWidth, header, text, size);
  DosClose(f);
  return e;
}

bool ReadMessageForCopy(uint16_t n, MsgHeader& header, uint8_t* buffer, uint32_t size) {
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopWithText("\xFE Error opening message area - Please report this to your nearest Brenix beta site\r\n", 2);
  }
  // A current number left over from a bigger folder names no message here:
  // that is the user's "no message", not a broken message base.
  if (n > HeaderCount(g_reader.files)) {
    CloseFolder(g_reader.files);
    NoMessageBox();
    return false;
  }
  uint32_t got = 0;
  if (!ReadMessage(g_reader.files, n, header, buffer, size, got)) {
    StopWithText("\xFE Error reading message - Please report this to your Brenix support site", 2);
  }
  CloseFolder(g_reader.files);
  return true;
}

void MessageToFile(uint16_t n) {
  if (g_reader.folderName == kNoFolderName || n == 0) {
    NoMessageBox();
    Done();
    return;
  }

  OpenWindow(23, 10, 53, 19, 3, 1, 9);
  PutTextCentredIn(23, 53, 11, 15, 1, "Message to File");
  PutText(25, 14, 15, 1, "Path :");
  PutText(25, 17, 15, 1, "Filename :");
  std::string path;
  std::string fileName;
  InputField(path, 20, 50, 32, 14, 'T', 0xB0);
  InputField(fileName, 16, 16, 36, 17, 'T', 0xB0);
  CloseWindow();
  RefreshStep();

  if (path.empty() || fileName.empty()) {
    // From the menu, the menu comes back. Started by the reader's hot key the
    // dispatcher would run this dialog again at once, for ever.
    if (g_reader.lastCommand == 'P') Done();
    return;
  }

  const std::string fullName = WithTrailingBackslash(path) + fileName;
  if (fullName.find_first_of("*?") != std::string::npos) {
    CannotWriteBox();
    Done();
    return;
  }
  Output how = Output::kCreate;
  SearchRec found;
  // Hidden files are looked for too: DOS would refuse to create over one,
  // here it would be emptied without a question.
  const int searched = FindFirst(fullName, kAttrArchive | kAttrHidden | kAttrSystem, found);
  if (searched == kDosPathNotFound) {
    MessageBox(18, 10, 14, 4, 9, " Path does not exist - Aborted - Press any key ");
    RefreshStep();
    Done();
    return;
  }
  if (searched == kDosOk && !AskAboutExistingFile(how)) {
    Done();
    return;
  }

  int e = kDosOk;
  {
    // The message is read before the file is touched, so a message that
    // cannot be copied leaves the file as it was.
    WipedBuffer text(kCopyTextBufferSize);
    if (!ReadMessageForCopy(n, g_reader.header, text.data(), kCopyTextBufferSize)) {
      Done();
      return;
    }
    DosFile out;
    uint64_t keep = 0;
    e = OpenOutput(out, fullName, how, keep);
    if (e == kDosOk) {
      e = WriteCopyAt(out, 79, g_reader.header, text.data(), kCopyTextBufferSize);
      // Half a copy is worse than none: the file goes back to what it held.
      if (e != kDosOk) DosTruncate(out, keep);
      DosClose(out);
      if (e != kDosOk && how == Output::kCreate) DosDelete(fullName);
    }
  }
  if (e != kDosOk) CannotWriteBox();

  ScrubFreeMemory();
  Done();
}
