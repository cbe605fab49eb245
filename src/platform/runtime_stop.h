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

// A step that must run however the program ends, even by a stop or a
// signal that skips the exit handlers (removing this program's own temporary
// file). Up to four; each runs once.
void AtAnyEnd(void (*step)());
// Runs those steps now; StopWithText and the endings call it.
void RunEndSteps();

// Writes text (CP437 bytes, may hold CR/LF) and ends with the exit code.
[[noreturn]] void StopWithText(const std::string& cp437Text, int exitCode);
// The I/O failure stop: "Runtime error N at PLACE." and exit code N.
// PLACE names the operation in the program, never a host path.
[[noreturn]] void RuntimeError(int dosError, const char* place);
// The " not found" stop of the shared opens: FEh, blank, path, " not found", exit 1.
[[noreturn]] void NotFoundStop(const std::string& upperCasedPath);
// A file that exists but may not be opened so: FEh, blank, path,
// " cannot be opened: ", the reason; the exit code is the DOS error.
[[noreturn]] void CannotOpenStop(const std::string& path, const std::string& reason, int dosError);
