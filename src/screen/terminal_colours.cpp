// Whether the terminal shows colour. Kept apart from the back ends because
// <term.h> defines capability names (lines, columns, ...) as macros.
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "screen/backend.h"

bool TerminalTypeHasColour(const char* term) {
  // No TERM: a door, where ANSI colour is the BBS norm.
  if (term == nullptr || *term == 0) return true;
  if (std::strcmp(term, "dumb") == 0) return false;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return true;  // unknown to terminfo: assume ANSI colour
  // An entry without the capability (vt100, xterm-mono) has no colour.
  const int colours = tigetnum(const_cast<char*>("colors"));
  del_curterm(cur_term);
  return colours >= 8;
}

bool TerminalHasColour() {
  static const bool colour = [] {
    const char* noColour = std::getenv("NO_COLOR");
    if (noColour != nullptr && *noColour != 0) return false;
    // Scenario tests must not depend on the TERM of whoever runs them.
    const char* headless = std::getenv("TOBRIND_HEADLESS");
    if (headless != nullptr && *headless != 0) return true;
    return TerminalTypeHasColour(std::getenv("TERM"));
  }();
  return colour;
}
