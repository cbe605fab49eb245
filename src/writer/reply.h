// Reply to the current message, and the text edit that shares its course:
// the message is exported into QXTEMP.TMP (quoted for a reply), edited in the
// message editor, imported again and stored as a new message in the same
// folder, linked into the answered (or edited) message's reply chain. The
// folder is open only while it is read and while the new message is stored;
// the current folder and message number do not change.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

// The answered message's header turned into the reply's (TextLength and the
// fields AppendMessage sets are left to the caller).
MsgHeader ReplyHeader(const MsgHeader& answered, uint16_t answeredNumber, const std::string& userName,
                      bool isPrivate);
// The edited message's header as the header of its edited copy.
MsgHeader TextEditHeader(const MsgHeader& edited, uint16_t editedNumber);

// The reply command, for message n of the current folder.
void ReplyToMessage(uint16_t n);

// The common course; `reply` false is the text edit (no private question,
// no quotation mark, the header unchanged but for the chain fields).
void RewriteMessage(uint16_t n, bool reply);
