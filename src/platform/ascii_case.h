// ASCII case for the BBS's CP437 bytes: only a..z and A..Z change. Bytes 128
// and above are CP437 letters and graphics whose case the host's locale
// knows nothing about, so they always stay as they are (std::toupper with a
// locale could change them).
#pragma once
#include <cstdint>
#include <string>

constexpr char UpperCaseAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The same for a key code or byte.
constexpr uint8_t UpperCaseAscii(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
constexpr char LowerCaseAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string UpperCaseAscii(std::string text) {
  for (char& c : text) c = UpperCaseAscii(c);
  return text;
}
inline std::string LowerCaseAscii(std::string text) {
  for (char& c : text) c = LowerCaseAscii(c);
  return text;
}
