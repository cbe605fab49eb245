#include "writer/forward.h"

#include <cstring>

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/scrub.h"
#include "reader/folder_select.h"
#include "screen/keyboard.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

void Finish() { g_reader.menuChoice.menu = 0; }

void NoMessageBox() {
  MessageBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ");
  Finish();
}

}  // namespace

std::string ForwardText(const uint8_t* text, uint32_t length, const std::string& userName,
                        const std::string& folderName) {
  std::string copy = "* Message Forwarded By " + userName + "\r";
  copy += "* From area : " + folderName + "\r";
  copy += "\r";
  // The copy is built here rather than through the temporary file: the
  // file's import would turn every A1h byte into a line break and end the
  // text at the first 1Ah byte, and a forwarded text is copied, not edited.
  // LF bytes are dropped as that import did, since message texts have none.
  for (uint32_t p = 0; p < length; ++p) {
    const uint8_t c = text[p];
    if (c == 0) break;
    if (c == 1) {
      // A control line: left out up to and including its CR.
      while (p + 1 < length && text[p + 1] != 0 && text[p + 1] != 13) ++p;
      if (p + 1 < length && text[p + 1] == 13) ++p;
      continue;
    }
    if (c == 10) continue;
    copy += static_cast<char>(c);
  }
  return copy;
}

MsgHeader ForwardHeader(const MsgHeader& source) {
  MsgHeader h = source;
  h.ReplyTo = 0;
  h.SeeAlso = 0;
  h.Reserved1 = 0;
  // Bit 2 and Private stay: a private message stays private.
  h.MsgAttr = static_cast<uint8_t>(source.MsgAttr & 0x0C);
  SetBit(kAttrEchoPending, true, h.MsgAttr);
  SetBit(kAttrLocal, true, h.MsgAttr);
  h.NetAttr = 0;
  return h;
}

void ForwardMessage(uint16_t n) {
  if (g_reader.folderName == kNoFolderName || n == 0) {
    NoMessageBox();
    return;
  }

  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {

    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenAreaSelect);
  }
  // A current number left over from another folder names no message here.
  const uint16_t last = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  if (n > last) {
    CloseFolder(g_reader.files);
    NoMessageBox();
    return;
  }
  std::string copy;
  {
    WipedBuffer source(kTextBufferSize);
    uint32_t got = 0;
    if (!ReadMessage(g_reader.files, n, g_reader.header, source.data(), kTextBufferSize, got)) {
      StopProgram(StopId::kReadMessage);
    }
    copy = ForwardText(source.data(), got, g_reader.userName, g_reader.files.record.name);
  }
  CloseFolder(g_reader.files);
  ScrubFreeMemory();
  ScrubFreeStack();

  // The folder list makes the target current; everything about the source
  // folder comes back afterwards, whatever happens to the copy.
  const uint16_t sourceNumber = g_reader.folderNumber;
  const std::string sourceName = g_reader.folderName;
  const FolderRecord sourceRecord = g_reader.folderRecord;
  const uint16_t sourceCount = g_reader.messageCount;
  auto restoreSource = [&] {
    g_reader.folderNumber = sourceNumber;
    g_reader.folderName = sourceName;
    g_reader.folderRecord = sourceRecord;
    g_reader.messageCount = sourceCount;
  };

  if (!SelectFolder(true)) {
    // Leaving the list chooses no target: nothing is forwarded.
    WipeString(copy);
    restoreSource();
    ScrubFreeMemory();
    DrawMainScreen();
    Finish();
    return;
  }

  {
    // The whole copy is stored: with the two added lines it may pass the
    // 32,001 bytes of a text read, but never the longest text an append takes.
    const size_t copyLength = copy.size();
    WipedBuffer text(copyLength + kAppendRoom + 1);
    std::memcpy(text.data(), copy.data(), copyLength);
    WipeString(copy);
    const uint16_t target = g_reader.folderNumber;
    if (!OpenFolderForWriting(target, g_reader.files)) {
      StopOnFailure(g_reader.files.failure);
      // Given up while another node held the target's files: the source
      // message is untouched and the command ends like a refused append.
      MessageBox(3, 10, 14, 4, 9, " Folder not available - Message not written - Press any key to continue ");
    } else {
      MsgHeader& header = g_reader.header;
      header = ForwardHeader(header);
      header.TextLength = static_cast<int32_t>(copyLength);
      const uint16_t stored = AppendMessage(g_reader.files, header, text.data(), g_reader.versionText);
      StopOnFailure(g_reader.files.failure);
      if (stored != 0) {
        CloseFolder(g_reader.files);
      } else {
        MessageBox(12, 10, 14, 4, 9, " Disk error - Message not written - Press any key to continue ");
        CloseFolder(g_reader.files);
        // The next key is left for the command loop.
        WaitForKey();
      }
    }
  }

  restoreSource();
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenAreaForRead);
  }
  // A copy forwarded into the source folder itself is one more message there.
  g_reader.messageCount = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  CloseFolder(g_reader.files);
  ScrubFreeMemory();
  DrawMainScreen();
  Finish();
}
