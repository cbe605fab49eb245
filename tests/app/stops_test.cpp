/*
 * Checks the table of program stops and what a stop prints and returns as its exit code. Each
 * stopping call runs inside CaptureStop, which hands back its output and code for comparison;
 * calls that report no failure are made directly, since they must return.
 */
#include "stops/stops.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dos_file.h"
#include "support/files.h"

namespace {

TEST(StopTable, EveryIdHasItsRowInOrder) {
  size_t count = 0;
  const StopEntry* table = StopTable(count);
  // kUndeleteMessage is the last id, so the count shows a missing row and the loop a misplaced
  // one.
  ASSERT_EQ(count, static_cast<size_t>(StopId::kUndeleteMessage) + 1);
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(static_cast<size_t>(table[i].id), i);
}

TEST(StopTable, TextsAndExitCodes) {
  // A run-time error exits with its own number. Among the file failures, code 2 exits with 1, but
  // code 5 stays 5.
  struct Case {
    const char* name;
    std::function<void()> stop;
    std::string out;
    int code;
  } cases[] = {
      {"io error", [] { StopOnError(100, "ReadHeader"); }, "Runtime error 100 at ReadHeader.\n", 100},
      {"missing", [] { StopOnFailure({2, "", "C:\\BBS\\MESSAGES.BRX", "not found"}); },
       "\u25A0 C:\\BBS\\MESSAGES.BRX not found\n", 1},
      {"refused", [] { StopOnFailure({5, "", "/B/X.BBS", "permission denied"}); },
       "\u25A0 /B/X.BBS cannot be opened: permission denied\n", 5},
      {"user", [] { StopProgram(StopId::kUserNotFound, 0, "Nobody", "/B/USERS.BBS"); },
       "\u25A0 Nobody not found in /B/USERS.BBS\n", 1},
      {"two lines", [] { StopProgram(StopId::kSystemPathInvalid); },
       "\u25A0 System Path Invalid.\r\n\u25A0 Please Change BRX Environment Variable.\r\n", 1},
      {"area", [] { StopProgram(StopId::kCannotRead); }, "Well that did'nt work then did it!", 2},
  };
  for (const Case& c : cases) {
    const test_support::StopOutcome o = test_support::CaptureStop([&] {
      // The square U+25A0 is expected as UTF-8, so the locale is set before the stop prints.
      setenv("LC_ALL", "C.UTF-8", 1);
      c.stop();
    });
    EXPECT_EQ(o.out, c.out) << c.name;
    EXPECT_EQ(o.code, c.code) << c.name;
  }
}

TEST(StopTable, NoFailureGoesOn) {
  StopOnFailure(BaseFailure{});
  StopOnError(kDosOk, "Anything");
  SUCCEED();
}

}  // namespace
