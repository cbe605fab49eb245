// Message to File (menu pair (4, 2), Alt-C in the reader): the current
// message as a DOS text file, created, overwritten or appended to. Also the
// text copy of a message that Print Message sends to the printer.
//
// The copy: a separator of `width` "-", the lines "   From : ", "     To : "
// and "Subject : " with the header's names and subject, the separator again,
// then the message text with its lines ended by CR LF, soft line breaks (8Dh)
// left out and control lines (01h up to their CR) dropped. It ends at the
// text's first zero byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "msgbase/records.h"
#include "platform/dos_file.h"

void MessageToFile(uint16_t n);

// The copy as bytes; the text ends at its first zero byte or after `size`.
std::string MessageCopyText(int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size);
// Writes the copy at the file's current position and closes the file.
// Returns 0 or the DOS error of the write.
int WriteMessageCopy(DosFile& f, int separatorWidth, const MsgHeader& header, const uint8_t* text, size_t size);

// Reads message n of the current folder for a copy. A folder that cannot be
// opened or a message that cannot be read stops the program (exit code 2);
// a number past the folder's last message shows the "select a message" box
// and gives false. The folder is closed again on return.
bool ReadMessageForCopy(uint16_t n, MsgHeader& header, uint8_t* buffer, uint32_t size);

// The box of the export commands when there is no current message.
void NoMessageBox();
