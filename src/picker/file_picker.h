// The file picker: choose one file from a directory listing, move through
// directories and drives, change the sort order, or type a name.
#pragma once
#include <cstdint>
#include <string>

void InitFilePicker();
// spec is a mask, a directory, or both (*.*, C:\MAIL\, D:\OUT\*.TXT).
// result receives the full file name (empty after ESC); status as the
// picker's status values.
void PickFile(std::string& result, const std::string& spec, uint16_t& status);
