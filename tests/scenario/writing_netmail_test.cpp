// Netmail on the demo BBS: the address a netmail leaves from, the lines that
// route it, the address typed in one go, the nodelist lookup and the
// crash/hold row, pinned in the stored bytes and on the screen.
// The demo's addresses: 1 3:712/404@fidonet (the netmail folder's own),
// 2 2:280/1.5@"fido net", 3 1:1/0 without a domain.
#include <cstdio>
#include <fstream>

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

// A small nodelist: a zone with a host, a hub, ordinary, held and down
// nodes, a point list, comments and a line that is not an entry.
const char* const kSampleNodelist =
    ";A Sample nodelist for Friday\r\n"
    ";\r\n"
    "Zone,2,Zone_2_Coordinator,Europe,Ina_Zett,-Unpublished-,300,XA\r\n"
    "Host,280,Net_280_Host,Lowlands,Hans_Vogt,31-1-1,9600,CM\r\n"
    "Hub,100,Hub_Of_The_Net,Delft,Greta_Smits,31-1-2,9600,CM\r\n"
    ",5,Tulip_Field_BBS,Leiden,Bob_Sysop,31-1-3,9600,CM,XA\r\n"
    "Point,1,Bob_At_Home,Leiden,Bobby_Tables,-Unpublished-,300\r\n"
    "Hold,6,Quiet_Corner,Haarlem,Bob_Smith,31-1-4,9600\r\n"
    "Down,7,Gone_Fishing,Gouda,Carla_Bobbink,31-1-5,300\r\n"
    "Bogus,9,Not_An_Entry,Nowhere,Bob_Bogus,0,0\r\n"
    "Zone,3,Zone_3_Coordinator,Australia,Dan_Down_Under,61-1,300,CM\r\n"
    "Host,712,Sydney_Net,Sydney,Sue_Bobrow,61-2,9600,CM\r\n";

class NodelistScenario : public NetmailScenario {
 protected:
  void SetUp() override {
    NetmailScenario::SetUp();
    dir_ = Bbs().parent_path() / "nodelists";
    fs::create_directories(dir_);
    WriteNodelist("NODELIST.123", kSampleNodelist);
  }
  void WriteNodelist(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  RunResult RunWith(const std::string& script, const std::string& setting) {
    return Run(script, {{"TOBRIND_NODELIST", setting}});
  }
  fs::path dir_;
};

TEST_F(NodelistScenario, F2InToListsTheMatchesAndFillsToAndTheAddress) {
  const int before = HeaderCountOf(kNetmail);
  RunResult r = RunWith(ChooseFolder(kNetmail) + "<Alt-P> <Enter> <Down> " + Keys("bob") + "<F2> @snap list " +
                            "<Down> <Down> <Enter> @snap filled <Down> " + Keys("Hi") + "<Enter> @snap address <Enter> " +
                            "<Enter> <Enter> <Enter> " + AfterAddress(),
                        dir_.string());
  EXPECT_EQ(r.exitCode, 99) << r.out;
  // In the order of the name that matched (the point's system name "Bob At
  // Home" first, a surname "Bobbink"); the point under its boss node; Down
  // and Hold marked; the line with an unknown keyword left out.
  const std::string list[] = {
      "Bobby Tables         Bob At Home          Leiden        2:280/5.1           ",
      "Bob Smith            Quiet Corner         Haarlem       2:280/6         Hold",
      "Bob Sysop            Tulip Field BBS      Leiden        2:280/5             ",
      "Carla Bobbink        Gone Fishing         Gouda         2:280/7         Down",
      "Sue Bobrow           Sydney Net           Sydney        3:712/0             ",
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(At("list", 3, 6 + i, 76), list[i]);
  EXPECT_EQ(Attr("list", 3, 6), 0x20) << "the bar on the first entry";
  EXPECT_EQ(Attr("list", 3, 7), 0x1A);
  EXPECT_EQ(Row("list", 11).find("Bob"), std::string::npos) << "five entries";
  EXPECT_EQ(At("filled", 13, 3, 25), "Bob Sysop                ");
  EXPECT_EQ(At("address", 42, 9, 18), "2  : 280 / 5  . 0 ");
  ASSERT_EQ(HeaderCountOf(kNetmail), before + 1);
  const MsgHeader h = Header(kNetmail, before + 1);
  EXPECT_EQ(h.ToName, "Bob Sysop");
  EXPECT_EQ(h.DestAddress, (NetAddress{2, 280, 5, 0}));
  EXPECT_EQ(h.OrigAddress, (NetAddress{2, 280, 1, 5}));
}

TEST_F(NodelistScenario, NoNodelistOrNoMatchSaysSo) {
  struct Case {
    std::string setting, typed, box;
  };
  const Case cases[] = {
      {"", "bob", " No nodelist is set (TOBRIND_NODELIST) - Press any key to continue "},
      {"DIR", "zzz", " No nodelist entry matches - Press any key to continue "},
      {"DIR/NOPE.001", "bob", " The nodelist cannot be read - Press any key to continue "},
  };
  for (const Case& c : cases) {
    std::string setting = c.setting;
    if (setting.rfind("DIR", 0) == 0) setting = dir_.string() + setting.substr(3);
    RunWith(ChooseFolder(kNetmail) + "<Alt-P> <Enter> <Down> " + Keys(c.typed) + "<F2> @snap box <Space> @snap after " +
                "<Esc> <Alt-X>",
            setting);
    const std::string row = Row("box", 10);
    EXPECT_NE(row.find(c.box), std::string::npos) << row;
    EXPECT_EQ(At("after", 13, 3, 25), c.typed + std::string(25 - c.typed.size(), ' ')) << c.box;
  }
}

// The index is built on the first lookup, kept beside the session file in
// the system directory, and built again when the nodelist changes.
TEST_F(NodelistScenario, IndexIsRebuiltWhenTheNodelistChanges) {
  const std::string script = ChooseFolder(kNetmail) + "<Alt-P> <Enter> <Down> " + Keys("kees") + "<F2> @snap list " +
                             "<Esc> <Space> <Esc> <Alt-X>";
  const fs::path index = Bbs() / "QXNODES.Idx";
  RunWith(script, (dir_ / "NODELIST.123").string());
  EXPECT_NE(Row("list", 10).find(" No nodelist entry matches "), std::string::npos) << Row("list", 10);
  ASSERT_TRUE(fs::exists(index));
  EXPECT_EQ(fs::status(index).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  WriteNodelist("NODELIST.123", std::string(kSampleNodelist) + ",8,Windmill_BBS,Zaandam,Kees_Molen,31-1-6,9600\r\n");
  RunWith(script, (dir_ / "NODELIST.123").string());
  EXPECT_EQ(At("list", 3, 6, 40), "Kees Molen           Windmill BBS       ") << Row("list", 6);
}

}  // namespace
}  // namespace reading
