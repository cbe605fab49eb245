// Header edit (menu pair (5, 1)): changes the sender, recipient and subject
// of the current message in place, in the three-field header form of a new
// message. On save the names are put in title case and the whole header
// record is written back at the same number; ESC writes nothing. MenuChoice
// is left as it was, so the menu comes back.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

void HeaderEdit(uint16_t n);

// The three texts as the form handed them back, with the values the form
// started from.
struct HeaderFormTexts {
  std::string from, to, subject;
};

// Puts the form's texts into the header: names in title case, cut to 35,
// the subject as typed, cut to 72. A text the user left as it was keeps the
// header's whole value, also where it is longer than the form shows.
void ApplyHeaderEdit(MsgHeader& header, const HeaderFormTexts& started, const HeaderFormTexts& edited);
