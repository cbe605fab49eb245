#include "writer/header_edit.h"

#include <string>

#include "screen/main_screen.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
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
  // itself to this message, a deletion flags it. Only the three names are
  // this command's to change.
  MsgHeader fresh;
  const bool saved = FormEndKey != kKeyEsc &&
                     RewriteHeader(files, n, [&](MsgHeader& h) { ApplyHeaderEdit(h, started, edited); }, fresh);
  StopOnFailure(files.failure);
  if (!saved) {
    CloseWindow();
    FormRelease();
    CloseFolder(files);
    DrawMainScreen();
    ShowMessageNumberLabel();
    return;
  }
  g_reader.header = fresh;
  BlankArea(13, 2, 13 + 28 - 1, 3, 11, 1);
  BlankArea(13, 4, 13 + 66 - 1, 4, 11, 1);
  PutText(13, 2, 11, 1, g_reader.header.FromName);
  PutText(13, 3, 11, 1, g_reader.header.ToName);
  PutText(13, 4, 11, 1, g_reader.header.Subject);

  CloseFolder(files);
  CloseWindow();
  FormRelease();
}
