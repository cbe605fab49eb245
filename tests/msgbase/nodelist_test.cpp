/*
 * Checks the nodelist code in two halves: turning one text line into a node entry, and choosing
 * which nodelist file a setting means. Parsing is stateful, since a line gives only part of an
 * address and the rest comes from a context that earlier lines have set, so one test fixes the
 * context per line and another lets it run on through a sequence. The file search runs against
 * real files in a temporary directory with set modification times.
 */
#include "msgbase/nodelist.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/platform_test_util.h"

namespace {

using platform_test::TempDir;

TEST(ParseNodelistLineTest, EntriesAndLinesThatAreNot) {
  struct Case {
    std::string line;
    bool entry;
    NetAddress address;  // with the context below
    std::string sysop;
  };
  // Context before each line: zone 2, net 280, node 5.
  const Case cases[] = {
      {",7,Some_BBS,Town,Ann_Bell,1-2,9600,CM", true, {2, 280, 7, 0}, "Ann Bell"},
      {"Hold,8,S,T,Hal,0,300", true, {2, 280, 8, 0}, "Hal"},
      {"down,9,S,T,Dee,0,300\r", true, {2, 280, 9, 0}, "Dee"},
      {"Pvt,10,S,T,Pat", true, {2, 280, 10, 0}, "Pat"},
      {"Hub,11,S,T,Hugo,0,300", true, {2, 280, 11, 0}, "Hugo"},
      {"Host,512,S,T,Host_Man,0,300", true, {2, 512, 0, 0}, "Host Man"},
      {"Region,24,S,T,Reg,0,300", true, {2, 24, 0, 0}, "Reg"},
      {"Zone,3,S,T,Zed,0,300", true, {3, 3, 0, 0}, "Zed"},
      {"Point,2,S,T,Poe,0,300", true, {2, 280, 5, 2}, "Poe"},
      {",65535,S,T,Max", true, {2, 280, 65535, 0}, "Max"},
      {";S a comment", false, {}, ""},
      {"", false, {}, ""},
      {"\x1a", false, {}, ""},
      {",65536,S,T,Big", false, {}, ""},
      {",-1,S,T,Neg", false, {}, ""},
      {",x7,S,T,Bad", false, {}, ""},
      {",,S,T,Empty", false, {}, ""},
      {",7,S,T", false, {}, ""},
      {"Penalty,7,S,T,Pen", false, {}, ""},
      {"Boss,1:2/3", false, {}, ""},
      {",,,,,,,,,,,,", false, {}, ""},
  };
  for (const Case& c : cases) {
    // Built anew for each case because parsing changes it: after "Zone,3" a shared context would
    // turn the later "Point,2" into a point of 3:3/0 instead of 2:280/5.2.
    NodelistContext context{2, 280, 5, true};
    NodeEntry e;
    EXPECT_EQ(ParseNodelistLine(c.line, context, e), c.entry) << c.line;
    if (!c.entry) continue;
    EXPECT_EQ(e.address, c.address) << c.line;
    EXPECT_EQ(e.sysop, c.sysop) << c.line;
  }
}

TEST(ParseNodelistLineTest, ContextFollowsTheLines) {
  NodelistContext context;
  NodeEntry e;
  EXPECT_FALSE(ParseNodelistLine("Point,1,S,T,Early", context, e)) << "a point needs its node";
  EXPECT_TRUE(ParseNodelistLine("Zone,2,S,T,Z", context, e));
  EXPECT_TRUE(ParseNodelistLine("Host,280,S,T,H", context, e));
  EXPECT_TRUE(ParseNodelistLine(",5,S,T,N", context, e));
  EXPECT_TRUE(ParseNodelistLine("Point,3,S,T,P", context, e));
  EXPECT_EQ(e.address, (NetAddress{2, 280, 5, 3}));
  // False means only that the line yields no entry; the context still moves to 1:2/3, so the next
  // point becomes 1:2/3.4.
  EXPECT_FALSE(ParseNodelistLine("Boss,1:2/3", context, e));
  EXPECT_TRUE(ParseNodelistLine("Point,4,S,T,P", context, e));
  EXPECT_EQ(e.address, (NetAddress{1, 2, 3, 4}));
  // This address has no node part, so the line must not disturb the context: point 5 below still
  // lands under 1:2/3.
  EXPECT_FALSE(ParseNodelistLine("Boss,1:2", context, e));
  EXPECT_FALSE(ParseNodelistLine("Penalty,9,S,T,X", context, e));
  EXPECT_TRUE(ParseNodelistLine("Point,5,S,T,P", context, e));
  EXPECT_EQ(e.address, (NetAddress{1, 2, 3, 5})) << "lines that are not entries leave the context";
}

// A setting names a file, a directory or a name without its extension; of
// the nodelists it finds, the newest by modification time counts, and at
// the same time the last by name. Names match in any case; an extension
// that is not a number is not a nodelist's.
TEST(FindNodelistTest, TheNewestOfTheNamedOnes) {
  TempDir dir;
  struct File {
    const char* name;
    time_t mtime;
  };
  // In the whole directory 002 and 003 tie at 3000 and the name decides for 003; the ZIP is newer
  // but does not count. For POINTS, 010 wins over the higher 011 because time is compared before
  // name.
  const File files[] = {{"NODELIST.001", 1000}, {"NODELIST.002", 3000}, {"nodelist.003", 3000},
                        {"NODELIST.ZIP", 9000}, {"POINTS.010", 2000},   {"POINTS.011", 1000}};
  for (const File& f : files) {
    std::ofstream(dir / f.name) << ",1,S,T,N\r\n";
    // Access time, then modification time. They are set after the temporary stream has closed, as
    // its write would otherwise replace them with the current time.
    const timespec times[2] = {{f.mtime, 0}, {f.mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / f.name).c_str(), times, 0), 0) << f.name;
  }
  struct Case {
    std::string setting, found;
  };
  const Case cases[] = {
      {dir.path(), dir / "nodelist.003"},
      {dir.path() + "/", dir / "nodelist.003"},
      {dir / "nodelist", dir / "nodelist.003"},
      {dir / "POINTS", dir / "POINTS.010"},
      {dir / "NODELIST.001", dir / "NODELIST.001"},
      {dir / "NONE", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindNodelist(c.setting), c.found) << c.setting;
}

}  // namespace
