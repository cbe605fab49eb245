// The open state of one folder: its header and text files, as the folder
// operations of the message base open, read, append to and close them.
#pragma once
#include <cstdint>

#include "msgbase/base_failure.h"
#include "msgbase/records.h"
#include "platform/dos_file.h"

struct FolderFiles {
  DosFile header;  // 186-byte records, open read/write, shared
  DosFile text;    // bytes, open read-only, shared (held for writing only while appending)
  uint16_t folder = 0;
  FolderRecord record;
  // The first file failure of an operation on these files, like a stream's
  // error state: the command decides what follows.
  BaseFailure failure;
};
