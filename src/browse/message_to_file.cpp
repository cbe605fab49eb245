#include "browse/message_to_file.h"

#include <unistd.h>

#include <string>

#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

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
    answer = UpperCaseAscii(answer);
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

void DiskFullBox() {
  MessageBox(18, 10, 14, 4, 9, " Disk full - Message not copied - Press any key ");
  RefreshStep();
}

// A name beside the output file that nothing uses yet, for the new copy.
std::string NameBeside(const std::string& fullName) {
  const std::string base = fullName + ".~" + std::to_string(getpid());
  std::string name = base;
  for (int n = 1; ExistingForCreate(name) != kDosFileNotFound; ++n) name = base + "-" + std::to_string(n);
  return name;
}

int WriteCopyAt(DosFile& f, int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size) {
  std::string copy = MessageCopyText(separatorWidth, header, text, size);
  const int e = DosWrite(f, copy.data(), copy.size());
  WipeString(copy);
  return e;
}

// Adds the copy at the end of the file; a copy that does not fit is taken
// back, so the file keeps exactly what it held.
int AppendCopy(const std::string& name, const MsgHeader& header, const uint8_t* text, size_t size) {
  DosFile f;
  uint64_t keep = 0;
  int e = DosOpen(f, name, kOpenWriteDenyNone);
  if (e == kDosOk) e = DosFileSize(f, keep);
  if (e == kDosOk) e = DosSeek(f, keep);
  if (e == kDosOk) {
    e = WriteCopyAt(f, 79, header, text, size);
    if (e != kDosOk) DosTruncate(f, keep);
  }
  DosClose(f);
  return e;
}

// Writes the copy as a new file beside the name and puts it in the name's
// place only when it is complete: a full disk never leaves an existing file
// emptied or a new one half written.
int ReplaceWithCopy(const std::string& name, Output how, const MsgHeader& header, const uint8_t* text,
                    size_t size) {
  if (how == Output::kOverwrite) {
    // The file must be one this user may write and no node holds: the new
    // copy must not slip past what an open for writing would refuse.
    DosFile probe;
    const int e = DosOpen(probe, name, kOpenWriteDenyNone);
    DosClose(probe);
    if (e != kDosOk) return e;
  }
  const std::string beside = NameBeside(name);
  DosFile f;
  int e = DosCreate(f, beside);
  if (e != kDosOk) return e;
  e = WriteCopyAt(f, 79, header, text, size);
  DosClose(f);
  if (e == kDosOk) e = DosReplaceFile(beside, name);
  if (e != kDosOk) DosDelete(beside);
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
    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenArea);
  }
  // A current number left over from a bigger folder names no message here:
  // that is the user's "no message", not a broken message base.
  const uint16_t last = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  if (n > last) {
    CloseFolder(g_reader.files);
    NoMessageBox();
    return false;
  }
  uint32_t got = 0;
  if (!ReadMessage(g_reader.files, n, header, buffer, size, got)) {
    StopProgram(StopId::kReadMessage);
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
    if (g_reader.lastCommand == ReaderCommand::kRunning) Done();
    return;
  }

  const std::string fullName = WithTrailingBackslash(path) + fileName;
  if (fullName.find_first_of("*?") != std::string::npos) {
    CannotWriteBox();
    Done();
    return;
  }
  Output how = Output::kCreate;
  // The name is looked up as the file will be created, long names and all,
  // not by the short form a directory search would compare.
  const int existing = ExistingForCreate(fullName);
  if (existing == kDosPathNotFound) {
    MessageBox(18, 10, 14, 4, 9, " Path does not exist - Aborted - Press any key ");
    RefreshStep();
    Done();
    return;
  }
  if (existing == kDosAccessDenied) {
    // A directory of that name: there is nothing to overwrite or append to.
    CannotWriteBox();
    Done();
    return;
  }
  if (existing == kDosOk && !AskAboutExistingFile(how)) {
    Done();
    return;
  }

  int e = kDosOk;
  {
    // The message is read before the file is touched, so a message that
    // cannot be copied leaves the file as it was.
    WipedBuffer text(kTextBufferSize);
    if (!ReadMessageForCopy(n, g_reader.header, text.data(), kTextBufferSize)) {
      Done();
      return;
    }
    e = how == Output::kAppend ? AppendCopy(fullName, g_reader.header, text.data(), kTextBufferSize)
                               : ReplaceWithCopy(fullName, how, g_reader.header, text.data(), kTextBufferSize);
  }
  if (e == kDosShortWrite) {
    DiskFullBox();
  } else if (e != kDosOk) {
    CannotWriteBox();
  }

  ScrubFreeMemory();
  Done();
}
