// The file picker's data side: its program-wide settings, the state of one
// call, the list of directory entries and the operations on it (splitting a
// file specification, reading a directory, sorting, the text of an entry).
//
// Call order inside PickFile: SplitFileSpec, ComputeGeometry, ReadDirectory,
// then the key loop. Every new directory starts with ReadDirectory, which
// drops the previous list first.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen_memory.h"

enum SortOrder : uint8_t {
  kSortDos = 1,
  kSortName = 2,
  kSortExtension = 3,
  kSortSize = 4,
  kSortTime = 5,
};

struct PickerSettings {
  uint8_t boxLeft = 0;
  uint8_t boxTop = 0;
  uint8_t listRows = 0;
  uint8_t attributeMask = 0x31;
  uint8_t frameStyle = 1;
  int boxFg = 7, boxBg = 1;
  int headingFg = 14;
  int listBg = 0;
  int fileFg = 15;
  int dirFg = 14;
  int barFg = 0, barBg = 3;
  bool longForm = true;
  uint8_t shortColumns = 5;
  bool headerArea = true;
  bool restoreScreen = true;
  bool helpKey = true;
  bool toggleKey = true;
  bool zoomKey = true;
  uint8_t zoomBottom = 25;
  bool sortKeys = true;
  uint8_t initialOrder = kSortDos;
  uint8_t initialDirection = 1;
  bool directoryKeys = true;
  bool directoryChoice = false;
  bool typeAhead = true;
};
extern PickerSettings g_pickerSettings;

struct FileEntry {
  std::string name;       // before the point, at most 8 characters; ".." for the parent
  std::string extension;  // after the point, at most 3 characters
  // The host's name, handed back when the entry is chosen: a long name is
  // shown cut to 8.3 but must still be found under its own name.
  std::string realName;
  // Sizes come from the host as unsigned 32-bit values; held wider so that
  // large files neither sort nor add up as negative numbers.
  int64_t size = 0;
  uint32_t time = 0;  // DOS packed date and time
  uint8_t attr = 0;
  int readOrder = 0;  // 1 for the first entry stored in a reading
};

struct PickerState {
  bool ascending = true;
  uint8_t order = kSortDos;
  // The whole screen as it was when the call started; the box is drawn over it.
  std::vector<Cell> savedScreen;
  int savedCursorX = 1, savedCursorY = 1, savedCursorTop = 0, savedCursorBottom = 0;
  bool memoryShort = false;

  // The entries in the order they were stored; sorting exchanges contents
  // in place, so position n of the current order is entries[n - 1]
  // ascending and entries[count - n] descending.
  std::vector<FileEntry> entries;
  int64_t totalBytes = 0;
  int dirCount = 0;

  std::string result;
  std::string mask;
  std::string path;        // always ends in a separator, unless empty
  std::string currentDir;  // the current directory when the call started
  std::string fileSpec;
  uint16_t status = 0;

  bool longForm = true;
  bool zoomed = false;
  int current = 1, firstShown = 1, lastShown = 0;
  int columns = 1;

  int left = 0, right = 0, top = 0, separator = 0, bottom = 0, listRows = 0, bottomBeforeZoom = 0;

  int Count() const { return static_cast<int>(entries.size()); }
  bool HasHeader() const { return separator != top; }
};

void InitPickerSettings(PickerSettings& settings, bool colourScreen);

// Path helpers. Both separators count, since a directory outside every
// mapped drive is shown in host form (/home/ann/).
bool IsPathSeparator(char c);
std::string WithSeparator(const std::string& path);
std::string ParentPath(const std::string& path);
std::string ChildPath(const std::string& path, const std::string& name);
// True for a drive's root (C:\) or the host's root (/): nothing above it.
bool IsRootPath(const std::string& path);
// The current directory of a drive, in the form SplitFileSpec needs.
std::string DriveCurrentDirectory(char drive);

void SplitFileSpec(PickerState& s);
// Reads path + mask into the list (directory pass, then file pass) without
// drawing anything but the "Reading files" note; ReadDirectory wraps it.
void ReadEntries(PickerState& s);
void ReadDirectory(PickerState& s);
bool Greater(const FileEntry& a, const FileEntry& b, uint8_t order);
void SortEntries(PickerState& s);
FileEntry& EntryAt(PickerState& s, int n);
std::string EntryName(const FileEntry& e);
std::string EntryText(const FileEntry& e, bool longForm);
