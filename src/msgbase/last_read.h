// The user check and the per-folder last-read file QXLRP.Dat.
#pragma once
#include <cstdint>

#include <string>
#include <vector>

#include "msgbase/base_failure.h"
#include "msgbase/records.h"

// A file failure is handed back (failure.Failed()); the caller decides.
// The user check finds userName (the configured user's name when empty)
// in UserFilePath() and gives its record number; false when the user has no
// record there or on a failure.
bool CheckUser(std::string& userName, uint16_t& userRecordNumber, BaseFailure& failure);
std::string UserFilePath();
// A new last-read file: one record per folder, each naming currentMessage.
BaseFailure CreateLastReadFile(uint16_t currentMessage);
// The folder's record, its current message corrected to 1..count.
BaseFailure LoadLastRead(uint16_t folder, uint16_t count, LastReadRecord& record);
// The stored current message of every folder, indexed by folder number (the
// first word of each record, uncorrected); empty when the file is missing.
std::vector<uint16_t> StoredLastReadPointers();
// A record that cannot be written is reported and reading goes on; only a
// file that cannot be opened is handed back.
BaseFailure SaveLastRead(uint16_t folder, const LastReadRecord& record);
