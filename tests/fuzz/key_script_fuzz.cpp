// Fuzz target: the headless back end's key script and its key names. A
// script that parses gives steps that each do something; a malformed one
// names what is wrong. Key names ignore case.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "screen/headless_script.h"
#include "fuzz_support.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptStep> steps;
  std::string error;
  if (ParseKeyScript(script, steps, error)) {
    for (const ScriptStep& s : steps) {
      if (s.kind == ScriptStep::kKey) Check(!s.bytes.empty(), "a key step delivers bytes");
      if (s.kind == ScriptStep::kSnapshot) Check(!s.name.empty(), "a snapshot has a name");
    }
    Check(steps.size() <= size, "no more steps than bytes");
  } else {
    Check(!error.empty(), "a refused script says why");
  }
  // Every <...> of the text as a key name, in both cases.
  for (size_t open = script.find('<'); open != std::string::npos; open = script.find('<', open + 1)) {
    const size_t close = script.find('>', open);
    if (close == std::string::npos) break;
    const std::string name = script.substr(open + 1, close - open - 1);
    std::string upper, lower;
    const bool known = KeyNameBytes(name, upper);
    Check(known == KeyNameBytes(UpperCaseAscii(name), lower) && upper == lower, "key names ignore case");
    if (known) Check(!upper.empty(), "a known key sends bytes");
  }
  return 0;
}
