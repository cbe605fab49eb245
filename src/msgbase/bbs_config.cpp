#include "msgbase/bbs_config.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"

#include "platform/dir_search.h"
#include "platform/environment.h"
#include "platform/runtime_stop.h"

std::string TrimRight(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

std::string WithTrailingBackslash(const std::string& text) {
  std::string s = TrimRight(text);
  if (!s.empty() && s.back() != '\\' && s.size() < 255) s += '\\';
  return s;
}

std::string NumberText(int32_t value) { return std::to_string(value); }

std::string ZeroPadNumber(int32_t value, int width) {
  std::string s = std::to_string(value);
  if (width > 12) width = 12;
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
  for (char& c : s) {
    if (c == ' ') c = '0';
  }
  return s;
}

bool FileExists(const std::string& dosPath) { return FileExistsDos(dosPath); }

std::string CommandLineOption(const std::string& prefix) {
  for (int i = 1; i <= ParamCount(); ++i) {
    std::string p = ParamStr(i);
    if (UpperCaseAscii(p).compare(0, prefix.size(), prefix) == 0 && p.size() >= prefix.size()) {
      return p.substr(prefix.size());
    }
  }
  return {};
}

std::string MsgBasePath() { return g_config.system.MsgBasePath(); }

std::string UserBasePath() { return g_config.system.UserBasePath(); }

std::string FolderFileName(uint16_t folder, bool header) {
  int32_t n = folder;
  std::string digits = ZeroPadNumber(n, 3);
  // Folders above 999 keep all their digits: cutting them to three would give
  // folders 1001 to 1009 one pair of file names (up to 9999 the names stay 8.3).
  return MsgBasePath() + "AREA" + NumberText((n - 1) / 100 + 1) + (header ? "\\MSGH" : "\\MSGT") + digits + ".BBS";
}

BbsConfig g_config;

namespace {

struct TempFileState {
  int attempt = 0;      // the letter of the name: 0-9, A-Z
  bool held = false;    // this program created the file and has not removed it
  std::string hostPath;  // of the file held, for the removal at exit
};
TempFileState g_temp;

char Base36(unsigned value) { return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[value % 36]; }

void RemoveTempFileAtExit() {
  if (g_temp.held) unlink(g_temp.hostPath.c_str());
  g_temp.held = false;
}

}  // namespace

std::string TempFileName() {
  // Process ids stay below 2^22, which five base-36 digits hold.
  unsigned pid = static_cast<unsigned>(getpid());
  std::string name = "QX00000" + std::string(1, Base36(static_cast<unsigned>(g_temp.attempt)));
  for (int i = 6; i >= 2; --i) {
    name[static_cast<size_t>(i)] = Base36(pid);
    pid /= 36;
  }
  return g_config.systemPath + name + "." + ZeroPadNumber(g_config.nodeNumber, 3);
}

int ReserveTempFile() {
  if (g_temp.held) return kDosOk;
  for (; g_temp.attempt < 36; ++g_temp.attempt) {
    std::string host;
    const int rc = ResolveForCreate(TempFileName(), host);
    if (rc != kDosOk) return rc;
    const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      g_temp.held = true;
      g_temp.hostPath = host;
      AtAnyEnd(RemoveTempFileAtExit);
      return kDosOk;
    }
    // A file of this name was left by a run that died with this node number
    // and process id: it is not ours to reuse, the next letter is tried.
    if (errno != EEXIST) return errno == ENOSPC || errno == EDQUOT ? kDosShortWrite : kDosAccessDenied;
  }
  return kDosAccessDenied;
}

int CreateTempFile(DosFile& f) {
  f.privateText = true;
  return DosCreate(f, TempFileName());
}

int OpenTempFile(DosFile& f) {
  f.privateText = true;
  // Read/write deny none: the editor may still hold the file it just saved.
  return DosOpen(f, TempFileName(), kOpenReadWriteDenyNone);
}

void RemoveTempFile() {
  DosDelete(TempFileName());
  g_temp.held = false;
}
