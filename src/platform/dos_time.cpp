/*
 * Supplies the local time as calendar fields and converts those fields to and from a packed 32-bit
 * value, date in the high half and time in the low. Readings go through one process-wide clock,
 * which returns either the system time or a fixed moment. The fixed moment comes from the
 * environment on first use, or later from a caller.
 */
#include "platform/dos_time.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

struct Clock {
  bool initialised = false;
  bool fake = false;
  DosDateTime fixed{};
};

Clock& TheClock() {
  static Clock c;
  return c;
}

bool ParseFakeTime(const char* text, DosDateTime& t) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, hs = 0;
  char tail = 0;
  // Six conversions mean no hundredths and seven include them; the final %c makes it eight when
  // text follows the hundredths, which is refused.
  int n = std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d.%2d%c", &y, &mo, &d, &h, &mi, &s, &hs, &tail);
  if (n != 6 && n != 7) return false;
  if (y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0 || hs < 0 || hs > 99) {
    return false;
  }
  t = DosDateTime{y, mo, d, h, mi, s, n == 7 ? hs : 0};
  return true;
}

Clock& InitialisedClock() {
  Clock& c = TheClock();
  if (!c.initialised) {
    // Set before parsing, so a value that fails to parse is not tried again and the system clock
    // stays in use.
    c.initialised = true;
    const char* env = std::getenv("TOBRIND_FAKE_TIME");
    if (env != nullptr && *env != '\0') c.fake = ParseFakeTime(env, c.fixed);
  }
  return c;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

DosDateTime NowLocal() {
  Clock& c = InitialisedClock();
  if (c.fake) return c.fixed;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return DosDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

uint32_t PackDateTime(const DosDateTime& t) {
  // The packed form holds the years 1980 to 2107; a date outside (a file
  // stamped 1970 on the host) is pinned to the nearest end instead of
  // spilling into the other fields.
  if (t.year < 1980) return (1u << 5 | 1u) << 16;
  if (t.year > 2107) return ((127u << 9) | (12u << 5) | 31u) << 16 | (23u << 11) | (59u << 5) | 29u;
  uint32_t date = (static_cast<uint32_t>(t.year - 1980) << 9) | (static_cast<uint32_t>(Clamp(t.month, 1, 12)) << 5) |
                  static_cast<uint32_t>(Clamp(t.day, 1, 31));
  // Seconds are halved to fit five bits: 13:45:31 packs as 13, 45, 15 (0x6DAF) and unpacks as
  // 13:45:30.
  uint32_t time = (static_cast<uint32_t>(Clamp(t.hour, 0, 23)) << 11) |
                  (static_cast<uint32_t>(Clamp(t.minute, 0, 59)) << 5) |
                  static_cast<uint32_t>(Clamp(t.second, 0, 59) / 2);
  return date << 16 | time;
}

// Fields are not range-checked: 0 gives year 1980 with month 0 and day 0.
DosDateTime UnpackDateTime(uint32_t packed) {
  uint32_t date = packed >> 16;
  uint32_t time = packed & 0xFFFF;
  return DosDateTime{static_cast<int>((date >> 9) + 1980), static_cast<int>((date >> 5) & 0x0F),
                     static_cast<int>(date & 0x1F),      static_cast<int>(time >> 11),
                     static_cast<int>((time >> 5) & 0x3F), static_cast<int>((time & 0x1F) * 2),
                     0};
}

int32_t SecondsSinceMidnightNow() {
  DosDateTime t = NowLocal();
  return t.hour * 3600 + t.minute * 60 + t.second;
}

void SetFakeNow(const DosDateTime* t) {
  // Initialising first keeps a later first reading from overwriting this setting with the
  // environment's; null returns to the system clock.
  Clock& c = InitialisedClock();
  c.fake = t != nullptr;
  if (t != nullptr) c.fixed = *t;
}
