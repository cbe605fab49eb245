// The netmail address and attribute form, run from the header form's hook when
// the user leaves the Subject field in a netmail folder. It asks for the
// destination zone:net/node.point, lets the user switch crash/hold, kill
// sent, receipt request, file attach (chosen with the file picker) and file
// request (typed name) with the keys 1 to 5, writes them into the message
// header being prepared (g_reader.header) and asks for confirmation.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

// Sets action to 99 when the user confirms the details. The address fields
// start empty, or with `start` filled in (a reply's destination).
void NetmailForm(uint8_t& action, const NetAddress* start = nullptr);

// One part of the address as typed: leading blanks are skipped, an optional
// "+" may come first; an empty text, a negative one, one that is not a number
// or one above 65,535 gives 0.
uint16_t AddressPartValue(const std::string& text);
