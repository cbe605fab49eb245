#include "writer/compose.h"

#include <algorithm>

#include "screen/main_screen.h"
#include "editor/editor_core.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/termination.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "writer/enter_message.h"
#include "writer/temp_import.h"
#include "stops/stops.h"

namespace {

Draft WithHeader(const Draft& base, const MsgHeader& header) {
  Draft d = base;
  d.header = header;
  return d;
}

}  // namespace

void ShowEditorHeader(const MsgHeader& h) {
  PutText(55, 3, 15, 1, std::string(24, ' '));
  PutText(13, 2, 11, 1, std::string(28, ' '));
  PutText(13, 3, 11, 1, std::string(28, ' '));
  PutText(13, 4, 11, 1, std::string(52, ' '));
  PutText(13, 2, 11, 1, h.FromName);
  PutText(13, 3, 11, 1, h.ToName);
  PutText(13, 4, 11, 1, h.Subject);
}

uint16_t EditAndImport(uint8_t mode, const Draft& base, WipedBuffer& text, uint32_t& length, int tooLongColumn) {
  const uint32_t room = TextRoom(g_reader.folderRecord.kind);
  // The editor saves into this program's own file, made before it starts.
  if (ReserveTempFile() != kDosOk) {
    TempFileFailureBox();
    return 2;
  }
  for (;; mode = 1) {
    uint16_t result = 0;
    KeepDraftWhileEditing(g_reader.userName, base);
    ScrubFreeStack();
    ScrubFreeMemory();
    EditMessage(result, mode);
    ScrubFreeStack();
    ScrubFreeMemory();
    if (result != 1) {
      StopKeepingDraft();
      return result;
    }
    KeepDraftFromTempFile(g_reader.userName, base);
    WipeBytes(text.data(), text.size());
    // One byte more than the room tells a text that does not fit from one
    // that fills it exactly.
    length = ImportTempFile(text.data(), room + 1);
    if (length <= room) return 1;
    // Cutting would lose the end of the text: the editor gets it back whole
    // (the temporary file holds what was saved), to be shortened or abandoned.
    WipeBytes(text.data(), text.size());
    MessageBox(tooLongColumn, 10, 14, 4, 9, " Message too long - Please shorten it - Press any key to continue ");
  }
}

void AbandonComposed() {
  StopKeepingDraft();
  RemoveTempFile();
}

bool StoreComposed(MsgHeader& header, WipedBuffer& text, const Draft& base, StopId openFailure) {
  if (!OpenFolderForWriting(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    KeepDraftNow(g_reader.userName, WithHeader(base, header));
    AbandonComposed();
    StopProgram(openFailure);
  }
  uint16_t stored = 0;
  {
    // A hang-up while the message is stored ends the program only after
    // this block: once the message is stored its text is no draft any more,
    // or the next Enter Message would offer to store it a second time.
    HeldEndings hold;
    stored = AppendMessage(g_reader.files, header, text.data(), g_reader.versionText);
    if (stored != 0) StopKeepingDraft();
  }
  StopOnFailure(g_reader.files.failure);
  if (stored != 0) {
    CloseFolder(g_reader.files);
    AbandonComposed();
    return true;
  }
  // The text stays the user's: the next Enter Message or Reply here offers it.
  KeepDraftNow(g_reader.userName, WithHeader(base, header));
  AbandonComposed();
  MessageBox(12, 10, 14, 4, 9, " Disk error - Message not written - Press any key to continue ");
  CloseFolder(g_reader.files);
  // The next key is left for the command loop.
  WaitForKey();
  return false;
}

void TempFileFailureBox() {
  MessageBox(12, 10, 14, 4, 9, " Cannot write the temporary file - Press any key to continue ");
}

bool WriteTempFileOrSay(const std::string& bytes) {
  int e = ReserveTempFile();
  DosFile f;
  if (e == kDosOk) e = CreateTempFile(f);
  if (e == kDosOk) e = DosWrite(f, bytes.data(), bytes.size());
  DosClose(f);
  if (e == kDosOk) return true;
  RemoveTempFile();
  TempFileFailureBox();
  return false;
}

bool OfferDraft() {
  Draft draft;
  if (!LoadDraft(g_reader.userName, g_reader.folderNumber, draft)) return false;
  const std::string question = " Resume your unsent message to " + draft.header.ToName + "? (Y/n) ";
  const int x = std::max(1, (80 - static_cast<int>(question.size()) - 2) / 2 + 1);
  uint8_t answer = 0;
  do {
    QuestionBox(x, 10, 14, 4, 9, question, answer);
    answer = UpperCaseAscii(answer);
  } while (answer != 'Y' && answer != 'N' && answer != kKeyEnter);
  if (answer == 'N') {
    DeleteDraft(g_reader.userName, g_reader.folderNumber);
    return false;
  }

  g_reader.menuChoice.menu = 0;
  if (!WriteTempFileOrSay(draft.text)) {
    DrawMainScreen();
    return true;
  }
  MsgHeader& header = g_reader.header;
  header = draft.header;
  ShowEditorHeader(header);
  WipedBuffer text(kComposeBufferSize);
  uint32_t length = 0;
  Draft base = draft;
  base.text.clear();
  const uint16_t result = EditAndImport(1, base, text, length, 12);
  if (result != 1) {
    AbandonComposed();
    // Leaving the editor without saving gives the draft up.
    if (result == 0) DeleteDraft(g_reader.userName, g_reader.folderNumber);
    DrawMainScreen();
    return true;
  }
  if (draft.kind == DraftKind::kNewMessage) {
    CompleteNewHeader(header, g_reader.folderRecord.kind, length);
  } else {
    header.TextLength = static_cast<int32_t>(length);
  }
  if (StoreComposed(header, text, base, StopId::kOpenAreaToStore)) {
    DeleteDraft(g_reader.userName, g_reader.folderNumber);
  }
  ScrubFreeMemory();
  DrawMainScreen();
  return true;
}
