// How the program ends outside ExitProgram.
//
// Every way out restores the terminal first (through the hook the terminal
// back end installs), then writes its text to standard output on the normal
// screen, converted from CP437.
#pragma once
#include <string>

using TerminalRestoreHook = void (*)();
void SetTerminalRestoreHook(TerminalRestoreHook hook);
// Restores the terminal if a back end is active; safe to call repeatedly.
void RestoreTerminalNow();

// A step that must run however the program ends: a normal exit, a stop, or
// an ending by a signal, which skip the exit handlers (removing this
// program's own temporary file). Up to four; each runs once.
void AtAnyEnd(void (*step)());
// Runs those steps now; StopWithText and the endings call it.
void RunEndSteps();

// Writes text (CP437 bytes, may hold CR/LF) and ends with the exit code.
// The texts themselves are the commands' (stops/stops.h).
[[noreturn]] void StopWithText(const std::string& cp437Text, int exitCode);
