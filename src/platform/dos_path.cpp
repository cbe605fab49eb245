#include "platform/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/path_internal.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Appends the components of text from `from` on. DOS folds "." and ".." by
// the text alone, before any directory is looked at; folding each one as it
// comes gives the same as folding the whole list afterwards.
void AppendComponents(const std::string& text, std::vector<std::string>& out, size_t from = 0) {
  size_t i = from;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    const size_t n = i - start;
    if (n == 0 || (n == 1 && text[start] == '.')) continue;
    if (n == 2 && text[start] == '.' && text[start + 1] == '.') {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.emplace_back(text, start, n);
  }
}

// The host directory DOS_DRIVE_X names for drive `letter`; empty when the
// drive is not mapped.
const char* DriveRoot(char letter) {
  char var[] = "DOS_DRIVE_X";
  var[sizeof var - 2] = letter;
  const char* v = std::getenv(var);
  return v != nullptr ? v : "";
}

std::string HostCurrentDirectory() {
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return "/";
  std::string s(cwd);
  std::free(cwd);
  return s;
}

std::string RealPathOf(const std::string& p) {
  char* r = realpath(p.c_str(), nullptr);
  if (r == nullptr) return std::string();
  std::string s(r);
  std::free(r);
  return s;
}

bool IsDirectory(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0;
}

}  // namespace

std::string JoinHost(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  // Built in one allocation: every open by DOS name passes here.
  std::string joined;
  joined.reserve(dir.size() + 1 + name.size());
  joined += dir;
  if (dir.back() != '/') joined += '/';
  joined += name;
  return joined;
}

bool CanonicalizePath(const std::string& path, CanonicalPath& out) {
  out = CanonicalPath{};
  if (path.find('\0') != std::string::npos) return false;
  if (!path.empty() && IsSeparator(path.back())) out.trailingSeparator = path.back();

  std::vector<std::string>& comps = out.components;
  comps.reserve(8);
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    out.onDrive = true;
    out.drive = UpperCaseAscii(path[0]);
    if (path.size() == 2 || !IsSeparator(path[2])) {
      // Relative to the drive: the current directory when it lies on that
      // drive, otherwise the drive's root (each drive has one current
      // directory under DOS; here only the process's one can be known).
      std::string cur = CurrentDirectory();
      if (cur.size() >= 2 && UpperCaseAscii(cur[0]) == out.drive && cur[1] == ':') {
        AppendComponents(cur, comps, 2);
      }
    }
    AppendComponents(path, comps, 2);
  } else if (!path.empty() && IsSeparator(path[0])) {
    AppendComponents(path, comps);
  } else {
    // A relative path takes the form of the current directory: DOS form
    // when that lies under a mapped drive, host form otherwise.
    std::string cur = CurrentDirectory();
    if (cur.size() >= 2 && IsDriveLetter(cur[0]) && cur[1] == ':') {
      out.onDrive = true;
      out.drive = UpperCaseAscii(cur[0]);
      AppendComponents(cur, comps, 2);
    } else {
      AppendComponents(cur, comps);
    }
    AppendComponents(path, comps);
  }
  return true;
}

bool HostBase(const CanonicalPath& p, std::string& base) {
  if (!p.onDrive) {
    base = "/";
    return true;
  }
  base = DriveRoot(p.drive);
  return !base.empty();
}

namespace {

struct NameEntry {
  std::string name;
  unsigned char type;  // d_type as the directory listed it
};

// A directory's names as read at one moment, grouped by their upper-case
// form, each group in byte order; with the directory's identity and times at
// that moment, so that a later stat tells whether the names still stand.
bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// A directory as a stat saw it: its identity and times. A new, removed or
// renamed entry changes the times, and a directory put in its place the
// identity.
struct DirectoryState {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  timespec ctime{};
  static DirectoryState Of(const struct stat& st) { return DirectoryState{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}; }
  bool Matches(const struct stat& st) const {
    return dev == st.st_dev && ino == st.st_ino && SameTime(mtime, st.st_mtim) && SameTime(ctime, st.st_ctim);
  }
};

struct Listing {
  DirectoryState state;
  std::vector<std::string> names;  // every name as listed, "." and ".." too
  std::unordered_map<std::string, std::vector<NameEntry>> byFold;
};

// What an open of a whole DOS path found from the kept answers: the host
// file, under the drive root it was looked up from. A name found in another
// case came from a directory's names, which hold only while the directory
// is as it was then; a name as written needs no such check, as its open
// checks it.
struct RememberedPath {
  std::string base;
  std::string hostDir;
  std::string hostPath;
  bool folded = false;
  bool regular = false;       // folded: the names showed a regular file
  DirectoryState directory;   // folded: its directory when the names were read
  uint64_t generation = 0;
};

// Resolving every directory on the way for each open costs a stat and a
// full directory read per component (the BBS names its paths in upper case,
// the host's directories are often lower case). Both answers are kept: which
// host directory a DOS directory path led to, checked by one stat of it at
// each use, and the names in a directory, trusted only while the directory's
// times are those it had when it was read. Another node's new, removed or
// renamed file changes those times, so it is never hidden.
struct PathCache {
  std::unordered_map<std::string, std::string> directories;
  std::unordered_map<std::string, Listing> listings;
  // Counts every change to the two maps above: an answer drawn from them
  // holds for as long as this stays what it was then.
  uint64_t generation = 0;
  // Whole DOS paths as a program opens them again and again, each with the
  // host name the kept directories and names gave it (see OpenRemembered).
  std::unordered_map<std::string, RememberedPath> paths;
};

constexpr size_t kMaxDirectories = 256;
constexpr size_t kMaxListings = 64;
constexpr size_t kMaxListedNames = 20000;
// A change within one tick of the file system's clock can leave a
// directory's times as they were; a listing is kept only when the directory
// was last changed well before it was read, so that any later change shows.
constexpr time_t kSettledSeconds = 2;

PathCache& Cache() {
  // Never destroyed: files may still be opened while the program exits.
  static PathCache* cache = new PathCache;
  return *cache;
}


bool Settled(const struct stat& st) {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  return now.tv_sec - st.st_mtim.tv_sec > kSettledSeconds;
}

bool EqualIgnoringAsciiCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; i < b.size(); ++i) {
    if (a[i] == '\0' || UpperCaseAscii(a[i]) != UpperCaseAscii(b[i])) return false;
  }
  return a[i] == '\0';
}

// Reads the names of `dir`. With `onlyLike` only the names equal to it
// without regard to case are taken (a listing that is not kept needs no
// more).
bool ReadListing(const std::string& dir, Listing& out, const std::string* onlyLike) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    if (onlyLike != nullptr && !EqualIgnoringAsciiCase(e->d_name, *onlyLike)) continue;
    std::string n = e->d_name;
    if (onlyLike == nullptr) out.names.push_back(n);
    if (n == "." || n == "..") continue;
    out.byFold[UpperCaseAscii(n)].push_back(NameEntry{std::move(n), e->d_type});
  }
  closedir(d);
  // Several names differing only in case: take them in byte order so the
  // choice does not depend on the order the file system lists them in.
  for (auto& [fold, group] : out.byFold) {
    std::sort(group.begin(), group.end(), [](const NameEntry& x, const NameEntry& y) { return x.name < y.name; });
  }
  return true;
}

// Whether an entry is there as what is wanted; the type the listing gave
// answers without a stat unless the entry is a link or of unknown type.
bool Usable(const std::string& dir, const NameEntry& e, bool wantDirectory) {
  if (e.type == DT_DIR) return true;
  if (e.type == DT_REG) return !wantDirectory;
  const std::string path = JoinHost(dir, e.name);
  return wantDirectory ? IsDirectory(path) : Exists(path);
}

// The exact name first, then the others equal to it without regard to case
// in byte order.
// The first of a group of names equal without regard to case that is
// there as what is wanted: the exact name first, then the others in byte
// order. `regular` (when given) tells whether the listing showed the name
// found as a regular file.
bool PickFromGroup(const std::string& dir, const std::vector<NameEntry>& group, const std::string& name,
                   bool wantDirectory, std::string& found, bool* regular) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const NameEntry& e : group) {
      if ((e.name == name) == (pass == 0) && Usable(dir, e, wantDirectory)) {
        found = e.name;
        if (regular != nullptr) *regular = e.type == DT_REG;
        return true;
      }
    }
  }
  return false;
}

const std::vector<NameEntry>* GroupOf(const Listing& l, const std::string& name) {
  const auto group = l.byFold.find(UpperCaseAscii(name));
  return group == l.byFold.end() ? nullptr : &group->second;
}

bool PickMatch(const std::string& dir, const Listing& l, const std::string& name, bool wantDirectory,
               std::string& found, bool* regular = nullptr) {
  const std::vector<NameEntry>* group = GroupOf(l, name);
  return group != nullptr && PickFromGroup(dir, *group, name, wantDirectory, found, regular);
}

const Listing* TrustedListing(const std::string& dir, const struct stat& st) {
  auto& listings = Cache().listings;
  const auto it = listings.find(dir);
  if (it == listings.end()) return nullptr;
  if (it->second.state.Matches(st)) return &it->second;
  listings.erase(it);
  ++Cache().generation;
  return nullptr;
}

// Keeps a full listing of `dir` read after its stat `st` was taken, when
// `st` shows it settled.
void KeepListing(const std::string& dir, const struct stat& st, Listing&& l) {
  auto& listings = Cache().listings;
  if (l.names.size() > kMaxListedNames || !Settled(st)) return;
  l.state = DirectoryState::Of(st);
  if (listings.size() >= kMaxListings) listings.clear();
  listings.insert_or_assign(dir, std::move(l));
  ++Cache().generation;
}

// The last component of a path inside the directory `dir` (stat `dirStat`);
// `regular` tells whether the lookup saw it as a regular file just now.
bool FindName(const std::string& dir, const struct stat& dirStat, const std::string& name, std::string& found,
              bool& regular) {
  regular = false;
  if (const Listing* l = TrustedListing(dir, dirStat)) return PickMatch(dir, *l, name, false, found, &regular);
  struct stat st {};
  if (stat(JoinHost(dir, name).c_str(), &st) == 0) {
    found = name;
    regular = S_ISREG(st.st_mode);
    return true;
  }
  const bool keep = Settled(dirStat);
  Listing l;
  if (!ReadListing(dir, l, keep ? nullptr : &name)) return false;
  const bool ok = PickMatch(dir, l, name, false, found, &regular);
  if (keep) KeepListing(dir, dirStat, std::move(l));
  return ok;
}

// Keyed by the components as written: with twins differing only in case,
// an exact match leads elsewhere than a folded one.
std::string DirectoryKey(const std::string& base, const CanonicalPath& p) {
  const size_t dirCount = p.components.empty() ? 0 : p.components.size() - 1;
  size_t length = base.size();
  for (size_t i = 0; i < dirCount; ++i) length += 1 + p.components[i].size();
  std::string key;
  key.reserve(length);
  key += base;
  for (size_t i = 0; i < dirCount; ++i) {
    key += '\0';
    key += p.components[i];
  }
  return key;
}

int ResolveExistingFile(const CanonicalPath& p, std::string& hostPath, bool& regular) {
  regular = false;
  std::string dir;
  struct stat dirStat {};
  int rc = ResolveDirectory(p, dir, dirStat);
  if (rc != kDosOk) return rc;
  if (p.components.empty()) {
    hostPath = dir;
    return kDosOk;
  }
  std::string found;
  if (!FindName(dir, dirStat, p.components.back(), found, regular)) return kDosFileNotFound;
  hostPath = JoinHost(dir, found);
  return kDosOk;
}

}  // namespace

int ResolveDirectory(const CanonicalPath& p, std::string& hostDir, struct stat& st) {
  std::string base;
  if (!HostBase(p, base)) return kDosPathNotFound;
  const size_t dirCount = p.components.empty() ? 0 : p.components.size() - 1;
  std::string key = DirectoryKey(base, p);
  auto& directories = Cache().directories;
  if (const auto it = directories.find(key); it != directories.end()) {
    if (stat(it->second.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      hostDir = it->second;
      return kDosOk;
    }
    directories.erase(it);  // gone or replaced: look again
    ++Cache().generation;
  }
  std::string dir = base;
  for (size_t i = 0; i < dirCount; ++i) {
    std::string found;
    if (!FindComponent(dir, p.components[i], true, found)) return kDosPathNotFound;
    dir = JoinHost(dir, found);
  }
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kDosPathNotFound;
  if (directories.size() >= kMaxDirectories) directories.clear();
  directories.insert_or_assign(std::move(key), dir);
  ++Cache().generation;
  hostDir = dir;
  return kDosOk;
}

bool ListDirectory(const std::string& dir, const struct stat& st, std::vector<std::string>& names) {
  if (const Listing* l = TrustedListing(dir, st)) {
    names = l->names;
    return true;
  }
  Listing l;
  if (!ReadListing(dir, l, nullptr)) return false;
  names = l.names;
  KeepListing(dir, st, std::move(l));
  return true;
}

bool FindComponent(const std::string& dir, const std::string& name, bool wantDirectory,
                   std::string& found) {
  std::string exact = JoinHost(dir, name);
  if (wantDirectory ? IsDirectory(exact) : Exists(exact)) {
    found = name;
    return true;
  }
  Listing l;
  return ReadListing(dir, l, &name) && PickMatch(dir, l, name, wantDirectory, found);
}

int ResolveExisting(const std::string& dosPath, std::string& hostPath) {
  if (dosPath.empty()) return kDosFileNotFound;  // a blank name names no file
  CanonicalPath p;
  if (!CanonicalizePath(dosPath, p)) return kDosPathNotFound;
  bool regular = false;
  return ResolveExistingFile(p, hostPath, regular);
}

namespace {

constexpr size_t kMaxRememberedPaths = 256;

// Whether a path's lookup depends on its text and its drive's root alone,
// not on the current directory.
bool Absolute(const std::string& path) {
  return IsSeparator(path[0]) || (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]));
}

// The host root of an absolute path, as HostBase gives it, without building
// a string: empty when its drive is not mapped.
const char* RootOf(const std::string& path) { return IsSeparator(path[0]) ? "/" : DriveRoot(UpperCaseAscii(path[0])); }

enum class Remembered { kNone, kDecided, kLookUp };

// Opens a path the way the last open of the same text did, while the kept
// answers that open was drawn from are unchanged: the drive's root is the
// same, a name found in another case still has its directory as it was,
// and the open itself checks the rest. kLookUp: it was remembered but no
// longer opens so, and the full lookup decides.
Remembered OpenRemembered(const std::string& dosPath, int flags, int& fd, int& hostError, bool& regular, int& rc) {
  if (!Absolute(dosPath)) return Remembered::kNone;
  const PathCache& cache = Cache();
  const auto it = cache.paths.find(dosPath);
  if (it == cache.paths.end()) return Remembered::kNone;
  const RememberedPath& r = it->second;
  if (r.generation != cache.generation || r.base != RootOf(dosPath)) return Remembered::kNone;
  if (r.folded) {
    struct stat st {};
    if (stat(r.hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !r.directory.Matches(st)) return Remembered::kLookUp;
  }
  fd = open(r.hostPath.c_str(), flags);
  if (fd >= 0) {
    regular = r.regular;
    rc = kDosOk;
    return Remembered::kDecided;
  }
  if (errno != ENOENT && errno != ENOTDIR) {
    hostError = errno;
    rc = DosErrorFromErrno(hostError);
    return Remembered::kDecided;
  }
  return Remembered::kLookUp;
}

void Remember(const std::string& dosPath, RememberedPath&& r) {
  if (!Absolute(dosPath)) return;
  PathCache& cache = Cache();
  if (cache.paths.size() >= kMaxRememberedPaths) cache.paths.clear();
  r.generation = cache.generation;
  cache.paths.insert_or_assign(dosPath, std::move(r));
}

}  // namespace

int OpenExisting(const std::string& dosPath, int flags, int& fd, int& hostError, bool& regular) {
  fd = -1;
  hostError = 0;
  regular = false;
  if (dosPath.empty()) return kDosFileNotFound;
  int rc = kDosOk;
  const Remembered remembered = OpenRemembered(dosPath, flags, fd, hostError, regular, rc);
  if (remembered == Remembered::kDecided) return rc;
  CanonicalPath p;
  if (!CanonicalizePath(dosPath, p)) return kDosPathNotFound;
  // A directory looked up before is opened straight away under the name as
  // written: when that opens, a lookup from scratch finds the same, since it
  // takes the exact name first, and the open itself checks that the
  // directory is still there. When the names kept for the directory lack
  // the exact name, they answer instead, once a stat shows the directory
  // unchanged. Nothing found either way takes the full lookup, which
  // decides as it always did; any other refusal of the open is the one the
  // full lookup would meet too, as it takes the same name. A name that
  // opens so is remembered with what it was drawn from; a remembered one
  // that no longer opens goes straight to the full lookup, as this one
  // would give the same name again.
  std::string base;
  if (remembered == Remembered::kNone && !p.components.empty() && HostBase(p, base)) {
    const PathCache& cache = Cache();
    const auto dir = cache.directories.find(DirectoryKey(base, p));
    if (dir != cache.directories.end()) {
      const std::string& hostDir = dir->second;
      const std::string& name = p.components.back();
      const auto listing = cache.listings.find(hostDir);
      const std::vector<NameEntry>* group = listing == cache.listings.end() ? nullptr : GroupOf(listing->second, name);
      RememberedPath found;
      if (listing == cache.listings.end() ||
          (group != nullptr &&
           std::any_of(group->begin(), group->end(), [&](const NameEntry& e) { return e.name == name; }))) {
        found.hostPath = JoinHost(hostDir, name);
      } else {
        struct stat st {};
        if (stat(hostDir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && listing->second.state.Matches(st)) {
          std::string foldedName;
          if (group == nullptr || !PickFromGroup(hostDir, *group, name, false, foldedName, &regular)) {
            return kDosFileNotFound;
          }
          found.hostPath = JoinHost(hostDir, foldedName);
          found.folded = true;
          found.regular = regular;
          found.directory = DirectoryState::Of(st);
        }
      }
      if (!found.hostPath.empty()) {
        fd = open(found.hostPath.c_str(), flags);
        if (fd >= 0) {
          // A folded name that needed a stat of its own (a link, an
          // unknown type) is not remembered: that stat would be skipped.
          if (!found.folded || found.regular) {
            found.base = base;
            found.hostDir = hostDir;
            Remember(dosPath, std::move(found));
          }
          return kDosOk;
        }
        regular = false;
        if (errno != ENOENT && errno != ENOTDIR) {
          hostError = errno;
          return DosErrorFromErrno(hostError);
        }
      }
    }
  }
  std::string host;
  rc = ResolveExistingFile(p, host, regular);
  if (rc != kDosOk) return rc;
  fd = open(host.c_str(), flags);
  if (fd >= 0) return kDosOk;
  hostError = errno;
  regular = false;
  return DosErrorFromErrno(hostError);
}

int ResolveForCreate(const std::string& dosPath, std::string& hostPath) {
  if (dosPath.empty()) return kDosPathNotFound;
  CanonicalPath p;
  if (!CanonicalizePath(dosPath, p)) return kDosPathNotFound;
  std::string dir;
  struct stat dirStat {};
  int rc = ResolveDirectory(p, dir, dirStat);
  if (rc != kDosOk) return rc;
  if (p.components.empty()) {
    hostPath = dir;  // a root: the open itself refuses it
    return kDosOk;
  }
  const std::string& last = p.components.back();
  // DOS refuses to create a name holding wildcards; on the host it would
  // become a file literally named "*.TXT".
  if (last.find_first_of("*?") != std::string::npos) return kDosPathNotFound;
  std::string found;
  bool regular = false;
  if (FindName(dir, dirStat, last, found, regular)) {
    hostPath = JoinHost(dir, found);
  } else {
    hostPath = JoinHost(dir, last);
  }
  return kDosOk;
}

std::string ProgramPathCase(const std::string& path) {
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') {
    return UpperCaseAscii(path);
  }
  return path;
}

int ExistingForCreate(const std::string& dosPath) {
  std::string host;
  const int rc = ResolveExisting(dosPath, host);
  if (rc != kDosOk) return rc;
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return DosErrorFromErrno(errno);
  return S_ISREG(st.st_mode) ? kDosOk : kDosAccessDenied;
}

int DosReplaceFile(const std::string& from, const std::string& to) {
  std::string fromHost, toHost;
  int rc = ResolveExisting(from, fromHost);
  if (rc != kDosOk) return rc;
  rc = ResolveForCreate(to, toHost);
  if (rc != kDosOk) return rc;
  struct stat st {};
  if (lstat(toHost.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      const std::string target = RealPathOf(toHost);
      if (target.empty()) return DosErrorFromErrno(errno);
      toHost = target;
      if (stat(toHost.c_str(), &st) != 0) return DosErrorFromErrno(errno);
    }
    if (S_ISDIR(st.st_mode)) return kDosAccessDenied;
    if (chmod(fromHost.c_str(), st.st_mode & 07777) != 0) return DosErrorFromErrno(errno);
  }
  if (std::rename(fromHost.c_str(), toHost.c_str()) != 0) return DosErrorFromErrno(errno);
  return kDosOk;
}

std::string CurrentDirectory() {
  std::string cwd = HostCurrentDirectory();
  char bestDrive = 0;
  std::string bestRoot;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string root = DriveRoot(letter);
    if (root.empty()) continue;
    std::string real = RealPathOf(root);
    if (real.empty()) continue;
    bool under = real == "/" || cwd == real ||
                 (cwd.size() > real.size() && cwd.compare(0, real.size(), real) == 0 &&
                  cwd[real.size()] == '/');
    // The deepest mapped root wins when drives are nested.
    if (under && (bestDrive == 0 || real.size() > bestRoot.size())) {
      bestDrive = letter;
      bestRoot = real;
    }
  }
  if (bestDrive == 0) return cwd;
  std::vector<std::string> comps;
  AppendComponents(cwd.substr(bestRoot == "/" ? 0 : bestRoot.size()), comps);
  std::string out;
  out += bestDrive;
  out += ":\\";
  for (size_t i = 0; i < comps.size(); ++i) {
    if (i > 0) out += '\\';
    out += comps[i];
  }
  return out;
}

std::string FullyQualified(const std::string& dosPath) {
  CanonicalPath p;
  if (!CanonicalizePath(dosPath, p)) return dosPath;
  char sep = p.onDrive ? '\\' : '/';
  std::string out;
  if (p.onDrive) {
    out += p.drive;
    out += ':';
  }
  out += sep;
  for (size_t i = 0; i < p.components.size(); ++i) {
    if (i > 0) out += sep;
    out += p.components[i];
  }
  // A trailing separator is kept (as written) so "C:\BBS\" stays a directory
  // prefix that names can be appended to.
  if (!p.components.empty() && p.trailingSeparator != 0) {
    out += p.onDrive ? '\\' : p.trailingSeparator;
  }
  return out;
}

int DosErrorFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EBADF:
      return kDosInvalidHandle;
    case EFBIG:
    case ENOSPC:
    case EDQUOT:
      return kDosShortWrite;
    default:
      // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, lock conflicts and anything
      // else the program cannot act on: access denied.
      return kDosAccessDenied;
  }
}
