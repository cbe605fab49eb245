// Text edit: the current message's text in the message editor, stored as a
// new message with the same header in the same folder, linked behind the
// end of the edited message's reply chain. The edited message stays as it is.
#pragma once
#include <cstdint>

void EditMessageText(uint16_t n);
