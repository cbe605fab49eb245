// Pieces of headless key scripts that the stress tool and the kill test both
// send to the real program: a quoted text, a folder chosen by its place in
// the folder list, and a jump to a message number in the reader.
#pragma once
#include <string>

namespace key_steps {

inline std::string Quoted(const std::string& text) { return "\"" + text + "\" "; }

inline std::string Pick(int position) {
  std::string keys = "<Alt-F> ";
  for (int i = 1; i < position; ++i) keys += "<Down> ";
  return keys + "<Enter> ";
}

inline std::string Jump(int n) { return "<Alt-B> \"I\" " + Quoted(std::to_string(n)) + "<Enter> "; }

}  // namespace key_steps
