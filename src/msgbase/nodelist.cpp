/*
 * Answers name searches from a sorted index instead of scanning the nodelist. A lookup stamps the
 * nodelist and takes the first index whose stored path and stamp match it; failing that, it parses
 * the whole text, builds the index in memory and tries to write it to one of the directories. A
 * binary search then leads from key to entry record to the line's place in the nodelist, and that
 * line is parsed again for its names. Building and searching share SearchKey and KeysOf, and
 * BuildIndex and ReadHeader share the layout. If any of these changes while the magic stays, index
 * files already written still pass as current.
 */
#include "msgbase/nodelist.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>

#include "platform/ascii_case.h"

namespace {

// Index layout (little-endian):
//   0  magic, 8 bytes
//   8  nodelist size (8), 16 mtime seconds (8), 24 mtime nanoseconds (4)
//   28 entry count E (4), 32 key count K (4), 36 path length L (2), path
//   then E entry records: zone, net, node, point (words), line offset (4),
//        line length (2), 2 unused
//   then K key records: name key (kKeyWidth bytes, upper case, zero
//        padded), entry number (4); sorted by key, then entry number.
constexpr char kMagic[8] = {'T', 'B', 'N', 'L', 'I', 'D', 'X', '1'};
// The fixed part ends after the path length word (36 + 2); the path follows directly.
constexpr size_t kHeaderSize = 38;
constexpr size_t kEntrySize = 16;
// Longer names are cut to this, so the lookup has to compare the rest against the nodelist line
// itself.
constexpr size_t kKeyWidth = 24;
constexpr size_t kKeySize = kKeyWidth + 4;
// The most bytes an entry record points to. A longer line is parsed whole when the index is built
// but read back cut to this length.
constexpr size_t kMaxLine = 1024;

// Empty fields are kept so that positions hold: ",5,Sys" gives "", "5" and "Sys". Even an empty
// line gives one field, so the first can be read without a check.
std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.emplace_back(line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

std::string Blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// Five digits at most keep v at 99999 or below, so it cannot overflow before the range check.
// `value` is left alone on failure.
bool Number(const std::string& text, uint16_t& value) {
  if (text.empty() || text.size() > 5) return false;
  uint32_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint32_t>(c - '0');
  }
  if (v > 65535) return false;
  value = static_cast<uint16_t>(v);
  return true;
}

// "z:n/f" of a Boss line.
bool BossAddress(const std::string& text, NodelistContext& context) {
  const size_t colon = text.find(':'), slash = text.find('/');
  if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
  uint16_t zone = 0, net = 0, node = 0;
  if (!Number(text.substr(0, colon), zone) || !Number(text.substr(colon + 1, slash - colon - 1), net) ||
      !Number(text.substr(slash + 1), node))
    return false;
  // Reached only when all three numbers are good, so a malformed Boss line leaves the context as
  // it was.
  context = NodelistContext{zone, net, node, true};
  return true;
}

// Stored names and typed text both take this form, so they can be compared byte by byte:
// "_John_Smith " becomes "JOHN SMITH". Blanks inside the name stay, and a text of blanks gives an
// empty key.
std::string SearchKey(const std::string& name) {
  std::string key = UpperCaseAscii(Blanks(name));
  const size_t first = key.find_first_not_of(' ');
  key = first == std::string::npos ? std::string() : key.substr(first);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// The names an entry is found by: the sysop, the system, and each later
// word of the sysop's name.
std::vector<std::string> KeysOf(const NodeEntry& e) {
  std::vector<std::string> keys;
  const std::string sysop = SearchKey(e.sysop);
  if (!sysop.empty()) keys.push_back(sysop);
  const std::string system = SearchKey(e.system);
  if (!system.empty() && system != sysop) keys.push_back(system);
  // "JOHN VAN DYK" also gives "VAN DYK" and "DYK". In a run of blanks, the rest that still begins
  // with a blank is passed over, so a word is not added twice.
  for (size_t blank = sysop.find(' '); blank != std::string::npos; blank = sysop.find(' ', blank + 1)) {
    const std::string rest = sysop.substr(blank + 1);
    if (!rest.empty() && rest[0] != ' ') keys.push_back(rest);
  }
  return keys;
}

// The index's 64-bit fields, as two longs, low first.
void PutQuad(uint8_t* p, uint64_t v) {
  PutLong(p, static_cast<uint32_t>(v));
  PutLong(p + 4, static_cast<uint32_t>(v >> 32));
}
uint64_t GetQuad(const uint8_t* p) { return GetLong(p) | uint64_t{GetLong(p + 4)} << 32; }

// Where the index stands in a host directory.
std::string IndexPathIn(const std::string& dir) {
  return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + kNodelistIndexName;
}

struct Stamp {
  uint64_t size = 0, seconds = 0;
  uint32_t nanoseconds = 0;
};

// Follows links, and refuses directories and devices, whose size would say nothing about a text.
bool StampOf(const std::string& path, Stamp& stamp) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = Stamp{static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_mtim.tv_sec),
                static_cast<uint32_t>(st.st_mtim.tv_nsec)};
  return true;
}

bool ReadFile(const std::string& path, std::string& bytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  char buf[65536];
  ssize_t n = 0;
  while ((n = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
  close(fd);
  // The last read tells the end of the file (0) from an error (-1); after an error `bytes` holds
  // an incomplete text that must not be used.
  return n == 0;
}

// Works in two passes: the text is parsed into entries and keys first, because the places of both
// tables in the buffer depend on how many there are. An entry's number is its position in nodelist
// order, and the keys refer to it.
std::vector<uint8_t> BuildIndex(const std::string& path, const Stamp& stamp, const std::string& nodelist) {
  struct Key {
    std::string name;
    uint32_t entry;
  };
  struct Entry {
    NetAddress address;
    uint32_t offset;
    uint16_t length;
  };
  std::vector<Entry> entries;
  std::vector<Key> keys;
  NodelistContext context;
  for (size_t start = 0; start < nodelist.size();) {
    size_t end = nodelist.find_first_of("\r\n", start);
    if (end == std::string::npos) end = nodelist.size();
    NodeEntry e;
    // An offset is stored in 32 bits, so lines that start beyond that are not indexed.
    if (start <= 0xFFFFFFFFu &&
        ParseNodelistLine(std::string_view(nodelist).substr(start, end - start), context, e)) {
      const auto number = static_cast<uint32_t>(entries.size());
      entries.push_back({e.address, static_cast<uint32_t>(start), static_cast<uint16_t>(std::min(end - start, kMaxLine))});
      // Two keys of one entry can become equal once cut to the key width; the lookup's `seen` set
      // drops such repeats.
      for (std::string& k : KeysOf(e)) keys.push_back({k.substr(0, kKeyWidth), number});
    }
    start = nodelist.find_first_not_of("\r\n", end);
    if (start == std::string::npos) break;
  }
  // The lookup's binary search relies on this order. The entry number as second criterion lists
  // equal names in nodelist order, which std::sort alone would not promise.
  std::sort(keys.begin(), keys.end(),
            [](const Key& a, const Key& b) { return a.name != b.name ? a.name < b.name : a.entry < b.entry; });

  const std::string storedPath = path.substr(0, 0xFFFF);
  // With a path of 20 bytes, 3 entries and 5 keys, the entries start at 38 + 20 = 58, the keys at
  // 58 + 48 = 106, and the index is 106 + 140 = 246 bytes long.
  const size_t entriesAt = kHeaderSize + storedPath.size();
  const size_t keysAt = entriesAt + kEntrySize * entries.size();
  // The zero fill also provides the padding behind short keys.
  std::vector<uint8_t> b(keysAt + kKeySize * keys.size(), 0);
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  PutQuad(b.data() + 8, stamp.size);
  PutQuad(b.data() + 16, stamp.seconds);
  PutLong(b.data() + 24, stamp.nanoseconds);
  PutLong(b.data() + 28, static_cast<uint32_t>(entries.size()));
  PutLong(b.data() + 32, static_cast<uint32_t>(keys.size()));
  PutWord(b.data() + 36, static_cast<uint16_t>(storedPath.size()));
  std::memcpy(b.data() + kHeaderSize, storedPath.data(), storedPath.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t at = entriesAt + kEntrySize * i;
    PutAddress(b.data() + at, entries[i].address);
    PutLong(b.data() + at + 8, entries[i].offset);
    PutWord(b.data() + at + 12, entries[i].length);
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t at = keysAt + kKeySize * i;
    // A name of the full key width has no zero behind it, so readers must limit its length
    // themselves, as keyAt does with strnlen.
    std::memcpy(b.data() + at, keys[i].name.data(), keys[i].name.size());
    PutLong(b.data() + at + kKeyWidth, keys[i].entry);
  }
  return b;
}

// Reads ranges of the index, from its file or from memory when no file
// could be written.
struct IndexReader {
  // Not closed by the reader: whoever opened the index closes it. It stays -1 while `memory` is
  // used.
  int fd = -1;
  const std::vector<uint8_t>* memory = nullptr;
  uint64_t size = 0;

  bool Read(uint64_t at, void* out, size_t length) const {
    // Compared by subtraction, because at + length could wrap around for offsets from a damaged
    // index.
    if (at > size || length > size - at) return false;
    if (memory != nullptr) {
      std::memcpy(out, memory->data() + at, length);
      return true;
    }
    return pread(fd, out, length, static_cast<off_t>(at)) == static_cast<ssize_t>(length);
  }
};

struct IndexHeader {
  Stamp stamp;
  uint32_t entries = 0, keys = 0;
  std::string path;
  uint64_t entriesAt = 0, keysAt = 0;
};

// The table sizes in the header must add up to exactly the file's length, so a truncated index is
// refused before a key is read. The counts are widened to 64 bits first so that the sum cannot
// wrap.
bool ReadHeader(const IndexReader& r, IndexHeader& h) {
  uint8_t raw[kHeaderSize];
  if (!r.Read(0, raw, sizeof raw) || std::memcmp(raw, kMagic, sizeof kMagic) != 0) return false;
  h.stamp = Stamp{GetQuad(raw + 8), GetQuad(raw + 16), GetLong(raw + 24)};
  h.entries = GetLong(raw + 28);
  h.keys = GetLong(raw + 32);
  const size_t pathLength = GetWord(raw + 36);
  h.path.resize(pathLength);
  if (!r.Read(kHeaderSize, h.path.data(), pathLength)) return false;
  h.entriesAt = kHeaderSize + pathLength;
  h.keysAt = h.entriesAt + kEntrySize * static_cast<uint64_t>(h.entries);
  return h.keysAt + kKeySize * static_cast<uint64_t>(h.keys) == r.size;
}

// Writes a temporary file beside the index and renames it over the old one; within one directory
// the rename is a single step, and a node that has the old file open goes on reading it. The
// process number keeps the temporaries of two nodes apart. `written` is set only on success.
bool WriteIndex(const std::string& dir, const std::vector<uint8_t>& bytes, std::string& written) {
  const std::string path = IndexPathIn(dir);
  const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  // Readable by its owner only, like every file of this program's own; never
  // through a link put in its place.
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  // A write may take only part of the bytes, so it is repeated from where it stopped.
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The close comes first so that it happens even after a short write, and so that an error
  // reported only then still prevents the rename.
  const bool ok = close(fd) == 0 && done == bytes.size() && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  if (ok) written = path;
  return ok;
}

// An index file that still describes the nodelist, opened.
bool OpenCurrentIndex(const std::string& path, const std::string& nodelistPath, const Stamp& stamp, IndexReader& r) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st{};
  IndexHeader h;
  // If fstat fails the size is 0, and ReadHeader's first range check refuses the file.
  r = IndexReader{fd, nullptr, fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0};
  if (ReadHeader(r, h) && h.path == nodelistPath && h.stamp.size == stamp.size &&
      h.stamp.seconds == stamp.seconds && h.stamp.nanoseconds == stamp.nanoseconds)
    return true;
  close(fd);
  // Back to fd -1, by which the lookup knows that no index was found.
  r = IndexReader{};
  return false;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

bool ParseNodelistLine(std::string_view line, NodelistContext& context, NodeEntry& entry) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == '\x1a')) line.remove_suffix(1);
  // 1Ah is the DOS end-of-file mark. It is stripped from the end above; a line that begins with it
  // holds no entry.
  if (line.empty() || line[0] == ';' || line[0] == '\x1a') return false;
  const std::vector<std::string> f = SplitFields(line);
  const std::string keyword = UpperCaseAscii(f[0]);
  // Tested before the field count and the number, since a Boss line has an address in its second
  // field and may have just two fields.
  if (keyword == "BOSS") {
    if (f.size() >= 2) BossAddress(f[1], context);
    return false;
  }
  uint16_t number = 0;
  if (f.size() < 5 || !Number(f[1], number)) return false;
  // Kept apart until the line is accepted, so an unknown keyword or a stray Point line does not
  // move the context.
  NodelistContext next = context;
  NetAddress address;
  if (keyword == "ZONE") {
    next = NodelistContext{number, number, 0, true};
    address = {number, number, 0, 0};
  } else if (keyword == "REGION" || keyword == "HOST") {
    next = NodelistContext{context.zone, number, 0, true};
    address = {context.zone, number, 0, 0};
  } else if (keyword.empty() || keyword == "HUB" || keyword == "PVT" || keyword == "HOLD" || keyword == "DOWN") {
    next = NodelistContext{context.zone, context.net, number, true};
    address = {context.zone, context.net, number, 0};
  } else if (keyword == "POINT") {
    if (!context.haveNode) return false;
    address = {context.zone, context.net, context.node, number};
  } else {
    return false;
  }
  context = next;
  entry = NodeEntry{address, f[0], Blanks(f[2]), Blanks(f[3]), Blanks(f[4])};
  return true;
}

std::string FindNodelist(const std::string& setting) {
  if (setting.empty()) return std::string();
  struct stat st{};
  std::string dir, base;
  // What exists is taken as it is; only a setting that names nothing is treated as a name without
  // its extension.
  if (stat(setting.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return setting;
    if (!S_ISDIR(st.st_mode)) return std::string();
    dir = setting;
    base = "NODELIST";
  } else {
    const size_t slash = setting.find_last_of('/');
    // For "/NODELIST" the slash itself is kept, as cutting before it would leave no directory.
    dir = slash == std::string::npos ? "." : setting.substr(0, slash == 0 ? 1 : slash);
    base = UpperCaseAscii(slash == std::string::npos ? setting : setting.substr(slash + 1));
  }
  if (!dir.empty() && dir.back() != '/') dir += '/';
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::string();
  std::string newest;
  struct timespec newestTime{};
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    const std::string upper = UpperCaseAscii(name);
    // Base, dot and three more characters: for "NODELIST" that is 8 + 4 = 12. The digits are
    // tested next, so "NODELIST.Z23" is left out.
    if (upper.size() != base.size() + 4 || !StartsWith(upper, base) || upper[base.size()] != '.') continue;
    if (!std::all_of(upper.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, upper.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    struct stat fs{};
    if (stat((dir + name).c_str(), &fs) != 0 || !S_ISREG(fs.st_mode)) continue;
    // The newest by modification time; at the same time, the last by name.
    const std::string path = dir + name;
    if (newest.empty() || std::tie(fs.st_mtim.tv_sec, fs.st_mtim.tv_nsec, path) >
                              std::tie(newestTime.tv_sec, newestTime.tv_nsec, newest)) {
      newest = path;
      newestTime = fs.st_mtim;
    }
  }
  closedir(d);
  return newest;
}

NodelistLookup LookUpNodelist(const std::string& nodelistPath, const std::vector<std::string>& indexDirs,
                              const std::string& typed, size_t limit) {
  NodelistLookup result;
  Stamp stamp;
  if (!StampOf(nodelistPath, stamp)) return result;

  IndexReader reader;
  std::vector<uint8_t> built;
  // The directories are tried in the caller's order, and the first index that matches the stamp
  // ends the search.
  for (const std::string& dir : indexDirs) {
    if (dir.empty()) continue;
    const std::string path = IndexPathIn(dir);
    if (OpenCurrentIndex(path, nodelistPath, stamp, reader)) {
      result.indexPath = path;
      break;
    }
  }
  if (reader.fd < 0) {
    std::string nodelist;
    if (!ReadFile(nodelistPath, nodelist)) return result;
    // The stamp read before may be older than the text just read: the one
    // kept is taken again, so a change during the build makes the next
    // lookup build once more instead of trusting a mixed index.
    Stamp after;
    if (!StampOf(nodelistPath, after)) return result;
    // A text whose length differs from the new stamp was read during a change. With zero seconds
    // the stored stamp misses the file's real time, so the next lookup builds again.
    if (after.size != nodelist.size()) after.seconds = 0;
    built = BuildIndex(nodelistPath, after, nodelist);
    result.rebuilt = true;
    for (const std::string& dir : indexDirs)
      if (!dir.empty() && WriteIndex(dir, built, result.indexPath)) break;
    // The search runs from memory even if a file was written, so a failed write costs only a
    // rebuild next time. `built` must outlive the reader, which merely points to it.
    reader = IndexReader{-1, &built, built.size()};
  }

  const int nodelistFd = open(nodelistPath.c_str(), O_RDONLY | O_CLOEXEC);
  IndexHeader h;
  if (nodelistFd < 0 || !ReadHeader(reader, h)) {
    if (nodelistFd >= 0) close(nodelistFd);
    if (reader.fd >= 0) close(reader.fd);
    return result;
  }
  result.ok = true;

  const std::string wanted = SearchKey(typed);
  // An empty search text gives an empty prefix, which matches each key: the lookup then lists
  // entries from the first key up to the limit.
  const std::string prefix = wanted.substr(0, kKeyWidth);
  auto keyAt = [&](uint32_t i, std::string& name, uint32_t& entry) {
    uint8_t raw[kKeySize];
    if (!reader.Read(h.keysAt + kKeySize * static_cast<uint64_t>(i), raw, sizeof raw)) return false;
    name.assign(reinterpret_cast<const char*>(raw), strnlen(reinterpret_cast<const char*>(raw), kKeyWidth));
    entry = GetLong(raw + kKeyWidth);
    return true;
  };
  // The first key not below the typed text.
  uint32_t low = 0, high = h.keys;
  // Keys before `low` are below the prefix, keys from `high` on are not. With ADAMS, BAKER, SMITH
  // and "B", mid 1 sets high to 1, mid 0 sets low to 1, and the scan starts at BAKER.
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    std::string name;
    uint32_t entry = 0;
    if (!keyAt(mid, name, entry)) break;
    if (name < prefix) low = mid + 1;
    else high = mid;
  }
  std::set<uint32_t> seen;
  // Keys with the same prefix stand together, so the first one that differs ends the scan.
  for (uint32_t i = low; i < h.keys && result.entries.size() < limit; ++i) {
    std::string name;
    uint32_t number = 0;
    if (!keyAt(i, name, number) || !StartsWith(name, prefix)) break;
    // An entry whose sysop and system both match is listed once, at its first key. The range check
    // guards against an entry number from a damaged index.
    if (number >= h.entries || !seen.insert(number).second) continue;
    uint8_t raw[kEntrySize];
    if (!reader.Read(h.entriesAt + kEntrySize * static_cast<uint64_t>(number), raw, sizeof raw)) break;
    std::string line(GetWord(raw + 12), '\0');
    // A nodelist that was shortened since the index was opened gives a short read; that entry is
    // skipped.
    if (pread(nodelistFd, line.data(), line.size(), static_cast<off_t>(GetLong(raw + 8))) !=
        static_cast<ssize_t>(line.size()))
      continue;
    // The context has a node so that a Point line is accepted here too.
    NodelistContext context{1, 1, 1, true};  // the address comes from the index
    NodeEntry e;
    if (!ParseNodelistLine(line, context, e)) continue;
    e.address = GetAddress(raw);
    // Names longer than the index keeps are told apart here.
    bool matches = wanted.size() <= kKeyWidth;
    // For 30 typed characters the index has compared only the first 24; the full names from the
    // line decide the rest.
    for (const std::string& k : KeysOf(e)) matches = matches || StartsWith(k, wanted);
    if (matches) result.entries.push_back(std::move(e));
  }
  close(nodelistFd);
  if (reader.fd >= 0) close(reader.fd);
  return result;
}
