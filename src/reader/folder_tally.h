// What each folder holds for the user: its messages, how many lie beyond
// the user's last-read pointer of that folder (unread), and how many of
// those are addressed to the user.
//
// Cheap over many folders: a folder's count is the size of its header file
// (the count the reader shows), the pointers come from one read of the
// last-read file, and the mail to the user from one pass over MSGFAST.BBS,
// each hit confirmed against its header. Nothing here waits for a file,
// opens a folder for the reader or changes a file.
#pragma once
#include <cstdint>
#include <vector>

struct FolderTally {
  bool readable = false;  // a folder the reader can open (kind and files)
  uint16_t messages = 0;
  uint16_t unread = 0;
  uint16_t toYou = 0;
};

// The messages beyond the stored pointer (a pointer of 0 or a missing
// record leaves all of them unread).
uint16_t UnreadBeyond(uint16_t messages, uint16_t pointer);

// `kinds[i]` is the folder kind of folder `numbers[i]`; with toYou false the
// mail to the user is not counted (left 0).
std::vector<FolderTally> TallyFolders(const std::vector<uint16_t>& numbers, const std::vector<uint8_t>& kinds,
                                      bool toYou);
