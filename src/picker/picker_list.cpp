#include <string>

#include "picker/picker_screen.h"
#include "picker/picker_state.h"
#include "platform/ascii_case.h"
#include "platform/dir_search.h"
#include "platform/dos_path.h"
#include "platform/dos_time.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"

PickerSettings g_pickerSettings;

void InitPickerSettings(PickerSettings& settings, bool colourScreen) {
  settings = PickerSettings{};
  if (!colourScreen) {
    settings.boxFg = 15;
    settings.boxBg = 0;
    settings.headingFg = 15;
    settings.dirFg = 7;
    settings.barFg = 0;
    settings.barBg = 7;
  }
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

namespace {

// Position (1-based) of the last separator, 0 when none.
size_t LastSeparator(const std::string& text) {
  const size_t pos = text.find_last_of("\\/");
  return pos == std::string::npos ? 0 : pos + 1;
}

// A host-form path (/home/ann) keeps its slashes; everything else is DOS form.
char SeparatorFor(const std::string& path) {
  return (!path.empty() && path[0] == '/' && path.find('\\') == std::string::npos) ? '/' : '\\';
}

// The packed date's year lies in the top bits; comparing the packed values
// as unsigned keeps years from 2044 on after the earlier ones.
uint32_t TimeKey(const FileEntry& e) { return e.time; }

}  // namespace

std::string WithSeparator(const std::string& path) {
  if (!path.empty() && IsPathSeparator(path.back())) return path;
  return path + SeparatorFor(path);
}

std::string ParentPath(const std::string& path) {
  if (IsRootPath(path)) return path;
  std::string p = path;
  if (!p.empty() && IsPathSeparator(p.back())) p.pop_back();
  return p.substr(0, LastSeparator(p));
}

std::string ChildPath(const std::string& path, const std::string& name) { return WithSeparator(path + name); }

bool IsRootPath(const std::string& path) {
  if (path.size() == 1 && IsPathSeparator(path[0])) return true;
  return path.size() == 3 && path[1] == ':' && IsPathSeparator(path[2]);
}

std::string DriveCurrentDirectory(char drive) {
  drive = UpperCaseAscii(drive);
  // Only the process's own current directory is known; on another drive
  // the root stands for it, as when DOS cannot report one.
  const std::string cur = CurrentDirectory();
  if (cur.size() >= 2 && cur[1] == ':' && (cur[0] == drive || cur[0] == drive - 'A' + 'a')) {
    return WithSeparator(cur);
  }
  return std::string(1, drive) + ":\\";
}

void SplitFileSpec(PickerState& s) {
  const std::string& spec = s.fileSpec;
  const size_t b = LastSeparator(spec);
  const size_t colon = spec.find(':');
  const size_t c = colon == std::string::npos ? 0 : colon + 1;
  if (b == 0 && c == 0) {
    s.mask = spec;
    s.path = WithSeparator(s.currentDir);
  } else if (b == spec.size()) {
    s.mask = "*.*";
    s.path = spec;
  } else if (b == 0 && c == 2) {
    s.mask = spec.substr(2);
    s.path = DriveCurrentDirectory(spec[0]);
  } else {
    s.mask = spec.substr(b, 12);
    s.path = spec.substr(0, b);
  }
}

namespace {

void StoreEntry(PickerState& s, const SearchRec& rec) {
  FileEntry e;
  if (rec.name == "..") {
    e.name = "..";
  } else {
    const size_t dot = rec.name.find('.');
    if (dot == std::string::npos) {
      e.name = rec.name.substr(0, 8);
    } else {
      e.name = rec.name.substr(0, std::min<size_t>(dot, 8));
      e.extension = rec.name.substr(dot + 1, 3);
    }
  }
  e.realName = rec.realName.empty() ? rec.name : rec.realName;
  e.size = rec.size;
  e.time = rec.time;
  e.attr = rec.attr;
  e.readOrder = s.Count() + 1;
  s.totalBytes += e.size;
  if (e.attr == kAttrDirectory) ++s.dirCount;
  s.entries.push_back(std::move(e));
}

void ReadPass(PickerState& s, uint8_t attr, const std::string& pattern) {
  const PickerSettings& st = g_pickerSettings;
  WriteListingNote(s, "Reading files", MakeAttribute(st.fileFg + 128, st.listBg));
  SearchRec rec;
  if (FindFirst(s.path + pattern, attr, rec) != 0) return;
  do {
    // A directory search also finds plain files; only entries that are
    // nothing but a directory belong to this pass.
    if (attr == kAttrDirectory && rec.attr != kAttrDirectory) continue;
    if (rec.name == ".") continue;
    StoreEntry(s, rec);
  } while (FindNext(rec) == 0);
}

}  // namespace

void ReadEntries(PickerState& s) {
  const PickerSettings& st = g_pickerSettings;
  s.entries.clear();
  s.totalBytes = 0;
  s.dirCount = 0;
  s.memoryShort = false;
  const uint8_t a = st.attributeMask & 0x37;
  if ((st.directoryKeys || st.directoryChoice) && (a & kAttrDirectory)) ReadPass(s, kAttrDirectory, "*.*");
  ReadPass(s, a & 0x2F, s.mask);
}

void ReadDirectory(PickerState& s) {
  DrawBox(s);
  ReadEntries(s);
  DrawHeader(s);
  if (s.order != kSortDos) SortEntries(s);
  if (s.Count() > 0) {
    s.firstShown = 1;
    s.current = 1;
    PageEnd(s);
    DrawPage(s);
  } else {
    s.firstShown = 1;
    s.current = 1;
    s.lastShown = 0;
    const PickerSettings& st = g_pickerSettings;
    WriteListingNote(s, "No files ... ", MakeAttribute(st.fileFg, st.listBg));
  }
}

bool Greater(const FileEntry& a, const FileEntry& b, uint8_t order) {
  switch (order) {
    case kSortDos:
      return a.readOrder > b.readOrder;
    case kSortName:
      if (a.name != b.name) return a.name > b.name;
      return a.extension > b.extension;
    case kSortExtension:
      if (a.extension != b.extension) return a.extension > b.extension;
      return a.name > b.name;
    case kSortSize:
      return a.size > b.size;
    case kSortTime:
      return TimeKey(a) > TimeKey(b);
    default:
      return false;
  }
}

// A shell sort with halving gaps, each gap repeated until a pass exchanges
// nothing. Entries with equal keys are never exchanged, so which of them
// comes first depends on this exact sequence of exchanges; it is kept as it
// is so that listings come out the same on every run.
void SortEntries(PickerState& s) {
  const int n = s.Count();
  int gap = n / 2;
  while (gap > 0) {
    bool exchanged = false;
    for (int k = 0; k < n - gap; ++k) {
      FileEntry& p = s.entries[static_cast<size_t>(k)];
      FileEntry& q = s.entries[static_cast<size_t>(k + gap)];
      if (Greater(p, q, s.order)) {
        std::swap(p, q);
        exchanged = true;
      }
    }
    if (!exchanged) gap /= 2;
  }
}

FileEntry& EntryAt(PickerState& s, int n) {
  const int count = s.Count();
  const int index = s.ascending ? n - 1 : count - n;
  return s.entries[static_cast<size_t>(index)];
}

std::string EntryName(const FileEntry& e) {
  if (e.extension.empty()) return e.name;
  return e.name + "." + e.extension;
}

namespace {

// The size column is eight wide. A size with more digits would lose its
// last ones and read as a wrong, smaller number; it is shown in kilobytes.
std::string SizeText(int64_t size) {
  std::string text = std::to_string(size);
  if (text.size() > 8) text = std::to_string((size + 1023) / 1024) + "K";
  return FitRight(text, 8, ' ');
}

}  // namespace

std::string EntryText(const FileEntry& e, bool longForm) {
  std::string text = FitLeft(EntryName(e), 12, ' ');
  if (!longForm) return text;
  text += (e.attr & kAttrDirectory) ? FitRight("<DIR>", 8, ' ') : SizeText(e.size);
  text += "    ";
  static const char* const kMonths[12] = {"Jan ", "Feb ", "Mar ", "Apr ", "May ", "Jun ",
                                          "Jul ", "Aug ", "Sep ", "Oct ", "Nov ", "Dec "};
  const DosDateTime d = UnpackDateTime(e.time);
  if (d.month >= 1 && d.month <= 12) text += kMonths[d.month - 1];
  text += FitRight(std::to_string(d.day), 2, '0') + "," + std::to_string(d.year) + "    ";
  int hour = d.hour;
  const char half = hour >= 13 ? 'p' : 'a';
  if (hour >= 13) hour -= 12;
  text += FitRight(std::to_string(hour), 2, ' ') + ":" + FitRight(std::to_string(d.minute), 2, '0') + half;
  text += "  ";
  text += (e.attr & kAttrReadOnly) ? 'R' : ' ';
  text += (e.attr & kAttrHidden) ? 'H' : ' ';
  text += (e.attr & kAttrSystem) ? 'S' : ' ';
  text += (e.attr & kAttrArchive) ? 'A' : ' ';
  // A date without a valid month leaves its name out; the text is still
  // padded to the full width so that it covers the highlight bar it replaces.
  return FitLeft(text, 51, ' ');
}
