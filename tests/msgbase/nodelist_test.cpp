#include "msgbase/nodelist.h"

#include <gtest/gtest.h>

namespace {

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
  EXPECT_FALSE(ParseNodelistLine("Boss,1:2/3", context, e));
  EXPECT_TRUE(ParseNodelistLine("Point,4,S,T,P", context, e));
  EXPECT_EQ(e.address, (NetAddress{1, 2, 3, 4}));
  EXPECT_FALSE(ParseNodelistLine("Boss,1:2", context, e));
  EXPECT_FALSE(ParseNodelistLine("Penalty,9,S,T,X", context, e));
  EXPECT_TRUE(ParseNodelistLine("Point,5,S,T,P", context, e));
  EXPECT_EQ(e.address, (NetAddress{1, 2, 3, 5})) << "lines that are not entries leave the context";
}

}  // namespace
