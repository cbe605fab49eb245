// The key script of the headless back end (see backend.h for its syntax),
// parsed into steps: the raw bytes of one key read, a snapshot request, or
// a timed wait for a key that runs out.
#pragma once
#include <string>
#include <vector>

struct ScriptStep {
  enum Kind { kKey, kSnapshot, kTimeout } kind = kKey;
  std::string bytes;  // kKey: what one read delivers
  std::string name;   // kSnapshot: the file name without extension
};

// False with a message naming the offending token when the script is malformed.
bool ParseKeyScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error);
// The bytes an xterm sends for a <Name> key (name without the brackets,
// any case); false when unknown.
bool KeyNameBytes(const std::string& name, std::string& bytes);
