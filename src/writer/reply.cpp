#include "writer/reply.h"

#include "app/main_screen.h"
#include "editor/editor_core.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/reader_state.h"
#include "platform/dos_file.h"
#include "platform/runtime_stop.h"
#include "platform/scrub.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "writer/quote_export.h"
#include "writer/temp_import.h"

namespace {

// The message text buffer of 32,001 bytes, plus the room AppendMessage
// copies behind the text, so that a local text of the full 32,000 bytes
// keeps that room too.
constexpr uint32_t kTextBufferSize = 32001;
constexpr uint32_t kAppendRoom = 320;
constexpr size_t kNameCapacity = 35;
constexpr size_t kSubjectCapacity = 72;

std::string Cut(const std::string& text, size_t capacity) {
  return text.size() > capacity ? text.substr(0, capacity) : text;
}

// The longest text the folder stores whole: netmail and echomail texts get
// an identification line (and echomail the tear and origin lines) in the
// room behind them.
uint32_t TextRoom(uint8_t folderKind) {
  if (folderKind == kFolderNetmail || folderKind == kFolderEchomail) return kTextBufferSize - kAppendRoom;
  return kTextBufferSize - 1;
}

uint8_t UpperKey(uint8_t key) { return (key >= 'a' && key <= 'z') ? static_cast<uint8_t>(key - 32) : key; }

bool AskPrivate() {
  uint8_t answer = 0;
  do {
    QuestionBox(23, 10, 14, 4, 9, " Is this message private ? y/N ", answer);
    answer = UpperKey(answer);
  } while (answer != 'Y' && answer != 'N' && answer != kKeyEnter);
  return answer == 'Y';
}

void Finish() { g_reader.menuChoice.menu = 0; }

void DeleteTempFile() {
  const int e = DosDelete(TempFileName());
  if (e != kDosOk && e != kDosFileNotFound) RuntimeError(e, "DeleteTempFile");
}

// The header the editor works under, in the main screen's header box.
void ShowHeader(const MsgHeader& h) {
  PutText(55, 3, 15, 1, std::string(24, ' '));
  PutText(13, 2, 11, 1, std::string(28, ' '));
  PutText(13, 3, 11, 1, std::string(28, ' '));
  PutText(13, 4, 11, 1, std::string(52, ' '));
  PutText(13, 2, 11, 1, h.FromName);
  PutText(13, 3, 11, 1, h.ToName);
  PutText(13, 4, 11, 1, h.Subject);
}

void OpenCurrentFolder() {
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopWithText("\xFE Open Msg Area error - Please repor thiis to your Brenix support site", 2);
  }
}

uint16_t MessagesInFolder() {
  OpenCurrentFolder();
  const uint16_t count = HeaderCount(g_reader.files);
  CloseFolder(g_reader.files);
  return count;
}

void RunEditor(uint16_t& result) {
  ScrubFreeStack();
  ScrubFreeMemory();
  EditMessage(result, 1);
  ScrubFreeStack();
  ScrubFreeMemory();
}

}  // namespace

MsgHeader ReplyHeader(const MsgHeader& answered, uint16_t answeredNumber, const std::string& userName,
                      bool isPrivate) {
  MsgHeader h = answered;
  h.ToName = answered.FromName;
  h.FromName = Cut(userName, kNameCapacity);
  h.Subject = Cut("RE: " + answered.Subject, kSubjectCapacity);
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
  h.DestAddress = NetAddress{};
  h.OrigAddress = NetAddress{};
  h.Reserved1 = 0;
  return h;
}

void RewriteMessage(uint16_t n, bool reply) {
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

  DosFile temp;
  int e = DosCreate(temp, TempFileName());
  if (e != kDosOk) RuntimeError(e, reply ? "ReplyToMessage" : "EditMessageText");
  {
    WipedBuffer text(kTextBufferSize);
    uint32_t got = 0;
    if (!ReadMessage(g_reader.files, n, g_reader.header, text.data(), kTextBufferSize, got)) {
      StopWithText("\xFE Error reading message - Please report this to your Brenix support site", 2);
    }
    if (reply) {
      e = DosWrite(temp, kQuotationMark, sizeof kQuotationMark - 1);
      if (e != kDosOk) RuntimeError(e, "ReplyToMessage");
    }
    ExportLinesToFile(temp, text.data(), got, reply ? kQuotationMark : "");
  }
  ScrubFreeMemory();
  CloseFolder(g_reader.files);

  const MsgHeader original = g_reader.header;
  if (reply) g_reader.header = ReplyHeader(original, n, g_reader.userName, isPrivate);
  ShowHeader(g_reader.header);

  const uint32_t room = TextRoom(kind);
  WipedBuffer text(kTextBufferSize + kAppendRoom);
  uint32_t length = 0;
  for (;;) {
    uint16_t result = 0;
    RunEditor(result);
    if (result != 1) {
      DeleteTempFile();
      DrawMainScreen();
      Finish();
      return;
    }
    // One byte more than the room tells a text that does not fit from one
    // that fills it exactly.
    length = ImportTempFile(text.data(), room + 1);
    if (length <= room) break;
    // Cutting would lose the end of the text: the editor gets it back whole
    // (QXTEMP.TMP holds what was saved) to be shortened, or abandoned.
    WipeBytes(text.data(), text.size());
    MessageBox(6, 10, 14, 4, 9, " Message too long - Please shorten it - Press any key to continue ");
  }

  if (!OpenFolderForWriting(g_reader.folderNumber, g_reader.files)) {
    StopWithText("\xFE Error opening area for write - Please report this to your Brenix support site", 2);
  }
  MsgHeader& header = g_reader.header;
  header = reply ? ReplyHeader(original, n, g_reader.userName, isPrivate) : TextEditHeader(original, n);
  header.TextLength = static_cast<int32_t>(length);
  if (AppendMessage(g_reader.files, header, text.data(), g_reader.versionText) != 0) {
    CloseFolder(g_reader.files);
    DeleteTempFile();
  } else {
    // QXTEMP.TMP keeps the text that could not be stored.
    MessageBox(12, 10, 14, 4, 9, " Disk error - Message not written - Press any key to continue ");
    CloseFolder(g_reader.files);
    // The next key is left for the command loop.
    WaitForKey();
  }
  ScrubFreeMemory();
  DrawMainScreen();
  Finish();
}

void ReplyToMessage(uint16_t n) { RewriteMessage(n, true); }
