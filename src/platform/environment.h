// Environment variables and command-line parameters as DOS offered them.
#pragma once
#include <string>

void SetCommandLine(int argc, char** argv);
int ParamCount();
std::string ParamStr(int i);  // 1-based; empty beyond ParamCount
std::string GetEnv(const std::string& name);  // empty when unset
