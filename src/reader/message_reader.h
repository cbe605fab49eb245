// The message reader: shows the current folder's messages one at a time,
// from the folder's last-read position.
//
// The folder is open only while a message is read or its header written;
// between keys every file is closed. The last-read record is saved after
// each message is rendered, before the user sees it. Commands started from
// inside the reader run through DispatchCommand with the key "R" (the menu
// with "T") and get the current message number put back afterwards.
#pragma once
#include "msgbase/records.h"

// `record` is the current last-read record of g_reader.
void ReadMessages(LastReadRecord& record);
// The key loop over one rendered message (view 9); leaves g_reader.lastCommand
// set to "Q", "L", "R" or "I".
void MessageViewer();
