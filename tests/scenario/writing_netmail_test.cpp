// Netmail on the demo BBS: the address a netmail leaves from, the lines that
// route it, the address typed in one go, the nodelist lookup and the
// crash/hold row, pinned in the stored bytes and on the screen.
// The demo's addresses: 1 3:712/404@fidonet (the netmail folder's own),
// 2 2:280/1.5@"fido net", 3 1:1/0 without a domain.
#include <cstdio>

#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

constexpr int kNetmail = 3;

class NetmailScenario : public ReadingScenario {
 protected:
  static std::string Keys(const std::string& text) { return "\"" + text + "\" "; }
  // Alt-P in the netmail folder up to the address form: public, To and
  // Subject typed, Enter leaves the Subject field.
  static std::string ToAddressForm(const std::string& to = "Bob") {
    return ChooseFolder(kNetmail) + "<Alt-P> <Enter> <Down> " + Keys(to) + "<Down> " + Keys("Subject") + "<Enter> ";
  }
  // After the address form: no options, confirmed, a one-line text saved.
  static std::string AfterAddress() { return "<Enter> " + Keys("Y") + Keys("Text") + "<Alt-S>"; }
  static std::string Serial() {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", kFakeTimePacked * 4u);
    return hex;
  }
};

TEST_F(NetmailScenario, EachZoneGetsItsClosestAddressAndItsLines) {
  struct Case {
    std::string typed;  // zone, net, node, point, each left with Enter
    NetAddress dest, orig;
    std::string lines;
  };
  const std::string serial = Serial() + "\r";
  const Case cases[] = {
      {"3 712 1 ", {3, 712, 1, 0}, {3, 712, 404, 0}, "\x01MSGID: 3:712/404@fidonet " + serial},
      {"3 100 7 2", {3, 100, 7, 2}, {3, 712, 404, 0}, "\x01MSGID: 3:712/404@fidonet " + serial + "\x01TOPT 2\r"},
      {"2 280 5 ", {2, 280, 5, 0}, {2, 280, 1, 5},
       "\x01MSGID: \"2:280/1.5@fido net\" " + serial + "\x01" "FMPT 5\r"},
      {"1 1 2 ", {1, 1, 2, 0}, {1, 1, 0, 0}, "\x01MSGID: 1:1/0 " + serial},
      {"4 920 1 ", {4, 920, 1, 0}, {3, 712, 404, 0},
       "\x01MSGID: 3:712/404@fidonet " + serial + "\x01INTL 4:920/1 3:712/404\r"},
  };
  for (const Case& c : cases) {
    std::string address;
    size_t start = 0;
    for (int part = 0; part < 4; ++part) {
      const size_t blank = c.typed.find(' ', start);
      const std::string digits = c.typed.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
      address += (digits.empty() ? "" : Keys(digits)) + "<Enter> ";
      start = blank == std::string::npos ? c.typed.size() : blank + 1;
    }
    const int before = HeaderCountOf(kNetmail);
    Run(ToAddressForm() + address + AfterAddress());
    ASSERT_EQ(HeaderCountOf(kNetmail), before + 1) << c.typed;
    const MsgHeader h = Header(kNetmail, before + 1);
    EXPECT_EQ(h.DestAddress, c.dest) << c.typed;
    EXPECT_EQ(h.OrigAddress, c.orig) << c.typed;
    EXPECT_EQ(StoredText(kNetmail, before + 1), c.lines + "Text\r" + std::string(1, '\0')) << c.typed;
  }
}

// The address typed in one go in the Zone field; the row shows the four
// fields as they are used once the form has ended.
TEST_F(NetmailScenario, EveryAddressFormTyped) {
  struct Case {
    std::string keys;
    std::string row;  // row 9 from column 42, after the address form
    NetAddress dest, orig;
  };
  const Case cases[] = {
      {Keys("2:280/5") + "<Enter> <Enter> ", "2  : 280 / 5  .   ", {2, 280, 5, 0}, {2, 280, 1, 5}},
      {Keys("2:280/5.1") + "<Enter> ", "2  : 280 / 5  . 1 ", {2, 280, 5, 1}, {2, 280, 1, 5}},
      {Keys("280/5") + "<Enter> <Enter> ", "3  : 280 / 5  .   ", {3, 280, 5, 0}, {3, 712, 404, 0}},
      {Keys("5") + "<Enter> <Enter> <Enter> <Enter> ", "3  : 712 / 5  .   ", {3, 712, 5, 0}, {3, 712, 404, 0}},
      {Keys("1:1/2") + "<Enter> <Enter> ", "1  : 1   / 2  .   ", {1, 1, 2, 0}, {1, 1, 0, 0}},
      {Keys("2") + "<Enter> " + Keys("280") + "<Enter> " + Keys("5") + "<Enter> <Enter> ", "2  : 280 / 5  .   ",
       {2, 280, 5, 0}, {2, 280, 1, 5}},
  };
  for (const Case& c : cases) {
    const int before = HeaderCountOf(kNetmail);
    Run(ToAddressForm() + c.keys + "@snap typed " + AfterAddress());
    EXPECT_EQ(At("typed", 42, 9, 18), c.row) << c.keys;
    ASSERT_EQ(HeaderCountOf(kNetmail), before + 1) << c.keys;
    const MsgHeader h = Header(kNetmail, before + 1);
    EXPECT_EQ(h.DestAddress, c.dest) << c.keys;
    EXPECT_EQ(h.OrigAddress, c.orig) << c.keys;
  }
}

// The stored format has one bit for both: Crash set is crash, clear is
// hold, and the row shows exactly that.
TEST_F(NetmailScenario, CrashHoldRowShowsTheStoredBit) {
  struct Case {
    std::string options;
    std::string row;
    uint8_t netAttr;
  };
  const Case cases[] = {{"", "Hold ", 0x00}, {Keys("1"), "Crash", 0x08}, {Keys("11"), "Hold ", 0x00}};
  for (const Case& c : cases) {
    const int before = HeaderCountOf(kNetmail);
    Run(ToAddressForm() + "<Enter> <Enter> <Enter> <Enter> " + c.options + "@snap options " + AfterAddress());
    EXPECT_EQ(At("options", 21, 10, 26), "1 Crash/Hold      :  " + c.row) << c.options;
    ASSERT_EQ(HeaderCountOf(kNetmail), before + 1) << c.options;
    EXPECT_EQ(Header(kNetmail, before + 1).NetAttr, c.netAttr) << c.options;
  }
}

}  // namespace
}  // namespace reading
