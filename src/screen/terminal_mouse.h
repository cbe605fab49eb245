// Mouse reporting of the terminal back end: whether to ask for it, and the
// bytes that switch it on and off.
//
// Reporting is asked for only where the terminal can give it (terminfo names
// a mouse for the terminal type) and only on a terminal of the program's own:
// never for a door, whose caller's terminal is unknown. It is button-event
// tracking (1000) with the SGR encoding (1006); a terminal without SGR falls
// back to X10 reports, which the key decoder reads as well.
#pragma once

inline constexpr char kMouseOnSequence[] = "\x1b[?1000h\x1b[?1006h";
// Written on every way out, before the terminal is handed back.
inline constexpr char kMouseOffSequence[] = "\x1b[?1006l\x1b[?1000l";

// True when terminfo knows the terminal type and it has the kmous
// capability (xterm, tmux, screen, rxvt do; vt100, dumb and unknown types
// do not).
bool TerminalTypeReportsMouse(const char* term);
// The same for this session's TERM, looked up once.
bool TerminalReportsMouse();
