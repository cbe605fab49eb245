// tobrind_check BBSDIR [--stored FILE...] [--allow-kill-leftovers]
// Checks the message base of a BBS tree and prints what it found; the exit
// code is 0 for a clean base, 1 for any breach, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "stress/base_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tobrind_check BBSDIR [--stored FILE...] [--allow-kill-leftovers]\n");
    return 2;
  }
  std::vector<base_check::StoredMessage> stored;
  base_check::Allowances allow;
  bool files = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stored") == 0) {
      files = true;
    } else if (std::strcmp(argv[i], "--allow-kill-leftovers") == 0) {
      allow.unreferencedText = allow.missingFastRecord = allow.staleCount = true;
    } else if (files) {
      std::string error;
      if (!base_check::ReadStoredList(argv[i], stored, error)) {
        std::fprintf(stderr, "tobrind_check: %s\n", error.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "tobrind_check: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  const base_check::Report r = base_check::CheckBase(argv[1], stored, allow);
  for (const auto& f : r.findings) std::printf("%s\n", f.c_str());
  std::printf("folders %zu, messages %zu; stored %zu, lost %zu, mixed %zu, corrupt %zu\n", r.folders, r.messages,
              r.stored, r.lost, r.mixed, r.corrupt);
  return r.Clean() ? 0 : 1;
}
