/*
 * Keeps a private copy of the command line and reads the environment on demand; until
 * SetCommandLine has run, ParamCount is 0 and ParamStr gives empty text.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <vector>

namespace {

std::vector<std::string>& Arguments() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void SetCommandLine(int argc, char** argv) {
  std::vector<std::string>& args = Arguments();
  args.clear();
  for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
}

int ParamCount() {
  const std::vector<std::string>& args = Arguments();
  // Element 0 is the program name and is not counted: three entries give 2. The empty check keeps
  // the result from being -1.
  return args.empty() ? 0 : static_cast<int>(args.size()) - 1;
}

std::string ParamStr(int i) {
  const std::vector<std::string>& args = Arguments();
  if (i < 0 || static_cast<size_t>(i) >= args.size()) return std::string();
  return args[static_cast<size_t>(i)];
}

std::string GetEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}
