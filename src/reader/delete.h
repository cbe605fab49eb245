// Delete and undelete: the Deleted flag of one message of the current
// folder. Messages are never removed here; the BBS's maintenance compacts.
#pragma once
#include <cstdint>

#include "reader/reader_state.h"

void DeleteMessage(uint16_t n);
void UndeleteMessage(uint16_t n);

// Reads header n afresh from the open folder, sets or clears Deleted and
// writes it back. Nothing is written when the header cannot be read (a
// number beyond the folder's last message): false. On success the header
// becomes the current header of g_reader.
bool SetDeletedFlag(FolderFiles& files, uint16_t n, bool deleted);
