// Forward: a copy of the current message goes into a folder the user picks
// from the folder list. The copy keeps sender, recipient and subject; its
// text is the source text without control lines, after two lines naming the
// forwarding user and the source folder and an empty line. The source folder
// stays (or becomes again) the current folder.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

// The copy's text (lines ended by CR, soft breaks kept), from the source
// text up to its first zero byte or `length` bytes.
std::string ForwardText(const uint8_t* text, uint32_t length, const std::string& userName,
                        const std::string& folderName);
// The source header as the copy's header (TextLength is the caller's).
MsgHeader ForwardHeader(const MsgHeader& source);

void ForwardMessage(uint16_t n);
