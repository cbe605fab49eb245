// The user check and the per-folder last-read file QXLRP.Dat.
#pragma once
#include <cstdint>

void CheckUser();
void CreateLastReadFile();
void LoadLastRead(uint16_t folder, uint16_t count);
void SaveLastRead(uint16_t folder);
