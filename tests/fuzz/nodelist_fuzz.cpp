// Fuzz target: the nodelist parser and its index on arbitrary nodelists
// (odd keywords, numbers out of range, missing fields, points before any
// node, stray line ends). The first input line's text is looked up. Nothing
// may crash or read past a buffer, and the lookup through the index file
// written by the first lookup must give what the first one gave.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/nodelist.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "nodelist_fuzz: %s\n", what);
    std::abort();
  }
}

std::string Dir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/tobrind_nodelist_fuzz_XXXXXX";
    const char* made = mkdtemp(tmpl);
    Check(made != nullptr, "mkdtemp");
    return std::string(made);
  }();
  return dir;
}

bool Same(const NodeEntry& a, const NodeEntry& b) {
  return a.address == b.address && a.keyword == b.keyword && a.system == b.system && a.location == b.location &&
         a.sysop == b.sysop;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  NodelistContext context;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    NodeEntry e;
    ParseNodelistLine(std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start),
                      context, e);
    if (end == std::string::npos) break;
    start = end + 1;
  }

  const std::string dir = Dir();
  const std::string path = dir + "/NODELIST.001";
  std::filesystem::remove(dir + "/" + kNodelistIndexName);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const std::string typed = text.substr(0, std::min(text.find_first_of("\r\n,"), size_t{30}));
  const NodelistLookup first = LookUpNodelist(path, {dir}, typed, 50);
  Check(first.ok && first.rebuilt, "first lookup builds the index");
  Check(first.entries.size() <= 50, "limit");
  const NodelistLookup second = LookUpNodelist(path, {dir}, typed, 50);
  Check(second.ok && !second.rebuilt, "second lookup reads the index");
  Check(first.entries.size() == second.entries.size(), "same count");
  for (size_t i = 0; i < first.entries.size(); ++i) Check(Same(first.entries[i], second.entries[i]), "same entries");
  return 0;
}
