// Enter Message: a new message in the current folder.
//
// The command asks whether the message is private, runs the three-field
// header form (From, To, Subject) over the main screen's header box, in a
// netmail folder the address and attribute form (netmail_form.h), starts the
// editor with an empty text, turns the QXTEMP.TMP the editor saved into a
// message text and stores it with AppendMessage. It prepares the new header
// in g_reader.header, which afterwards holds the new message's header.
#pragma once
#include <cstdint>

#include "msgbase/records.h"

// Menu pair (2, 1). Sets the menu number of MenuChoice to 0 when it ends.
void EnterMessage();

// The header-form hook: when the user leaves the Subject field (3) it runs the
// netmail form in a netmail folder, else asks " All details correct? (Y/n) ";
// a confirmation sets action to 99.
void HeaderFormHook(uint8_t& field, uint8_t& action);

// Asks " All details correct? (Y/n) " until the key is Y, N or Enter (any
// case); true for Y and Enter.
bool ConfirmDetails();

// Most message-text bytes a folder of this kind stores from the 32,001-byte
// text buffer: AppendMessage needs room behind the text for identification,
// tear and origin lines in netmail and echomail folders.
uint32_t TextRoom(uint8_t folderKind);

// Fills in what the folder kind decides once the text is known: TextLength,
// NetPending, EchoPending and Local; the other fields stay as the form left
// them.
void CompleteNewHeader(MsgHeader& header, uint8_t folderKind, uint32_t textLength);
