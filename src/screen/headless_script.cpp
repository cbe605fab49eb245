/*
 * Turns a written key script into an ordered list of steps: input bytes, snapshot requests and
 * timeouts. ParseKeyScript walks the text once, choosing by the first character of each token, and
 * passes every bracketed name to KeyNameBytes, which tries a fixed table first and then the
 * patterned names. Both return false on failure. The parser stops at the first error, leaving the
 * steps read so far in the list and the reason in the error string, which a successful parse does
 * not clear.
 */
#include "screen/headless_script.h"

#include <cctype>
#include <cstdio>
#include <utility>

namespace {

std::string Lower(std::string text) {
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 may
  // be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Names match in any letter case; bytes is left untouched when the name is unknown.
bool KeyNameBytes(const std::string& name, std::string& bytes) {
  static const std::pair<const char*, const char*> kNamed[] = {
      {"esc", "\x1b"},         {"enter", "\r"},          {"tab", "\t"},
      {"backspace", "\x7f"},   {"space", " "},           {"up", "\x1b[A"},
      {"down", "\x1b[B"},      {"right", "\x1b[C"},      {"left", "\x1b[D"},
      {"home", "\x1b[H"},      {"end", "\x1b[F"},        {"pgup", "\x1b[5~"},
      {"pgdn", "\x1b[6~"},     {"ins", "\x1b[2~"},       {"del", "\x1b[3~"},
      {"f1", "\x1bOP"},        {"f2", "\x1bOQ"},         {"f3", "\x1bOR"},
      {"f4", "\x1bOS"},        {"f5", "\x1b[15~"},       {"f6", "\x1b[17~"},
      {"f7", "\x1b[18~"},      {"f8", "\x1b[19~"},       {"f9", "\x1b[20~"},
      {"f10", "\x1b[21~"},     {"f11", "\x1b[23~"},      {"f12", "\x1b[24~"},
      {"ctrl-home", "\x1b[1;5H"}, {"ctrl-end", "\x1b[1;5F"}, {"ctrl-left", "\x1b[1;5D"},
      {"ctrl-right", "\x1b[1;5C"}, {"ctrl-pgup", "\x1b[5;5~"}, {"ctrl-pgdn", "\x1b[6;5~"},
  };
  const std::string key = Lower(name);
  for (const auto& [n, b] : kNamed) {
    if (key == n) {
      bytes = b;
      return true;
    }
  }
  if (key.size() == 5 && key.compare(0, 4, "alt-") == 0 && key[4] >= 'a' && key[4] <= 'z') {
    // The name was lowered above, so alt-X and alt-x both send ESC and a small x.
    bytes = std::string("\x1b") + key[4];
    return true;
  }
  if (key.size() == 6 && key.compare(0, 5, "ctrl-") == 0 && key[5] >= 'a' && key[5] <= 'z') {
    // Letters map to 1 to 26, so ctrl-m gives 13, the same byte as enter.
    bytes.assign(1, static_cast<char>(key[5] - 'a' + 1));
    return true;
  }
  // The pointer, as an xterm reports it with SGR encoding: a click is its
  // press and release, on a cell of the 80 x 25 screen.
  if (key == "wheelup" || key == "wheeldown") {
    bytes = key == "wheelup" ? "\x1b[<64;1;1M" : "\x1b[<65;1;1M";
    return true;
  }
  if (key.compare(0, 6, "click:") == 0) {
    int column = 0, row = 0;
    char end = 0;
    // The trailing %c catches leftovers: "10,5" converts two items and passes, "10,5x" converts
    // three and is refused. The width of 3 keeps the numbers from overflowing.
    if (std::sscanf(key.c_str() + 6, "%3d,%3d%c", &column, &row, &end) != 2 || column < 1 || column > 80 || row < 1 ||
        row > 25) {
      return false;
    }
    const std::string cell = std::to_string(column) + ";" + std::to_string(row);
    bytes = "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
    return true;
  }
  if (key.size() == 6 && key.compare(0, 4, "hex-") == 0 && HexDigit(key[4]) >= 0 && HexDigit(key[5]) >= 0) {
    // For example, hex-1b gives 1 * 16 + 11 = 27.
    bytes.assign(1, static_cast<char>(HexDigit(key[4]) * 16 + HexDigit(key[5])));
    return true;
  }
  return false;
}

bool ParseKeyScript(const std::string& script, std::vector<ScriptStep>& steps, std::string& error) {
  steps.clear();
  size_t i = 0;
  const size_t n = script.size();
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (i < n) {
    const char c = script[i];
    if (isSpace(c)) {
      ++i;
    } else if (c == '#') {
      while (i < n && script[i] != '\n') ++i;
    } else if (c == '<') {
      // The name runs to the next '>', spaces included, so "<>" yields an empty name and fails as
      // unknown.
      const size_t close = script.find('>', i + 1);
      if (close == std::string::npos) {
        error = "unterminated key name at offset " + std::to_string(i);
        return false;
      }
      const std::string name = script.substr(i + 1, close - i - 1);
      ScriptStep step;
      if (!KeyNameBytes(name, step.bytes)) {
        error = "unknown key <" + name + ">";
        return false;
      }
      steps.push_back(step);
      i = close + 1;
    } else if (c == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char ch = script[i++];
        if (ch == '"') {
          closed = true;
          break;
        }
        // A backslash escapes only a quote or another backslash; before anything else it is a key
        // of its own.
        if (ch == '\\' && i < n && (script[i] == '"' || script[i] == '\\')) ch = script[i++];
        ScriptStep step;
        step.bytes.assign(1, ch);
        // A UTF-8 character is one key: its bytes come in one read.
        const auto lead = static_cast<uint8_t>(ch);
        // The lead byte tells how many bytes follow: C3 A9 becomes one step of two bytes. A
        // sequence cut short ends at the first byte that is not a continuation.
        size_t more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        while (more > 0 && i < n && (static_cast<uint8_t>(script[i]) & 0xC0) == 0x80) {
          step.bytes += script[i++];
          --more;
        }
        steps.push_back(step);
      }
      if (!closed) {
        error = "unterminated text";
        return false;
      }
    } else if (c == '@') {
      size_t end = i;
      while (end < n && !isSpace(script[end])) ++end;
      const std::string directive = script.substr(i, end - i);
      if (directive == "@timeout") {
        ScriptStep step;
        step.kind = ScriptStep::kTimeout;
        steps.push_back(step);
        i = end;
        continue;
      }
      if (directive != "@snap") {
        error = "unknown directive " + directive;
        return false;
      }
      // Skipping stops at a newline, so the name must stand on the directive's own line; otherwise
      // it is empty and refused below.
      i = end;
      while (i < n && isSpace(script[i]) && script[i] != '\n') ++i;
      end = i;
      while (end < n && !isSpace(script[end])) ++end;
      ScriptStep step;
      step.kind = ScriptStep::kSnapshot;
      step.name = script.substr(i, end - i);
      // The empty test comes first, so name[0] is looked at only when there is a character.
      if (step.name.empty() || step.name.find('/') != std::string::npos || step.name[0] == '.') {
        error = "@snap needs a plain file name";
        return false;
      }
      steps.push_back(step);
      i = end;
    } else {
      size_t end = i;
      while (end < n && !isSpace(script[end])) ++end;
      error = "unexpected token " + script.substr(i, end - i);
      return false;
    }
  }
  return true;
}
