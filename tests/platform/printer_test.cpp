/*
 * Checks the printer calls by what they leave behind: a status code, the bytes in a file, or the
 * result of a spooler command. LPT1 chooses the target, either a path or, after a leading "|", a
 * shell command; when it is unset, an lp found on PATH is used. A job goes from PrinterBeginJob
 * through PrinterWrite to PrinterEndJob. Each test has its own scratch directory, and the
 * environment is put back when its scope ends.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "platform/platform_test_util.h"

using platform_test::ReadFile;
using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

class PrinterTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(PrinterTest, StatusTable) {
  WriteFile(dir_ / "bin/lp", "#!/bin/sh\ncat >/dev/null\n");
  chmod((dir_ / "bin/lp").c_str(), 0755);
  const std::string withLp = dir_ / "bin";
  // The scratch directory itself holds no lp, only its bin subdirectory does, so this PATH hides
  // both the stub and an lp installed on the host.
  const std::string withoutLp = dir_.path();
  struct Case {
    std::optional<std::string> lpt1;
    std::string path;
    int status;
  } cases[] = {
      {dir_ / "printout.prn", withoutLp, 0},           // a file that can be created
      {"/dev/null", withoutLp, 0},                      // a device without a status port
      {dir_ / "nodir/printout.prn", withoutLp, 2},
      {dir_.path(), withoutLp, 2},                      // a directory is no printer
      {"|cat > " + (dir_ / "spool.prn"), "/usr/bin:/bin", 0},
      {"|no-such-spooler-here -d office", "/usr/bin:/bin", 2},
      {"|", "/usr/bin:/bin", 2},
      {std::nullopt, withLp, 0},                        // lp installed: spool through it
      {std::nullopt, withoutLp, 2},                     // nothing: off line
      {"", withoutLp, 2},
  };
  for (const Case& c : cases) {
    // Both settings are undone at the end of each pass, so no case inherits the LPT1 or PATH of
    // the one before.
    ScopedEnv lpt1("LPT1", c.lpt1), path("PATH", c.path);
    EXPECT_EQ(PrinterStatus(), c.status) << (c.lpt1 ? *c.lpt1 : "(unset)") << " PATH=" << c.path;
  }
}

TEST_F(PrinterTest, JobsToAFileAreAppendedRaw) {
  ScopedEnv lpt1("LPT1", dir_ / "printout.prn");
  for (int job = 0; job < 2; ++job) {
    ASSERT_TRUE(PrinterBeginJob());
    EXPECT_TRUE(PrinterWrite("Line\r\n"));
    // The length is given because the second byte is zero; built from the bare literal, the string
    // would end after C9h.
    EXPECT_TRUE(PrinterWrite(std::string("\xC9\x00\x0C", 3)));
    EXPECT_TRUE(PrinterEndJob());
  }
  // Two jobs of 6 + 3 bytes make 18. A job that truncated the file would leave 9, and any
  // translation of CR LF or of the zero byte would show here.
  EXPECT_EQ(ReadFile(dir_ / "printout.prn"), std::string("Line\r\n\xC9\x00\x0CLine\r\n\xC9\x00\x0C", 18));
}

TEST_F(PrinterTest, EachJobIsOneRunOfTheSpooler) {
  ScopedEnv path("PATH", "/usr/bin:/bin");
  // The shell reaches echo only after cat has seen the end of its input, so one "end" after each
  // page shows that every job had a run of its own.
  ScopedEnv lpt1("LPT1", "|cat >> " + (dir_ / "spool.prn") + "; echo end >> " + (dir_ / "spool.prn"));
  for (int job = 0; job < 2; ++job) {
    ASSERT_TRUE(PrinterBeginJob());
    EXPECT_TRUE(PrinterWrite("page\x0C"));
    EXPECT_TRUE(PrinterEndJob());
  }
  // The literal is split after \x0C because the "e" of "end" is a hex digit and would become part
  // of the escape.
  EXPECT_EQ(ReadFile(dir_ / "spool.prn"), "page\x0C" "end\npage\x0C" "end\n");
}

TEST_F(PrinterTest, FailingSpoolerFailsTheJobWithoutEndingTheProgram) {
  ScopedEnv path("PATH", "/usr/bin:/bin");
  {
    ScopedEnv lpt1("LPT1", "|exit 3");
    // Starting the job succeeds even though the command exits with 3; the failure shows only in
    // the later calls.
    ASSERT_TRUE(PrinterBeginJob());
    // The spooler reads nothing; a large job fills the pipe and then finds
    // it closed, which must not raise SIGPIPE on the program.
    std::string big(1 << 20, 'x');
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) ok = PrinterWrite(big);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(PrinterEndJob());
  }
  {
    // This spooler reads all its input, so the write succeeds and only the exit status can fail
    // the job.
    ScopedEnv lpt1("LPT1", "|cat >/dev/null; exit 1");
    ASSERT_TRUE(PrinterBeginJob());
    EXPECT_TRUE(PrinterWrite("x"));
    EXPECT_FALSE(PrinterEndJob());
  }
  {
    ScopedEnv lpt1("LPT1", dir_ / "nodir/printout.prn");
    EXPECT_FALSE(PrinterBeginJob());
    EXPECT_FALSE(PrinterWrite("x"));
    EXPECT_FALSE(PrinterEndJob());
  }
}

}  // namespace
