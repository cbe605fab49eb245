// The message reader: shows the current folder's messages one at a time,
// from the folder's last-read position.
//
// The folder is open only while a message is read or its header written;
// between keys every file is closed. The last-read record is saved after
// each message is rendered, before the user sees it. The reader sits below
// the command table: which keys start commands, and the way to run them, are
// handed to it once at start-up (ConnectReader). A command started from the
// reader gets the current message number put back afterwards, unless it
// chose a message to read (ReaderCommand::kFollow): the reader goes on there.
#pragma once
#include <cstdint>

#include "reader/reader_state.h"
#include "msgbase/records.h"
#include "screen/keyboard.h"

// What the reader does with a key that starts a command.
enum class ReaderKeyUse : uint8_t {
  kNone,               // the key starts nothing in the reader
  kRunAndStay,         // run through the dispatcher, then the same message again
  kRunAndLeave,        // run through the dispatcher, then end on a fresh main screen
  kRunDirectAndLeave,  // run the handler itself (not through the dispatcher), then end
  kFlagDeleted,        // the reader flags the message on the screen itself
  kFlagUndeleted,
  kQuit,               // end the reader for the idle screen
  kExit,               // put the screen back, then run the handler (it ends the program)
};

struct ReaderKeyCommand {
  ReaderKeyUse use = ReaderKeyUse::kNone;
  MenuChoice pair;
  void (*run)(LastReadRecord& record) = nullptr;
};

struct ReaderLink {
  // The command a key starts inside the reader (use kNone for other keys).
  ReaderKeyCommand (*commandFor)(KeyCode key) = nullptr;
  // Opens the menu and runs what is chosen; true when the command chosen
  // last ends a reader that opened the menu.
  bool (*openMenu)(LastReadRecord& record) = nullptr;
  // Runs the command of MenuChoice without the menu.
  void (*runChoice)(LastReadRecord& record) = nullptr;
};
void ConnectReader(const ReaderLink& link);

// `record` is the current last-read record of g_reader.
void ReadMessages(LastReadRecord& record);
// The key loop over one rendered message (view 9); leaves g_reader.lastCommand
// set to kQuit, kPrevious, kNext or kGoTo.
void MessageViewer();
