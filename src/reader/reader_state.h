// The program-wide current state that every command works on.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/folder_files.h"
#include "msgbase/records.h"


struct MenuChoice {
  uint8_t menu = 0;  // 1..5, 0 = none
  uint8_t item = 0;  // 1..6
  bool operator==(const MenuChoice&) const = default;
};

inline const char kNoFolderName[] = "None Defined";

// What the reader did last. The reader's loop reads its own leaving reason;
// the dispatcher and the commands read whether they run inside the reader.
enum class ReaderCommand : uint8_t {
  kStart,     // set at start-up, before the reader ever ran
  kMenuOpen,  // the menu is open from inside the reader
  kRunning,   // a command started by a key of the reader runs
  kQuit,      // the reader ends
  kPrevious,  // show the previous message
  kNext,      // show the next message
  kGoTo,      // ask for a message number and show it
  kFollow,    // show the message a reply-chain key, or a command run from the reader, made current
  kReadOn,    // the next message, or past the folder's last the next folder with unread mail
};

struct ReaderState {
  std::string userName;
  uint16_t userRecordNumber = 0;
  uint16_t folderNumber = 1;
  std::string folderName = kNoFolderName;
  FolderRecord folderRecord;
  FolderFiles files;
  MsgHeader header;         // the header last read, shown or prepared
  LastReadRecord lastRead;  // first word: the current message number
  MenuChoice menuChoice;
  uint8_t lastKey = 0;      // the idle loop's last key
  ReaderCommand lastCommand = ReaderCommand::kStart;
  uint16_t messageCount = 0;
  std::string versionText = "Tobrind V1.00";

  uint16_t CurrentMessage() const { return lastRead.Current(); }
  void SetCurrentMessage(uint16_t n) { lastRead.SetCurrent(n); }
};
extern ReaderState g_reader;
