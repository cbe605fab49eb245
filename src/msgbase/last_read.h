// The user check and the per-folder last-read file QXLRP.Dat.
#pragma once
#include <cstdint>

#include <string>

#include "msgbase/base_failure.h"

// A file failure is handed back (failure.Failed()); the caller decides.
// False when the user has no record in UserFilePath() or on a failure.
bool CheckUser(BaseFailure& failure);
std::string UserFilePath();
BaseFailure CreateLastReadFile();
BaseFailure LoadLastRead(uint16_t folder, uint16_t count);
// A record that cannot be written is reported and reading goes on; only a
// file that cannot be opened is handed back.
BaseFailure SaveLastRead(uint16_t folder);
