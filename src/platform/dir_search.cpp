#include "platform/dir_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/dos_time.h"
#include "platform/path_internal.h"

struct DirSearchState {
  std::vector<SearchRec> entries;  // without their own state pointers
  size_t next = 0;
};

namespace {

// The 11-character FCB form DOS compares: name padded to 8, extension to 3.
// In a pattern `*` fills the rest of its field with `?`.
std::string FcbForm(const std::string& text, bool pattern) {
  std::string name, ext;
  if (text == "." || text == "..") {
    name = text;
  } else {
    size_t dot = text.find('.');
    name = text.substr(0, dot);
    if (dot != std::string::npos) ext = text.substr(dot + 1);
  }
  auto field = [pattern](const std::string& part, size_t width) {
    std::string out;
    for (char c : part) {
      if (out.size() == width) break;
      if (pattern && c == '*') {
        out.append(width - out.size(), '?');
        break;
      }
      out += UpperCaseAscii(c);
    }
    out.append(width - out.size(), ' ');
    return out;
  };
  return field(name, 8) + field(ext, 3);
}

// The name a DOS directory entry would show for a host name: upper case,
// base cut to 8 and extension (after the last point) cut to 3.
std::string ShortName(const std::string& host) {
  if (host == "." || host == "..") return host;
  size_t dot = host.rfind('.');
  if (dot == 0 || dot == std::string::npos) {
    std::string base = host.substr(0, 8);
    return UpperCaseAscii(base);
  }
  std::string base = host.substr(0, std::min<size_t>(dot, 8));
  // Only one point may stand in a DOS name; earlier ones would move the
  // split between name and extension.
  std::replace(base.begin(), base.end(), '.', '_');
  std::string ext = host.substr(dot + 1, 3);
  std::string out = base + "." + ext;
  return UpperCaseAscii(out);
}

uint32_t PackedTime(time_t t) {
  tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  DosDateTime d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec, 0};
  return PackDateTime(d);
}

void CopyEntry(const SearchRec& from, SearchRec& to) {
  to.name = from.name;
  to.realName = from.realName;
  to.attr = from.attr;
  to.time = from.time;
  to.size = from.size;
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  std::string p = FcbForm(pattern, true);
  std::string n = FcbForm(name, false);
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '?') continue;  // one character, or none where the name is padded
    if (p[i] != n[i]) return false;
  }
  return true;
}

int FindFirst(const std::string& dosPattern, uint8_t attr, SearchRec& rec) {
  rec.state.reset();
  size_t cut = dosPattern.find_last_of("\\/");
  std::string dirPart, mask;
  if (cut != std::string::npos) {
    dirPart = dosPattern.substr(0, cut + 1);
    mask = dosPattern.substr(cut + 1);
  } else if (dosPattern.size() >= 2 && dosPattern[1] == ':') {
    dirPart = dosPattern.substr(0, 2);
    mask = dosPattern.substr(2);
  } else {
    dirPart = ".";
    mask = dosPattern;
  }

  CanonicalPath p;
  if (!CanonicalizePath(dirPart, p)) return kDosPathNotFound;
  bool atRoot = p.components.empty();
  // Resolve the directory as a whole: give it a last component to stand for.
  p.components.push_back("x");
  std::string dir;
  struct stat dirStat {};
  int rc = ResolveDirectory(p, dir, dirStat);
  if (rc != kDosOk) return kDosPathNotFound;
  if (mask.empty()) return kDosFileNotFound;

  std::vector<std::string> names;
  if (!ListDirectory(dir, dirStat, names)) return kDosPathNotFound;
  std::sort(names.begin(), names.end());

  auto state = std::make_shared<DirSearchState>();
  for (const std::string& host : names) {
    // A drive's root has no "." or ".." entries under DOS.
    if (atRoot && (host == "." || host == "..")) continue;
    std::string shown = ShortName(host);
    if (!WildcardMatch(mask, shown)) continue;
    struct stat st {};
    if (stat(JoinHost(dir, host).c_str(), &st) != 0) continue;  // dangling link
    SearchRec entry;
    entry.name = shown;
    entry.realName = host;
    entry.time = PackedTime(st.st_mtime);
    if (S_ISDIR(st.st_mode)) {
      entry.attr = kAttrDirectory;
    } else {
      entry.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<uint32_t>(st.st_size);
      if (S_ISREG(st.st_mode)) entry.attr |= kAttrArchive;
      if (access(JoinHost(dir, host).c_str(), W_OK) != 0) entry.attr |= kAttrReadOnly;
    }
    if (host[0] == '.' && host != "." && host != "..") entry.attr |= kAttrHidden;
    // Normal files always match; hidden entries and directories only when asked for.
    if ((entry.attr & kAttrHidden) && !(attr & kAttrHidden)) continue;
    if ((entry.attr & kAttrDirectory) && !(attr & kAttrDirectory)) continue;
    state->entries.push_back(std::move(entry));
  }
  if (state->entries.empty()) return kDosFileNotFound;
  CopyEntry(state->entries[0], rec);
  state->next = 1;
  rec.state = state;
  return kDosOk;
}

int FindNext(SearchRec& rec) {
  if (!rec.state || rec.state->next >= rec.state->entries.size()) return kDosNoMoreFiles;
  CopyEntry(rec.state->entries[rec.state->next], rec);
  ++rec.state->next;
  return kDosOk;
}

namespace {

// A name the search would find exactly when the path layer resolves it: no
// wildcard, no leading point (hidden entries, "." and ".."), and at most one
// point, so that the search's short form of the host name it resolves to
// (cut to 8.3 and upper case) is the short form of the name itself.
bool ResolvesLikeSearch(const std::string& dosPath) {
  const size_t cut = dosPath.find_last_of("\\/");
  size_t start = cut == std::string::npos ? 0 : cut + 1;
  if (cut == std::string::npos && dosPath.size() >= 2 && dosPath[1] == ':') start = 2;
  const std::string_view name = std::string_view(dosPath).substr(start);
  return !name.empty() && name[0] != '.' && name.find_first_of("*?") == std::string_view::npos &&
         std::count(name.begin(), name.end(), '.') <= 1;
}

}  // namespace

bool FileExistsDos(const std::string& dosPath, int* lastError) {
  // The folder files are checked before every open: a plain name is looked
  // up in the path layer's kept listing rather than by listing and matching
  // the whole directory. What it does not find the search still decides.
  std::string host;
  if (ResolvesLikeSearch(dosPath) && ResolveExisting(dosPath, host) == kDosOk) {
    if (lastError != nullptr) *lastError = kDosOk;
    return true;
  }
  SearchRec rec;
  int rc = FindFirst(dosPath, kAttrAnyFile, rec);
  if (lastError != nullptr) *lastError = rc;
  return rc == kDosOk;
}
