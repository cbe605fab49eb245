// The line export: a message text (lines ended by CR or the soft break 8Dh,
// control lines starting with 01h, ended by a zero byte) written into the
// temporary message file as CR LF lines for the editor. The reply marks
// every line with the quotation mark; the text edit exports without a mark.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos_file.h"

// "  >> ": written before the first line by the caller, and by the export at
// the start of every further line.
inline const char kQuotationMark[] = "  >> ";

// The bytes the export writes after the caller's first mark, for the text
// at `text` up to its first zero byte or `length` bytes, whichever ends it
// first. Control lines leave no trace; CR and 8Dh both become CR LF; a last
// line without a line end is still written, ended by CR LF.
std::string LineExport(const uint8_t* text, uint32_t length, const std::string& mark);

// Writes LineExport(...) to the open file and closes it. A failed write
// stops the program with a run-time error.
void ExportLinesToFile(DosFile& file, const uint8_t* text, uint32_t length, const std::string& mark);
