// The short texts the reader adds to the header area, so that a message's
// story shows at a glance: when it was written, where it came from and went
// to, the attributes that matter and its place in a reply chain. They fill
// only the columns the header's own fields leave blank; the details window
// shows everything in full.
#pragma once
#include <string>

#include "msgbase/records.h"

// "05/03/94 14:07"; empty for PostDate 0 (no date).
std::string WrittenText(uint32_t packed);
// The attributes that matter, short: "Pvt Cra K/s Att Req Loc" (those set).
std::string AttributeShortText(const MsgHeader& h);
// The reply chain: the up arrow and the message it answers, the down arrow
// and its first reply ("\x18" "4 " "\x19" "7"); empty when neither.
std::string ChainText(const MsgHeader& h);
// A message's address as shown: empty when it is all zero (local folders).
std::string ShownAddress(const NetAddress& a);
