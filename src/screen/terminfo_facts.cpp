// What terminfo says of the terminal: colour and a mouse, read in one look
// at the terminal type's entry. Kept apart from the back ends because
// <term.h> defines capability names (lines, columns, ...) as macros.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "screen/backend.h"
#include "screen/terminal_mouse.h"

namespace {

struct TypeFacts {
  bool known = false;  // terminfo has an entry for the type
  int colours = -1;
  bool mouse = false;
};

TypeFacts ReadTypeFacts(const char* term) {
  TypeFacts facts;
  if (term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) return facts;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return facts;
  facts.known = true;
  facts.colours = tigetnum(const_cast<char*>("colors"));
  const char* mouse = tigetstr(const_cast<char*>("kmous"));
  facts.mouse = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) && *mouse != 0;
  del_curterm(cur_term);
  return facts;
}

// The session's terminal, looked up once: start-up asks for colour and for
// the mouse, and each look reads the terminfo database.
const TypeFacts& SessionFacts() {
  static const TypeFacts facts = ReadTypeFacts(std::getenv("TERM"));
  return facts;
}

bool HasColour(const char* term, const TypeFacts& facts) {
  // No TERM: a door, where ANSI colour is the BBS norm.
  if (term == nullptr || *term == 0) return true;
  if (std::strcmp(term, "dumb") == 0) return false;
  if (!facts.known) return true;  // unknown to terminfo: assume ANSI colour
  // An entry without the capability (vt100, xterm-mono) has no colour.
  return facts.colours >= 8;
}

}  // namespace

bool TerminalTypeHasColour(const char* term) { return HasColour(term, ReadTypeFacts(term)); }

bool TerminalTypeReportsMouse(const char* term) { return ReadTypeFacts(term).mouse; }

bool TerminalReportsMouse() { return SessionFacts().mouse; }

bool TerminalHasColour() {
  static const bool colour = [] {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != 0) return false;
    // Scenario tests must not depend on the TERM of whoever runs them.
    const char* headless = std::getenv("TOBRIND_HEADLESS");
    if (headless != nullptr && *headless != 0) return true;
    return HasColour(std::getenv("TERM"), SessionFacts());
  }();
  return colour;
}
