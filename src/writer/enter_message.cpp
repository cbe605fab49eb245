#include "writer/enter_message.h"

#include <string>

#include "screen/main_screen.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/scrub.h"
#include "screen/form.h"
#include "screen/form_colours.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "writer/compose.h"
#include "writer/netmail_form.h"
#include "writer/nodelist_pick.h"
#include "stops/stops.h"

namespace {

constexpr uint8_t kActionAccept = 99;
// F2 in the To field of a netmail looks the typed name up in the nodelist.
constexpr KeyCode kKeyLookUp = ExtendedKey(kScanF1 + 1);

// The To text of the running header form, and the address of the nodelist
// entry chosen for it, which the netmail form then starts from.
std::string* g_toText = nullptr;
bool g_haveLookedUp = false;
NetAddress g_lookedUp;

bool HeaderFormKey(uint8_t& field, KeyCode key) {
  if (field != 2 || key != kKeyLookUp || g_toText == nullptr || g_reader.folderRecord.kind != kFolderNetmail)
    return false;
  NodeEntry chosen;
  if (PickNodelistEntry(*g_toText, chosen)) {
    *g_toText = Cut(chosen.sysop, 25);
    g_lookedUp = chosen.address;
    g_haveLookedUp = true;
  }
  return true;
}

// Asks one of the yes/no questions until the key is Y, N or Enter; returns
// the upper-cased key.
uint8_t AskYesNo(int x, const std::string& question) {
  uint8_t answer = 0;
  do {
    QuestionBox(x, 10, 14, 4, 9, question, answer);
    answer = UpperCaseAscii(answer);
  } while (answer != 'Y' && answer != 'N' && answer != kKeyEnter);
  return answer;
}

void Finish() { g_reader.menuChoice.menu = 0; }

void BackToIdleScreen() {
  DrawMainScreen();
  ShowMessageNumberLabel();
}

// Runs the header form until it ends with ESC or accepted. F10 ends the form
// service's run without calling the hook; here it counts as leaving the
// Subject field, so the details are always confirmed and a netmail message
// always gets its address form.
void RunHeaderForm() {
  FormRun(1);
  while (FormEndKey == kKeyF10) {
    const int depth = FormDepth();
    uint8_t field = 3, action = 0;
    HeaderFormHook(field, action);
    while (FormDepth() > depth) FormRelease();  // the netmail form built inside
    if (action == kActionAccept) return;
    FormRun(1);
  }
}

}  // namespace

bool ConfirmDetails() { return AskYesNo(25, " All details correct? (Y/n) ") != 'N'; }

void HeaderFormHook(uint8_t& field, uint8_t& action) {
  if (field != 3) return;
  if (g_reader.folderRecord.kind == kFolderNetmail) {
    NetmailForm(action, g_haveLookedUp ? &g_lookedUp : nullptr);
  } else if (ConfirmDetails()) {
    action = kActionAccept;
  }
}

uint32_t TextRoom(uint8_t folderKind) {
  if (folderKind == kFolderNetmail || folderKind == kFolderEchomail) return kTextBufferSize - kAppendRoom;
  return kTextBufferSize - 1;
}

void CompleteNewHeader(MsgHeader& header, uint8_t folderKind, uint32_t textLength) {
  header.TextLength = static_cast<int32_t>(textLength);
  SetBit(kAttrNetPending, folderKind == kFolderNetmail, header.MsgAttr);
  SetBit(kAttrEchoPending, folderKind == kFolderEchomail, header.MsgAttr);
  SetBit(kAttrLocal, true, header.MsgAttr);
}

void EnterMessage() {
  if (g_reader.folderName == kNoFolderName) {
    MessageBox(12, 10, 14, 4, 9, " You must select a folder first - Press any key to continue ");
    Finish();
    return;
  }
  if (OfferDraft()) {
    ShowMessageNumberLabel();
    return;
  }
  const bool isPrivate = AskYesNo(23, " Is this message private ? y/N ") == 'Y';

  MsgHeader& header = g_reader.header;
  ClearMsgHeader(header);
  SetBit(kAttrPrivate, isPrivate, header.MsgAttr);
  const uint8_t kind = g_reader.folderRecord.kind;

  FillArea(1, 5, 80, 24, 0, 0, ' ');
  std::string from = g_reader.userName, to, subject;
  FormSwitches(1, 1, 1, 1);
  FormCreate(3);
  FormSetColours(FormColours[5], FormColours[6], FormColours[7], FormColours[8], FormColours[3], FormColours[4]);
  FormAddField(1, 3, 2, 3, 2, 13, 2);
  FormAddField(2, 1, 3, 1, 3, 13, 3);
  FormAddField(3, 2, 1, 2, 1, 13, 4);
  FormBindText(1, from, std::string(25, '*'));
  FormBindText(2, to, std::string(25, '*'));
  FormBindText(3, subject, std::string(66, '*'));
  FormHook(HeaderFormHook);
  FormKeyHook(HeaderFormKey);
  g_toText = &to;
  g_haveLookedUp = false;
  RunHeaderForm();
  g_toText = nullptr;

  if (from.empty() || to.empty() || subject.empty()) {
    FormRelease();
    DrawMainScreen();
    Finish();
    return;
  }
  if (FormEndKey == kKeyEsc) {
    FormRelease();
    BackToIdleScreen();
    Finish();
    return;
  }

  header.FromName = Cut(from, kMsgNameCapacity);
  header.ToName = Cut(to, kMsgNameCapacity);
  // A netmail file attach or file request carries the file's name as its
  // subject, as the netmail form showed it; the typed subject gives way.
  const bool fileSubject =
      kind == kFolderNetmail && (TestBit(kNetFileAttach, header.NetAttr) || TestBit(kNetFileRequest, header.NetAttr));
  if (!fileSubject) header.Subject = Cut(subject, kMsgSubjectCapacity);
  FormRelease();

  Draft base;
  base.kind = DraftKind::kNewMessage;
  base.folder = g_reader.folderNumber;
  base.header = header;
  // The room AppendMessage copies behind the text is added in every folder
  // kind, so that a local text of the full 32,000 bytes keeps it too.
  WipedBuffer text(kTextBufferSize + kAppendRoom);
  uint32_t length = 0;
  const uint16_t result = EditAndImport(0, base, text, length, 12);
  if (result == 0) {
    AbandonComposed();
    MessageBox(18, 10, 14, 4, 9, " Message Aborted - Press any key to continue ");
    BackToIdleScreen();
    Finish();
    return;
  }
  if (result != 1) {
    AbandonComposed();
    DrawMainScreen();
    ScrubFreeMemory();
    ShowMessageNumberLabel();
    Finish();
    return;
  }
  CompleteNewHeader(header, kind, length);
  StoreComposed(header, text, base, StopId::kOpenAreaForWrite);
  DrawMainScreen();
  ScrubFreeMemory();
  ShowMessageNumberLabel();
  Finish();
}
