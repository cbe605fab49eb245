// The temporary message file QXTEMP.TMP in the system directory: the editor
// saves the text there as CR LF lines, and the writing commands turn it into
// a message text (lines ended by CR alone) for the message base.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/bbs_config.h"  // TempFileName

// Reads the file up to its end or the first 1Ah byte: LF is dropped, every
// other byte (CR, the letter A1h, the soft break 8Dh) is stored as it is. Stops (never overruns)
// when the buffer holds `capacity` bytes. Returns the text length. A file
// that cannot be opened or read stops the program with a run-time error.
uint32_t ImportTempFile(uint8_t* buffer, uint32_t capacity);
