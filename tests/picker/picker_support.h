// Shared helpers of the picker tests: entries made in memory, a state with
// the default geometry, and a scratch directory tree with files of known
// sizes and times.
#pragma once
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picker/picker_screen.h"
#include "picker/picker_state.h"
#include "platform/dir_search.h"
#include "platform/dos_time.h"
#include "support/files.h"

namespace picker_test {

inline uint32_t Packed(int year, int month, int day, int hour, int minute) {
  return PackDateTime(DosDateTime{year, month, day, hour, minute, 0, 0});
}

inline FileEntry Entry(const std::string& name, const std::string& ext, int64_t size = 0, uint32_t time = 0,
                       uint8_t attr = kAttrArchive) {
  FileEntry e;
  e.name = name;
  e.extension = ext;
  e.realName = ext.empty() ? name : name + "." + ext;
  e.size = size;
  e.time = time;
  e.attr = attr;
  return e;
}

// Entries F1 ... Fn as if read in that order.
inline void FillEntries(PickerState& s, int count) {
  s.entries.clear();
  for (int i = 1; i <= count; ++i) {
    FileEntry e = Entry("F" + std::to_string(i), "TXT", i, Packed(1995, 6, 1, 9, 30));
    e.readOrder = i;
    s.entries.push_back(e);
  }
}

// A state with the default settings' geometry, showing its first page.
inline PickerState PagedState(int count, bool longForm) {
  PickerState s;
  s.longForm = longForm;
  s.columns = longForm ? 1 : 5;
  s.path = "C:\\MAIL\\";
  s.mask = "*.*";
  ComputeGeometry(s);
  s.bottomBeforeZoom = s.bottom;
  FillEntries(s, count);
  s.firstShown = 1;
  s.current = 1;
  PageEnd(s);
  return s;
}

inline void WriteFile(const std::string& path, size_t size, int year, int month, int day, int hour, int minute) {
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, 'x');
  }
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  utimbuf times{};
  times.actime = times.modtime = mktime(&t);
  utime(path.c_str(), &times);
}

using test_support::ScopedCwd;

}  // namespace picker_test
