#include "writer/header_edit.h"

#include <chrono>
#include <string>
#include <thread>

#include "screen/main_screen.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/dos_file.h"
#include "screen/form.h"
#include "screen/form_colours.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

constexpr size_t kNameWidth = 25;
constexpr size_t kSubjectWidth = 66;
constexpr int kLockRetryMilliseconds = 500;

void NoMessageBox() {
  MessageBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ");
  RefreshStep();
}

// What the user sees in a field is what is saved; the form keeps a longer
// start value whole, so an edited text is cut to the field's width here.
std::string Chosen(const std::string& started, const std::string& edited, const std::string& whole, size_t width) {
  if (edited == started) return whole;
  return edited.substr(0, width);
}

// The protection of a header rewrite: the folder's text file held deny-write,
// as an append holds it while it links a reply into a chain, and the
// record's lock. False when the user gave up waiting (ESC).
DosFile g_appendGuard;

bool RereadForRewrite(FolderFiles& files, uint16_t n, MsgHeader& header) {
  BaseFailure failure;
  if (!OpenShared(g_appendGuard, 1, kOpenReadWriteDenyWrite, files.text.name, failure)) {
    StopOnFailure(failure);
    return false;
  }
  while (!LockRecords(files.header, n - 1u, 1)) {
    // Delay keeps the screen current; a back end without real input returns
    // from it at once, so the rest of the step is slept here.
    const auto start = std::chrono::steady_clock::now();
    Delay(kLockRetryMilliseconds);
    std::this_thread::sleep_until(start + std::chrono::milliseconds(kLockRetryMilliseconds));
    if (KeyPressed() && ReadKey() == kKeyEsc) {
      DosClose(g_appendGuard);
      return false;
    }
  }
  uint32_t count = 0;
  if (!ReadHeader(files.header, n, header, count)) StopOnError(kDosReadPastEnd, "HeaderEdit");
  return true;
}

void EndRewrite(FolderFiles& files, uint16_t n) {
  UnlockRecords(files.header, n - 1u, 1);
  DosClose(g_appendGuard);
}

}  // namespace

void ApplyHeaderEdit(MsgHeader& header, const HeaderFormTexts& started, const HeaderFormTexts& edited) {
  const std::string from = Chosen(started.from, edited.from, header.FromName, kNameWidth);
  const std::string to = Chosen(started.to, edited.to, header.ToName, kNameWidth);
  const std::string subject = Chosen(started.subject, edited.subject, header.Subject, kSubjectWidth);
  header.FromName = Cut(ToTitleCase(from), kMsgNameCapacity);
  header.ToName = Cut(ToTitleCase(to), kMsgNameCapacity);
  header.Subject = Cut(subject, kMsgSubjectCapacity);
}

void HeaderEdit(uint16_t n) {
  if (g_reader.folderName == kNoFolderName || n == 0) {
    NoMessageBox();
    return;
  }
  FolderFiles& files = g_reader.files;
  if (!OpenFolderForWriting(g_reader.folderNumber, files)) {
    StopOnFailure(files.failure);
    StopProgram(StopId::kOpenAreaForWrite);
  }
  // A current number left over from a bigger folder names no message here.
  const uint16_t last = HeaderCount(files);
  StopOnFailure(files.failure);
  if (n > last) {
    CloseFolder(files);
    NoMessageBox();
    return;
  }
  uint32_t count = 0;
  if (!ReadHeader(files.header, n, g_reader.header, count)) StopOnError(kDosReadPastEnd, "HeaderEdit");

  const HeaderFormTexts started{g_reader.header.FromName, g_reader.header.ToName, g_reader.header.Subject};
  HeaderFormTexts edited = started;
  FormSwitches(1, 1, 1, 0);
  FormCreate(3);
  FormSetColours(FormColours[5], FormColours[6], FormColours[7], FormColours[8], FormColours[3], FormColours[4]);
  FormAddField(1, 3, 2, 3, 2, 13, 2);
  FormAddField(2, 1, 3, 1, 3, 13, 3);
  FormAddField(3, 2, 1, 2, 1, 13, 4);
  FormBindText(1, edited.from, std::string(kNameWidth, '*'));
  FormBindText(2, edited.to, std::string(kNameWidth, '*'));
  FormBindText(3, edited.subject, std::string(kSubjectWidth, '*'));

  OpenWindow(18, 7, 65, 7, 15, 1, 0);
  PutTextCentred(7, 15, 1, "F10 to save   ESC to abort");
  CursorOn();
  FormRun(1);
  RefreshStep();

  // Other nodes work on the folder while the form is open: a reply links
  // itself to this message, a deletion flags it. The record is read again
  // just before it is written, and only the three names change.
  MsgHeader fresh;
  if (FormEndKey == kKeyEsc || !RereadForRewrite(files, n, fresh)) {
    CloseWindow();
    FormRelease();
    CloseFolder(files);
    DrawMainScreen();
    ShowMessageNumberLabel();
    return;
  }
  ApplyHeaderEdit(fresh, started, edited);
  // Written first, so that a header the disk refused is not shown as changed.
  const bool written = WriteHeader(files, n, fresh);
  StopOnFailure(files.failure);
  if (written) {
    g_reader.header = fresh;
    BlankArea(13, 2, 13 + 28 - 1, 3, 11, 1);
    BlankArea(13, 4, 13 + 66 - 1, 4, 11, 1);
    PutText(13, 2, 11, 1, g_reader.header.FromName);
    PutText(13, 3, 11, 1, g_reader.header.ToName);
    PutText(13, 4, 11, 1, g_reader.header.Subject);
  }

  EndRewrite(files, n);
  CloseFolder(files);
  CloseWindow();
  FormRelease();
}
