// The environment that preloads the fault-injection library into a program
// under test (see fault_inject.cpp for what each setting does).
#pragma once
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace fault {

struct Fault {
  std::string file;         // last path component, any case; * ? and | allowed
  std::string action;       // "fail:ENOSPC", "full", "signal:15", "kill", "kill:after", "kill:half", "hold:PATH"
  std::string op = "write";  // "write" or "open"
  long long offset = -1;    // only writes at this byte offset
  long call = 0;            // only the n-th matching call; 0: every one
};

inline std::vector<std::pair<std::string, std::string>> Environment(const Fault& f) {
  // A sanitized program insists on its runtime coming first; other options
  // of the caller stay.
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::string asanOptions = asan != nullptr && *asan != 0 ? std::string(asan) + ":" : std::string();
  asanOptions += "verify_asan_link_order=0";
  std::vector<std::pair<std::string, std::string>> env = {
      {"LD_PRELOAD", FAULT_INJECT_LIBRARY},
      {"ASAN_OPTIONS", asanOptions},
      {"FAULT_FILE", f.file},
      {"FAULT_ACTION", f.action},
      {"FAULT_OP", f.op},
  };
  if (f.offset >= 0) env.emplace_back("FAULT_OFFSET", std::to_string(f.offset));
  if (f.call > 0) env.emplace_back("FAULT_CALL", std::to_string(f.call));
  return env;
}

}  // namespace fault
