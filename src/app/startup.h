// Start-up, the idle key loop and the way out.
#pragma once

void StartUp();
[[noreturn]] void CommandLoop();
[[noreturn]] void ExitProgram();
