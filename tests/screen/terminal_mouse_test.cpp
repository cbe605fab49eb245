// Which terminal types get mouse reporting switched on.
#include <gtest/gtest.h>

#include "screen/terminal_mouse.h"

namespace {

TEST(TerminalMouse, ByTerminalType) {
  struct Case {
    const char* term;
    bool mouse;
  } cases[] = {
      {"xterm-256color", true}, {"xterm", true}, {"screen", true},
      {"vt100", false},            // terminfo names no mouse
      {"dumb", false},
      {"no-such-terminal", false},  // unknown: nothing is asked of it
      {"", false},                  // a door
      {nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalTypeReportsMouse(c.term), c.mouse) << (c.term ? c.term : "(none)");
  }
}

}  // namespace
