// DOS directory search (find-first / find-next) on the host.
//
// Wildcards follow DOS 8.3 rules (`*` fills the rest of the name or extension,
// `?` matches one character or none at the end) and case is ignored.
// Attributes come from the host: directory 10h, read-only 01h when the user
// may not write the file (directories never carry it, so that lists asking
// for plain directories show every one), hidden 02h for names beginning with
// a dot, archive 20h for regular files, system never. Entries come in byte
// order of their host names; a drive's root has no "." and "..".
#pragma once
#include <cstdint>
#include <memory>
#include <string>

enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrAnyFile = 0x3F,
};

struct DirSearchState;  // private to the implementation

struct SearchRec {
  std::string name;      // as the DOS record shows it: cut to 8.3 (12 characters)
  std::string realName;  // the host name, always the one to open
  uint8_t attr = 0;
  uint32_t time = 0;  // DOS packed date and time of the last change
  uint32_t size = 0;
  std::shared_ptr<DirSearchState> state;
};

// Starts a search; returns 0, 2 (no match), 3 (path missing) or 18.
// Entries with attributes outside `attr` (hidden, system, directory) are skipped,
// as DOS does; normal files always match.
int FindFirst(const std::string& dosPattern, uint8_t attr, SearchRec& rec);
// Returns 0 or 18 when there are no more entries.
int FindNext(SearchRec& rec);
// True when FindFirst with every attribute finds an entry (the BBS's own test).
// lastError receives the DOS error of the search (3 when the path is missing).
bool FileExistsDos(const std::string& dosPath, int* lastError = nullptr);
// DOS wildcard match of a name against an 8.3 pattern, without regard to case.
bool WildcardMatch(const std::string& pattern, const std::string& name);
