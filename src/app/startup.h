// Start-up, the idle key loop and the way out.
#pragma once
#include <array>

// Colours the data-entry forms use, chosen once from the kind of screen.
extern std::array<int, 9> FormColours;

void StartUp();
[[noreturn]] void CommandLoop();
[[noreturn]] void ExitProgram();
