#include "msgbase/net_route.h"

#include <gtest/gtest.h>

namespace {

ConstantRecord WithAddresses(std::initializer_list<std::pair<int, NetAddress>> addresses) {
  ConstantRecord c;
  for (const auto& [index, address] : addresses) PutAddress(c.raw.data() + 192 + 8 * index, address);
  return c;
}

TEST(SenderAddressIndexTest, ClosestAddressThenTheFolderOwn) {
  // 1 and 4 share zone 2 and net 280; 39 is the last index the record holds.
  const ConstantRecord c =
      WithAddresses({{1, {2, 280, 1, 0}}, {2, {21, 1, 100, 0}}, {4, {2, 280, 7, 3}}, {39, {46, 1, 9, 0}}});
  struct Case {
    int folder;
    NetAddress dest;
    int expected;
  };
  const Case cases[] = {
      {2, {2, 280, 5, 0}, 1},   // same zone and net: the first of the two
      {4, {2, 280, 5, 0}, 4},   // the folder's own wins a tie
      {2, {2, 5020, 5, 0}, 1},  // same zone only
      {4, {2, 5020, 5, 0}, 4},
      {1, {21, 3, 3, 0}, 2},
      {1, {46, 1, 1, 0}, 39},
      {2, {7, 1, 1, 0}, 2},     // nothing close: the folder's own
      {1, {0, 0, 0, 0}, 1},     // no destination typed
      {3, {3, 1, 1, 0}, 3},     // the folder's own index, even when empty
      {3, {21, 9, 9, 0}, 2},
  };
  for (const Case& k : cases)
    EXPECT_EQ(SenderAddressIndex(c, k.folder, k.dest), k.expected) << k.folder << " to " << AddressText(k.dest);
}

TEST(RoutingLinesTest, IntlBetweenZonesPointLinesForPoints) {
  struct Case {
    NetAddress dest, orig;
    std::string lines;
  };
  const Case cases[] = {
      {{2, 280, 5, 0}, {2, 280, 1, 0}, ""},
      {{0, 0, 0, 0}, {2, 280, 1, 0}, ""},
      {{1, 2, 3, 0}, {2, 280, 1, 0}, "\x01INTL 1:2/3 2:280/1\r"},
      {{1, 2, 3, 4}, {2, 280, 1, 5}, "\x01INTL 1:2/3 2:280/1\r\x01" "FMPT 5\r\x01TOPT 4\r"},
      {{65535, 65535, 65535, 65535}, {65534, 65534, 65534, 65534},
       "\x01INTL 65535:65535/65535 65534:65534/65534\r\x01" "FMPT 65534\r\x01TOPT 65535\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoutingLines(c.dest, c.orig), c.lines) << AddressText(c.dest);
  EXPECT_EQ(RoutingLines(cases[4].dest, cases[4].orig).size(), 66u);  // the most the append's room must hold
}

}  // namespace
