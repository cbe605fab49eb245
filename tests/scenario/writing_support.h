// What the writing scenarios look for in the system directory besides the
// BBS's own files: the temporary message files (QXppppps.nnn, one per
// running program) and the drafts (QXD<name key>.<folder>).
#pragma once
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace writing {

inline bool IsTempFileName(const std::string& name) {
  if (name.size() != 12 || name.compare(0, 2, "QX") != 0 || name[8] != '.') return false;
  for (size_t i = 2; i < 8; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && !std::isupper(static_cast<unsigned char>(name[i])))
      return false;
  }
  for (size_t i = 9; i < 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

inline bool IsDraftName(const std::string& name) { return name.compare(0, 3, "QXD") == 0 && name.size() >= 15; }

// The names in dir that pass the test.
template <typename Test>
std::vector<std::string> FilesLike(const std::filesystem::path& dir, Test test) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (test(name)) names.push_back(name);
  }
  return names;
}

inline bool TempFileLeft(const std::filesystem::path& dir) {
  // The old shared name counts too: nothing may create it any more.
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (IsTempFileName(name) || name == "QXTEMP.TMP") return true;
  }
  return false;
}

}  // namespace writing
