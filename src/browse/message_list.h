// The message list: one line per message of the current folder in a pick
// list. A choice becomes the folder's current (and saved) message and is
// handed to the reader through MenuChoice (3, 1); ESC leaves the last-read
// file as it was.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

void MessageList(LastReadRecord& record);

// The list line of message m: number, sender, recipient, first 30
// characters of the subject, 71 characters in all.
std::string MessageListLine(uint16_t m, const MsgHeader& header);
// The main screen's title bar as one row of 80 characters, for the lists
// that cover the screen.
std::string TitleBarText();
