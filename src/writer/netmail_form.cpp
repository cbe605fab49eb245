#include "writer/netmail_form.h"

#include <array>

#include "msgbase/bbs_config.h"
#include "reader/reader_state.h"
#include "msgbase/records.h"
#include "picker/file_picker.h"
#include "screen/form.h"
#include "screen/form_colours.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "writer/enter_message.h"

namespace {

constexpr uint8_t kActionAccept = 99;
constexpr size_t kPickedNameCapacity = 80;

struct AddressTexts {
  std::string zone, net, node, point;
};

// A whole address may be typed into the fields in one go: the separators
// of zone:net/node.point move on, and the parts left out are the sender's
// (the netmail folder's own address). The form service calls plain
// functions, so the running form's texts are reached through here.
struct AddressTyping {
  AddressTexts* texts = nullptr;
  NetAddress sender;
  bool separatorTyped = false;
};
AddressTyping g_typing;

// A separator typed where the field refuses it: ':' in Zone goes to Net,
// '/' in Net to Node, '.' in Node to Point. In Zone, '/' says the digits
// were the net and '.' that they were the node (the sender's zone, and
// net, filled in).
bool AddressKey(uint8_t& field, KeyCode key) {
  AddressTexts& t = *g_typing.texts;
  const NetAddress& sender = g_typing.sender;
  if (field == 1 && key == ':') {
    field = 2;
  } else if (field == 1 && key == '/') {
    t.net = t.zone;
    t.zone = std::to_string(sender.zone);
    field = 3;
  } else if (field == 1 && key == '.') {
    t.node = t.zone;
    t.zone = std::to_string(sender.zone);
    t.net = std::to_string(sender.net);
    field = 4;
  } else if (field == 2 && key == '/') {
    if (t.zone.empty()) t.zone = std::to_string(sender.zone);
    field = 3;
  } else if (field == 3 && key == '.') {
    field = 4;
  } else {
    return false;
  }
  g_typing.separatorTyped = true;
  return true;
}

// A lone number typed in Zone without a separator is a node in the
// sender's zone and net ("5"); the fields then show what is used.
void ResolveLoneNumber() {
  AddressTexts& t = *g_typing.texts;
  if (g_typing.separatorTyped || t.zone.empty() || !t.net.empty() || !t.node.empty() || !t.point.empty()) return;
  t.node = t.zone;
  t.zone = std::to_string(g_typing.sender.zone);
  t.net = std::to_string(g_typing.sender.net);
}

// The address form's hook: leaving the point field ends the form.
void AddressFormHook(uint8_t& field, uint8_t& action) {
  if (field != 4) return;
  ResolveLoneNumber();
  action = kActionAccept;
}

void RunAddressForm(AddressTexts& t) {
  static const std::string kOnlyZero(1, '\0');
  g_typing = AddressTyping{&t, g_config.constant.Address(g_reader.folderRecord.aka), false};
  FormSwitches(1, 1, 1, 1);
  FormCreate(4);
  FormSetColours(FormColours[5], FormColours[6], FormColours[7], FormColours[8], FormColours[3], FormColours[4]);
  FormAddField(1, 4, 2, 4, 2, 42, 9);
  FormAddField(2, 1, 3, 1, 3, 47, 9);
  FormAddField(3, 2, 4, 2, 4, 53, 9);
  FormAddField(4, 3, 1, 3, 1, 58, 9);
  FormBindText(1, t.zone, "###:");
  FormBindText(2, t.net, "####/");
  FormBindText(3, t.node, "###.");
  FormBindText(4, t.point, "##");
  for (int field = 1; field <= 3; ++field) FormFieldClass(field, 6, kOnlyZero, kOnlyZero);
  FormHook(AddressFormHook);
  FormKeyHook(AddressKey);
  // ESC ends the form too; the texts are then used as they stand. F10 ends
  // it accepted without the hook.
  FormRun(1);
  if (FormEndKey == kKeyF10) ResolveLoneNumber();
  g_typing.texts = nullptr;
}

}  // namespace

uint16_t AddressPartValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '+') ++i;
  if (i >= text.size()) return 0;
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > 65535) return 0;
  }
  return static_cast<uint16_t>(value);
}

void NetmailForm(uint8_t& action, const NetAddress* start) {
  MsgHeader& header = g_reader.header;
  SaveScreen(2);

  AddressTexts texts;
  if (start != nullptr) {
    texts.zone = std::to_string(start->zone);
    texts.net = std::to_string(start->net);
    texts.node = std::to_string(start->node);
    texts.point = std::to_string(start->point);
  }
  bool crash = false, killSent = false, receipt = false, fileAttach = false, fileRequest = false;

  OpenWindow(19, 8, 60, 15, 15, 1, 2);
  PutText(21, 9, 15, 1, "Address           :");
  PutText(21, 10, 15, 1, "1 Crash/Hold      :");
  PutText(21, 11, 15, 1, "2 Kill sent       :");
  PutText(21, 12, 15, 1, "3 Request reciept :");
  PutText(21, 13, 15, 1, "4 File attach     :");
  PutText(21, 14, 15, 1, "5 File Request    :");

  RunAddressForm(texts);
  NetAddress address;
  address.zone = AddressPartValue(texts.zone);
  address.net = AddressPartValue(texts.net);
  address.node = AddressPartValue(texts.node);
  address.point = AddressPartValue(texts.point);

  PutText(42, 13, 15, 1, "No ");
  PutText(42, 14, 15, 1, "No ");
  PutTextCentredIn(19, 60, 15, 15, 1, " CR to continue ");

  for (;;) {
    PutText(42, 10, 15, 1, crash ? "Crash" : "Hold ");
    PutText(42, 11, 15, 1, killSent ? "Yes" : "No ");
    PutText(42, 12, 15, 1, receipt ? "Yes" : "No ");
    const KeyCode key = ReadKey();
    if (key == kKeyEnter) break;
    switch (key) {
      case '1':
        crash = !crash;
        break;
      case '2':
        killSent = !killSent;
        break;
      case '3':
        receipt = !receipt;
        break;
      case '4': {
        std::string picked;
        uint16_t status = 0;
        PickFile(picked, "*.*", status);
        // Whatever the picker hands back is the attachment, even the empty
        // name it gives after ESC.
        fileAttach = true;
        PutText(42, 13, 15, 1, "Yes");
        header.Subject = Cut(Cut(picked, kPickedNameCapacity), kMsgSubjectCapacity);
        break;
      }
      case '5': {
        OpenWindow(19, 17, 60, 22, 15, 1, 2);
        PutTextCentredIn(19, 60, 18, 15, 1, "File to request");
        std::string requested;
        InputField(requested, 36, 36, 22, 20, 'T', 176);
        header.Subject = Cut(requested, kMsgSubjectCapacity);
        CloseWindow();
        fileRequest = true;
        PutText(42, 14, 15, 1, "Yes");
        break;
      }
      default:
        break;
    }
  }

  SetBit(kNetCrash, crash, header.NetAttr);
  SetBit(kNetKillSent, killSent, header.NetAttr);
  SetBit(kNetReceiptRequest, receipt, header.NetAttr);
  SetBit(kNetFileAttach, fileAttach, header.NetAttr);
  SetBit(kNetFileRequest, fileRequest, header.NetAttr);
  header.DestAddress = address;
  CloseWindow();

  if (ConfirmDetails()) action = kActionAccept;
}
