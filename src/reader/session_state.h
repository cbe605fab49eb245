// The program's own per-user state file QXSTATE.Dat in the system directory,
// beside the last-read file: the folder each user read last, so that a
// session starts where the last one ended.
//
// One 40-byte record per user: the user's name as a length-prefixed string
// of capacity 35 (bytes 0-35, matched without regard to letter case), the
// folder number as a little-endian word (bytes 36-37), two zero bytes. A
// file whose length is no multiple of 40 keeps its whole records. The file
// holds no message text; it is replaced in one step (a new file renamed over
// it), so a reader never sees half a record and a symbolic link of that name
// is replaced, never written through.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kSessionRecordSize = 40;

struct SessionRecord {
  std::string user;
  uint16_t folder = 0;
};
std::array<uint8_t, kSessionRecordSize> EncodeSessionRecord(const SessionRecord& r);
SessionRecord DecodeSessionRecord(const uint8_t* p);

// The file's host path, from the configured system directory.
std::string SessionStatePath();
// The folder the user chose last; 0 when the file or the user's record is
// missing.
uint16_t StoredFolderOf(const std::string& user);
// Records the user's folder, keeping every other user's record; false when
// the file could not be written (the session goes on without it).
bool StoreFolderOf(const std::string& user, uint16_t folder);
