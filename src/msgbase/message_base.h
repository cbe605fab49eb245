// Operations on the folders' header and text files and the message-base index
// files. Every command reaches the message files only through these. The
// files are shared with other nodes: opens wait for a file another node
// holds (this program's nodes in the kernel queue of the file, the BBS's
// other programs in steps growing from 1 ms to 500 ms); appends to one
// folder are serialised by the deny-write reopen of its text file.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "msgbase/folder_files.h"
#include "msgbase/records.h"
#include "platform/dos_file.h"

// MESSAGES.BRX: one program-wide handle that may be closed, open for reading
// (folder selection keeps it open while it works) or open for writing.
extern DosFile g_folderDefinitionFile;
extern std::string g_folderDefinitionName;  // named at start-up (CheckUser)

// Opens an existing file, waiting while another node holds it; ESC typed
// while waiting gives up (false). Any other failure is false with the file,
// its error and the reason in `failure`; waiting would never end it.
// The "ESC pressed?" test that wait polls. The message base reads no keys of
// its own: whoever owns the keyboard hands it the test once, at start-up.
// Without one a wait goes on until the file is free.
using EscPressedTest = bool (*)();
void SetEscPressedTest(EscPressedTest test);
bool OpenShared(DosFile& f, uint32_t recordSize, uint8_t mode, const std::string& path, BaseFailure& failure);
// The folder operations note a file failure in files.failure and give up
// (false, 0); the caller hands it to its stop decision.
bool OpenFolder(uint16_t folder, FolderFiles& files);
bool OpenFolderForWriting(uint16_t folder, FolderFiles& files);
void CloseFolder(FolderFiles& files);
uint16_t HeaderCount(FolderFiles& files);
bool ReadHeader(DosFile& headerFile, uint16_t n, MsgHeader& header, uint32_t& count);
bool ReadMessage(FolderFiles& files, uint16_t n, MsgHeader& header, uint8_t* buffer, uint32_t size, uint32_t& got);
// False when the record was not written: a full disk is then shown in a box
// and the session goes on; any other failure is noted in files.failure.
bool WriteHeader(FolderFiles& files, uint16_t n, const MsgHeader& header);
// Changes existing header n so that neither this change nor another node's
// is lost: held as an append holds the folder while it links a reply (its
// text file deny-write) and with the record locked, the record is read
// again, `change` sets only what its command owns, and the record is written
// back; `header` receives what was written. False when nothing was written:
// the user gave up waiting (ESC), or a file failed (noted in files.failure;
// a record that is not there counts as a read past the end).
bool RewriteHeader(FolderFiles& files, uint16_t n, const std::function<void(MsgHeader&)>& change, MsgHeader& header);
// Stores a new message; the buffer must have room for TextLength + kAppendRoom bytes.
// Returns the new message's number, 0 when nothing was stored.
uint16_t AppendMessage(FolderFiles& files, MsgHeader& header, uint8_t* text, const std::string& programId);
bool LockRecords(DosFile& f, uint32_t record, uint32_t count);
bool UnlockRecords(DosFile& f, uint32_t record, uint32_t count);
