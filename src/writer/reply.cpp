#include "writer/reply.h"

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/ascii_case.h"
#include "platform/charset.h"
#include "platform/dos_file.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "writer/compose.h"
#include "writer/netmail_form.h"
#include "writer/quote_export.h"
#include "stops/stops.h"

namespace {

bool AskPrivate() {
  uint8_t answer = 0;
  do {
    QuestionBox(23, 10, 14, 4, 9, " Is this message private ? y/N ", answer);
    answer = UpperCaseAscii(answer);
  } while (answer != 'Y' && answer != 'N' && answer != kKeyEnter);
  return answer == 'Y';
}

void Finish() { g_reader.menuChoice.menu = 0; }

void OpenCurrentFolder() {
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenAreaReply);
  }
}

// Runs the netmail form with `address` filled in until the user confirms.
// The form's options (crash, kill sent, ...) apply to the reply; an attached
// or requested file's name becomes its subject, as for a new message.
void AddressReply(NetAddress address) {
  MsgHeader& header = g_reader.header;
  const std::string subject = header.Subject;
  uint8_t action = 0;
  while (action != 99) {
    header.Subject = subject;
    NetmailForm(action, &address);
    address = header.DestAddress;
  }
  if (!TestBit(kNetFileAttach, header.NetAttr) && !TestBit(kNetFileRequest, header.NetAttr)) header.Subject = subject;
}

uint16_t MessagesInFolder() {
  OpenCurrentFolder();
  const uint16_t count = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  CloseFolder(g_reader.files);
  return count;
}

}  // namespace

MsgHeader ReplyHeader(const MsgHeader& answered, uint16_t answeredNumber, const std::string& userName,
                      bool isPrivate) {
  MsgHeader h = answered;
  h.ToName = answered.FromName;
  h.FromName = Cut(userName, kMsgNameCapacity);
  h.Subject = Cut("RE: " + answered.Subject, kMsgSubjectCapacity);
  h.ReplyTo = answeredNumber;
  h.SeeAlso = 0;
  h.DestAddress = NetAddress{};
  h.OrigAddress = NetAddress{};
  h.Reserved1 = 0;
  // Only bit 2 survives; a reply is a new local message waiting for export.
  h.MsgAttr = static_cast<uint8_t>(answered.MsgAttr & 0x04);
  SetBit(kAttrPrivate, isPrivate, h.MsgAttr);
  SetBit(kAttrEchoPending, true, h.MsgAttr);
  SetBit(kAttrLocal, true, h.MsgAttr);
  h.NetAttr = 0;
  return h;
}

MsgHeader TextEditHeader(const MsgHeader& edited, uint16_t editedNumber) {
  MsgHeader h = edited;
  h.ReplyTo = editedNumber;
  h.SeeAlso = 0;
  // The addresses stay: an edited netmail goes where the original went
  // (AppendMessage sets the origin, and clears both outside netmail).
  h.Reserved1 = 0;
  return h;
}

void RewriteMessage(uint16_t n, bool reply) {
  // An unsent reply or message of this user in this folder comes first.
  if (reply && g_reader.folderName != kNoFolderName && OfferDraft()) return;
  if (TestBit(kAttrDeleted, g_reader.header.MsgAttr)) {
    MessageBox(12, 10, 14, 4, 9, " This message has been deleted - Press any key to continue ");
    Finish();
    return;
  }
  if (g_reader.folderName == kNoFolderName || n == 0) {
    MessageBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ");
    Finish();
    return;
  }
  // A current number left over from another folder names no message here:
  // that is no current message rather than a broken message base.
  if (n > MessagesInFolder()) {
    MessageBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ");
    Finish();
    return;
  }
  const bool isPrivate = reply && AskPrivate();

  OpenCurrentFolder();
  const uint8_t kind = g_reader.files.record.kind;
  std::string exported;
  {
    WipedBuffer text(kTextBufferSize);
    uint32_t got = 0;
    if (!ReadMessage(g_reader.files, n, g_reader.header, text.data(), kTextBufferSize, got)) {
      StopProgram(StopId::kReadMessage);
    }
    if (reply) exported = kQuotationMark;
    // A message in another character set reaches the editor, which holds
    // CP437 only, in CP437: its letters where CP437 has them, the stand-in
    // elsewhere. Its CHRS line goes with the other control lines, so the
    // text written back (a reply's quote, an edited text) is plain CP437.
    std::string converted;
    const bool other = MessageTextToCp437(text.data(), got, converted);
    const auto* bytes = other ? reinterpret_cast<const uint8_t*>(converted.data()) : text.data();
    const uint32_t size = other ? static_cast<uint32_t>(converted.size()) : got;
    exported += LineExport(bytes, size, reply ? kQuotationMark : "");
    WipeString(converted);
  }
  ScrubFreeMemory();
  CloseFolder(g_reader.files);
  const bool written = WriteTempFileOrSay(exported);
  WipeString(exported);
  if (!written) {
    DrawMainScreen();
    Finish();
    return;
  }

  const MsgHeader original = g_reader.header;
  MsgHeader& header = g_reader.header;
  header = reply ? ReplyHeader(original, n, g_reader.userName, isPrivate) : TextEditHeader(original, n);
  // A netmail reply goes back where the answered message came from; the
  // user confirms or changes that address in the netmail form.
  if (reply && kind == kFolderNetmail) AddressReply(original.OrigAddress);
  ShowEditorHeader(header);

  Draft base;
  base.kind = reply ? DraftKind::kReply : DraftKind::kTextEdit;
  base.folder = g_reader.folderNumber;
  base.answered = n;
  base.header = header;
  WipedBuffer text(kComposeBufferSize);
  uint32_t length = 0;
  if (EditAndImport(1, base, text, length, 6) != 1) {
    AbandonComposed();
    DrawMainScreen();
    Finish();
    return;
  }
  header.TextLength = static_cast<int32_t>(length);
  StoreComposed(header, text, base, StopId::kOpenAreaToStore);
  ScrubFreeMemory();
  DrawMainScreen();
  Finish();
}

void ReplyToMessage(uint16_t n) { RewriteMessage(n, true); }
