// The printer LPT1: a device or file named by the environment variable LPT1,
// or, beginning with '|', a command that spools each printed message as one
// job. Unset: "|lp" when lp is installed, else the printer is off line.
#pragma once
#include <string>

// 0 ready, 1 out of paper, 2 not on line, 3 busy, 4 any other fault.
int PrinterStatus();
// A print job: bytes written in raw mode, sent when closed.
bool PrinterBeginJob();
bool PrinterWrite(const std::string& bytes);
bool PrinterEndJob();
