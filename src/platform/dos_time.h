// DOS packed date and time from the local clock.
#pragma once
#include <cstdint>

struct DosDateTime {
  int year, month, day, hour, minute, second, hundredths;
};

DosDateTime NowLocal();
// low word time (seconds/2, minutes, hours), high word date (day, month, year-1980)
uint32_t PackDateTime(const DosDateTime& t);
DosDateTime UnpackDateTime(uint32_t packed);
// Seconds since local midnight.
int32_t SecondsSinceMidnightNow();
// Test hook: fixes the clock (TOBRIND_FAKE_TIME=YYYY-MM-DDTHH:MM:SS.hh is read at start).
void SetFakeNow(const DosDateTime* t);
