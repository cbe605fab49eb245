/*
 * Checks the text, number, file name and command line helpers against fixed tables of inputs and
 * expected results, with no files on disk. The folder name test and the option test first load
 * global state, g_config or the stored command line, since the helpers they call read it from
 * there.
 */
#include <gtest/gtest.h>

#include "msgbase/bbs_config.h"
#include "platform/ascii_case.h"
#include "platform/environment.h"

namespace {

TEST(ConfigHelpers, TextHelpers) {
  // Only ASCII letters change: the byte 84h passes through.
  EXPECT_EQ(UpperCaseAscii("c:\\bbs\\\x84x"), "C:\\BBS\\\x84X");
  EXPECT_EQ(TrimRight("abc  \t  "), "abc  \t");
  EXPECT_EQ(TrimRight("   "), "");
  struct Case {
    const char* in;
    const char* out;
  } slashes[] = {
      {"", ""}, {"   ", ""}, {"C:\\", "C:\\"}, {"c:\\bbs  ", "c:\\bbs\\"}, {"C:\\BBS\\", "C:\\BBS\\"}, {"X", "X\\"},
  };
  for (const Case& c : slashes) EXPECT_EQ(WithTrailingBackslash(c.in), c.out) << "[" << c.in << "]";
}

TEST(ConfigHelpers, Numbers) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-2147483647 - 1), "-2147483648");
  struct Case {
    int32_t v;
    int width;
    const char* out;
  } pads[] = {
      {7, 3, "007"}, {250, 3, "250"}, {1234, 3, "1234"}, {5, 0, "5"}, {0, 2, "00"}, {-5, 3, "0-5"},
  };
  // The width counts characters, sign included, and never cuts: -5 at width 3 gets one zero in
  // front of the minus, and 1234 stays whole.
  for (const Case& c : pads) EXPECT_EQ(ZeroPadNumber(c.v, c.width), c.out) << c.v << "/" << c.width;
}

TEST(ConfigHelpers, FolderFileNames) {
  g_config = BbsConfig{};
  const std::string base = "C:\\BBS\\MSG\\";
  // A length byte at 452, here 11, precedes the text at 453.
  g_config.system.raw[452] = static_cast<uint8_t>(base.size());
  std::copy(base.begin(), base.end(), g_config.system.raw.begin() + 453);
  struct Case {
    uint16_t folder;
    bool header;
    const char* name;
  } cases[] = {
      {7, true, "C:\\BBS\\MSG\\AREA1\\MSGH007.BBS"},   {7, false, "C:\\BBS\\MSG\\AREA1\\MSGT007.BBS"},
      {100, true, "C:\\BBS\\MSG\\AREA1\\MSGH100.BBS"}, {101, false, "C:\\BBS\\MSG\\AREA2\\MSGT101.BBS"},
      {250, true, "C:\\BBS\\MSG\\AREA3\\MSGH250.BBS"}, {1001, true, "C:\\BBS\\MSG\\AREA11\\MSGH1001.BBS"},
      {1009, true, "C:\\BBS\\MSG\\AREA11\\MSGH1009.BBS"},
  };
  // Each AREA directory holds 100 folders: (101 - 1) / 100 + 1 gives AREA2.
  for (const Case& c : cases) EXPECT_EQ(FolderFileName(c.folder, c.header), c.name) << c.folder;
  EXPECT_EQ(MsgBasePath(), base);
}

TEST(ConfigHelpers, CommandLineOption) {
  char a0[] = "tobrind", a1[] = "40", a2[] = "-n7", a3[] = "-Nx";
  char* argv[] = {a0, a1, a2, a3, nullptr};
  SetCommandLine(4, argv);
  EXPECT_EQ(CommandLineOption("-N"), "7");
  // An option is any prefix, dash or not, so "4" matches "40" and leaves "0".
  EXPECT_EQ(CommandLineOption("4"), "0");
  EXPECT_EQ(CommandLineOption("-Q"), "");
  char b2[] = "-N";
  char* argv2[] = {a0, b2, a2, nullptr};
  SetCommandLine(3, argv2);
  EXPECT_EQ(CommandLineOption("-N"), "");  // the first match wins, even when empty
  SetCommandLine(1, argv);
}

}  // namespace
