// Print Message (menu pair (4, 3), Alt-I in the reader): the current message
// on the printer LPT1, after a check that the printer is ready. The copy is
// written to the temporary file QXTEMP.TMP in the system directory, sent line
// by line in pages of 55 lines, and the temporary file is deleted.
#pragma once
#include <cstdint>
#include <string>

void PrintMessage(uint16_t n);

// What the printer gets for a text file: each line (at most its first 255
// characters) followed by CR LF, a form feed after every 55 lines and one at
// the end. A line ends at CR LF, CR or LF; a last line without one still
// counts.
std::string PrinterPages(const std::string& file);
