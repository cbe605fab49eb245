// Kept apart from the back ends because <term.h> defines capability names
// (lines, columns, ...) as macros.
#include "screen/terminal_mouse.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstring>

bool TerminalTypeReportsMouse(const char* term) {
  if (term == nullptr || *term == 0 || std::strcmp(term, "dumb") == 0) return false;
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return false;
  const char* mouse = tigetstr(const_cast<char*>("kmous"));
  const bool known = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) && *mouse != 0;
  del_curterm(cur_term);
  return known;
}
