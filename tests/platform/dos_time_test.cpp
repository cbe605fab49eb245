/*
 * Checks the packing of dates and times into the 32-bit DOS form and back, and the clock that can
 * be replaced by a fixed time. The clock tests set that time either by a call in this process or
 * through an environment variable. The variable is tested by starting this same program again, and
 * the child answers through its exit code.
 */
#include "platform/dos_time.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

TEST(DosTimeTest, PackTable) {
  // The upper half holds year minus 1980, month and day, the lower half hour, minute and half the
  // seconds. 1993-03-05 is 13<<25 | 3<<21 | 5<<16 = 1A650000h, and 14:07:00 is 14<<11 | 7<<5 =
  // 70E0h.
  struct Case {
    DosDateTime t;
    uint32_t packed;
  } cases[] = {
      {{1993, 3, 5, 14, 7, 0, 0}, 0x1A6570E0u},
      {{1980, 1, 1, 0, 0, 0, 0}, 0x00210000u},
      {{2107, 12, 31, 23, 59, 58, 0}, 0xFF9FBF7Du},
      {{2024, 2, 29, 12, 30, 59, 99}, (44u << 25 | 2u << 21 | 29u << 16) | (12u << 11 | 30u << 5 | 29u)},
      // Outside the packed range: pinned to its ends.
      {{1970, 6, 1, 10, 0, 0, 0}, 0x00210000u},
      {{2200, 6, 1, 10, 0, 0, 0}, 0xFF9FBF7Du},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackDateTime(c.t), c.packed) << c.t.year << "-" << c.t.month << "-" << c.t.day;
  }
}

TEST(DosTimeTest, RoundTrip) {
  for (DosDateTime t : {DosDateTime{1993, 3, 5, 14, 7, 10, 0}, DosDateTime{1980, 1, 1, 0, 0, 0, 0},
                        DosDateTime{2107, 12, 31, 23, 59, 58, 0}, DosDateTime{2026, 7, 15, 9, 45, 32, 0}}) {
    DosDateTime u = UnpackDateTime(PackDateTime(t));
    EXPECT_EQ(u.year, t.year);
    EXPECT_EQ(u.month, t.month);
    EXPECT_EQ(u.day, t.day);
    EXPECT_EQ(u.hour, t.hour);
    EXPECT_EQ(u.minute, t.minute);
    EXPECT_EQ(u.second, t.second) << t.year;
  }
  // Odd seconds lose their last bit, as DOS stores two-second steps.
  EXPECT_EQ(UnpackDateTime(PackDateTime({2000, 1, 1, 0, 0, 59, 0})).second, 58);
}

TEST(DosTimeTest, FakeClock) {
  DosDateTime fixed{2001, 9, 8, 7, 6, 5, 43};
  SetFakeNow(&fixed);
  DosDateTime now = NowLocal();
  // Packing drops the odd second and the hundredths, so 5 seconds compare as 4; the next two
  // checks cover what is lost.
  EXPECT_EQ(PackDateTime(now), PackDateTime(fixed));
  EXPECT_EQ(now.hundredths, 43);
  EXPECT_EQ(SecondsSinceMidnightNow(), 7 * 3600 + 6 * 60 + 5);
  // Back to the real clock, or later tests in this process would still see 2001.
  SetFakeNow(nullptr);
  DosDateTime real = NowLocal();
  EXPECT_GE(real.year, 2020);
  EXPECT_GE(real.hundredths, 0);
  EXPECT_LE(real.hundredths, 99);
}

// The environment is read once, at the first use of the clock, so this runs
// in a fresh copy of the test program.
TEST(DosTimeTest, FakeClockFromTheEnvironment) {
  const char* mode = std::getenv("TOBRIND_FAKE_TIME_CHILD");
  if (mode != nullptr) {
    // The child answers by its exit code: 42 when the clock is as expected.
    DosDateTime now = NowLocal();
    bool ok = std::string(mode) == "set"
                  ? now.year == 1994 && now.month == 11 && now.day == 23 && now.hour == 22 &&
                        now.minute == 5 && now.second == 36 && now.hundredths == 78
                  : now.year >= 2020;  // unreadable: the real clock
    // _Exit leaves without returning to the test runner, and 42 cannot be mistaken for the 0 or 1
    // with which a gtest run ends.
    std::_Exit(ok ? 42 : 1);
  }
  for (auto [value, child] : {std::pair{"1994-11-23T22:05:36.78", "set"},
                              std::pair{"1994-13-23T22:05:36.78", "bad"},
                              std::pair{"yesterday", "bad"}}) {
    std::string fake = std::string("TOBRIND_FAKE_TIME=") + value;
    std::string childVar = std::string("TOBRIND_FAKE_TIME_CHILD=") + child;
    // The vector holds bare pointers, so fake and childVar have to live until the spawn, and the
    // list must end in a null.
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(fake.data());
    env.push_back(childVar.data());
    env.push_back(nullptr);
    std::string filter = "--gtest_filter=DosTimeTest.FakeClockFromTheEnvironment";
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, exe, &quiet, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&quiet);
    ASSERT_EQ(spawned, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << value;
  }
}

}  // namespace
