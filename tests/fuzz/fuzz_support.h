// Small helpers shared by the fuzz targets: a failed property ends the run
// with its name, and a scratch tree made once per process.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace fuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "property failed: %s\n", what);
    std::abort();
  }
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// A fresh directory under /tmp, named after the target; its path has no
// trailing slash.
inline std::string MakeScratchDirectory(const char* name) {
  std::string pattern = std::string("/tmp/tobrind_") + name + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) Check(false, "scratch directory");
  return pattern;
}

}  // namespace fuzz
