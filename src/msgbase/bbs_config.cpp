#include "msgbase/bbs_config.h"

#include "platform/dir_search.h"
#include "platform/environment.h"

std::string UpperCaseAscii(const std::string& text) {
  std::string s = text;
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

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

std::string TempFileName() { return g_config.systemPath + "QXTEMP.TMP"; }
