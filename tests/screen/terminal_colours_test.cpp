// The terminfo part of the colour decision.
#include <gtest/gtest.h>

#include "screen/backend.h"

namespace {

TEST(TerminalColours, ByTerminalType) {
  struct Case {
    const char* term;
    bool colour;
  } cases[] = {
      {"vt100", false},           // no colors capability
      {"xterm-mono", false},      // colors cancelled
      {"dumb", false},
      {"xterm-256color", true},
      {"linux", true},
      {"no-such-terminal", true},  // unknown to terminfo: ANSI colour assumed
      {"", true},                  // a door
      {nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TerminalTypeHasColour(c.term), c.colour) << (c.term ? c.term : "(none)");
  }
}

}  // namespace
