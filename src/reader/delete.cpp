/*
 * Sets or clears the Deleted bit of one message in the current folder. Both public commands share
 * one path: check that a folder and message are selected, open the folder, let SetDeletedFlag
 * rewrite the header, update the label on screen and close the folder.
 */
#include "reader/delete.h"

#include <string>

#include "msgbase/message_base.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

void ChangeDeletedFlag(uint16_t n, bool deleted) {
  if (g_reader.folderName == kNoFolderName || n == 0) {
    MessageBox(12, 10, 14, 4, 9, " You must select a message first - Press any key to continue ");
    RefreshStep();
    return;
  }
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    // Reached only if StopOnFailure returns, so a recorded failure takes precedence.
    StopProgram(deleted ? StopId::kDeleteMessage : StopId::kUndeleteMessage);
  }
  // A number beyond the folder's last message (left over from another
  // folder) writes nothing and shows no label.
  if (SetDeletedFlag(g_reader.files, n, deleted)) {
    // Fifteen blanks exactly cover the 15 characters of the label.
    PutText(65, 4, 12, 1, deleted ? std::string("*** Deleted ***") : std::string(15, ' '));
  }
  CloseFolder(g_reader.files);
}

}  // namespace

bool SetDeletedFlag(FolderFiles& files, uint16_t n, bool deleted) {
  const uint16_t last = HeaderCount(files);
  StopOnFailure(files.failure);
  if (n == 0 || n > last) return false;
  MsgHeader header;
  const bool written =
      RewriteHeader(files, n, [deleted](MsgHeader& h) { SetBit(kAttrDeleted, deleted, h.MsgAttr); }, header);
  StopOnFailure(files.failure);
  if (!written) return false;
  // Copied only after the write succeeded, so g_reader does not show an unsaved change.
  g_reader.header = header;
  return true;
}

void DeleteMessage(uint16_t n) { ChangeDeletedFlag(n, true); }

void UndeleteMessage(uint16_t n) { ChangeDeletedFlag(n, false); }
