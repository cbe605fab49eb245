// Fuzz target: DOS paths on the host. Arbitrary text after a mapped drive
// letter is folded, resolved for reading and for a create, and searched with
// 8.3 wildcards in a small fixed tree; the same bytes name the printer LPT1.
// What must hold: folding is stable and leaves no "." or "..", a resolved
// path never leaves the drive's root, opens (first and later) reach the file
// the lookup names, a search lists real entries once each
// in byte order, wildcards ignore case, and a printer file gets exactly the
// bytes printed.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "platform/ascii_case.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/printer.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

std::string g_root;

void MakeTree() {
  g_root = fuzz::MakeScratchDirectory("dos_path");
  for (const char* dir : {"/BBS", "/BBS/MSG", "/BBS/MSG/AREA1", "/bbs", "/Dir.Ext", "/lpt", "/.hidden"})
    mkdir((g_root + dir).c_str(), 0755);
  for (const char* file : {"/BBS/Config.Brx", "/BBS/CONFIG.BRX", "/BBS/MSG/AREA1/MSGH001.BBS", "/Long Name File.text",
                           "/a.b.c", "/NOEXT", "/.profile", "/README.TXT", "/readme.txt"})
    fuzz::WriteFile(g_root + file, "x");
  setenv("DOS_DRIVE_Q", g_root.c_str(), 1);
}

bool Inside(const std::string& host) {
  return host == g_root || (host.compare(0, g_root.size(), g_root) == 0 && host[g_root.size()] == '/');
}

void CheckFolding(const std::string& path) {
  const std::string full = FullyQualified(path);
  Check(full.compare(0, 3, "Q:\\") == 0, "a drive path stays on its drive");
  Check(FullyQualified(full) == full, "folding is stable");
  const std::string body = "\\" + full.substr(3) + "\\";
  Check(body.find("\\.\\") == std::string::npos && body.find("\\..\\") == std::string::npos, "no . or .. left");
  Check(ProgramPathCase(path) == UpperCaseAscii(path), "a drive path kept in upper case");
}

void CheckResolution(const std::string& path) {
  std::string host;
  const int existing = ResolveExisting(path, host);
  Check(existing == 0 || existing == 2 || existing == 3, "resolve error is 2 or 3");
  if (existing == 0) {
    struct stat st {};
    Check(Inside(host) && lstat(host.c_str(), &st) == 0, "an existing path inside the root");
  }
  std::string created;
  const int create = ResolveForCreate(path, created);
  Check(create == 0 || create == 3, "create error is 3");
  if (create == 0) Check(Inside(created), "a new path inside the root");
  if (existing == 0 && create == 0) Check(created == host, "create finds the existing entry");
  const int kind = ExistingForCreate(path);
  Check(kind == 0 || kind == 2 || kind == 3 || kind == 5, "create check error");
  // Opens reach what the lookup names, every time: the later ones go by
  // what the earlier ones kept.
  for (int i = 0; i < 3; ++i) {
    DosFile f;
    const int rc = DosOpen(f, path, kOpenReadDenyNone, 1);
    Check(rc == 0 || rc == 2 || rc == 3 || rc == 5, "open error");
    Check(existing == 0 || rc != 0, "nothing opens that a lookup does not find");
    struct stat opened {}, named {};
    if (rc == 0) {
      Check(existing == 0 && fstat(f.fd, &opened) == 0 && stat(host.c_str(), &named) == 0 &&
                opened.st_ino == named.st_ino && opened.st_dev == named.st_dev,
            "an open reaches the file the lookup names");
    }
  }
}

void CheckSearch(const std::string& pattern, uint8_t attr) {
  SearchRec rec;
  std::set<std::string> seen;
  std::string last;
  int rc = FindFirst(pattern, attr, rec);
  Check(rc == 0 || rc == 2 || rc == 3 || rc == 18, "search error");
  for (int n = 0; rc == 0 && n < 64; ++n) {
    Check(rec.name.size() <= 12, "an 8.3 name");
    Check(seen.insert(rec.realName).second, "each entry once");
    Check(last.empty() || last < rec.realName || rec.realName == "." || rec.realName == "..", "byte order");
    if (rec.realName != "." && rec.realName != "..") last = rec.realName;
    Check((rec.attr & kAttrDirectory) == 0 || (attr & kAttrDirectory) != 0, "directories only when asked for");
    rc = FindNext(rec);
    Check(rc == 0 || rc == 18, "search goes on or ends");
  }
}

void CheckWildcards(const std::string& pattern, const std::string& name) {
  const bool match = WildcardMatch(pattern, name);
  std::string lower = name;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  Check(match == WildcardMatch(UpperCaseAscii(pattern), lower), "wildcards ignore case");
  if (name.find_first_of("*?") == std::string::npos && UpperCaseAscii(name) == name) {
    Check(WildcardMatch("*.*", name) || name.find('.') != name.rfind('.'), "*.* matches any 8.3 name");
  }
}

// LPT1 as a spool command is only looked up on PATH, never run; as a file it
// stays inside the scratch tree and receives one job.
void CheckPrinter(const std::string& text, const std::string& job) {
  if (!text.empty() && text[0] == '|') {
    setenv("LPT1", text.c_str(), 1);
    const int status = PrinterStatus();
    Check(status == 0 || status == 2, "a spool command is ready or off line");
    return;
  }
  std::string name;
  for (char c : text) name += (c == '/' || c == 0) ? '_' : c;
  const std::string file = g_root + "/lpt/" + (name.empty() ? "out" : name);
  setenv("LPT1", file.c_str(), 1);
  const int status = PrinterStatus();
  Check(status == 0 || status == 2, "a printer file is ready or off line");
  struct stat st {};
  if (status != 0 || (lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return;
  Check(PrinterBeginJob() && PrinterWrite(job) && PrinterEndJob(), "a job to a ready file");
  Check(fuzz::ReadFile(file) == job, "the file holds the job");
  unlink(file.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) MakeTree();
  FuzzedDataProvider in(data, size);
  const uint8_t attr = in.ConsumeIntegral<uint8_t>();
  const std::string name = in.ConsumeRandomLengthString(16);
  std::string text = in.ConsumeRemainingBytesAsString();
  // A DOS path ends at its first zero byte.
  text.resize(std::min(std::strlen(text.c_str()), static_cast<size_t>(300)));
  const std::string path = "Q:" + text;
  CheckFolding(path);
  CheckResolution(path);
  CheckSearch(path, attr);
  CheckWildcards(text, name);
  CheckPrinter(name, text);
  return 0;
}
