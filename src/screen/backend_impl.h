// The two display back ends, as the chooser in backend.cpp makes them.
#pragma once
#include <memory>
#include <string>

#include "screen/backend.h"

std::unique_ptr<DisplayBackend> MakeTerminalBackend();
// Null when the script cannot be read or parsed (the reason is in error).
std::unique_ptr<DisplayBackend> MakeHeadlessBackend(const std::string& scriptPath, std::string& error);
