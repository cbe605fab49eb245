/*
 * Drives the netmail form with queued keys and checks what it writes into the global message
 * header. A run goes through the address fields, then the options, then a yes or no question, so
 * each key list must supply all three stages in that order. Action 99 means accepted; 0 means the
 * user goes on editing, though the values are already stored. Each run must also use up its keys
 * exactly, since a leftover key would reach the next case.
 */
#include "writer/netmail_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "reader/reader_state.h"
#include "msgbase/records.h"
#include "screen/form.h"
#include "screen/services_support.h"

namespace {

TEST(AddressPartValueTest, TextsThatAreNotNumbersCountAsZero) {
  struct Case {
    std::string text;
    uint16_t value;
  };
  // Leading spaces and a plus sign are accepted, but a trailing space or letter makes the whole
  // text 0. Too large a number also gives 0 and does not wrap: 99999999 cut to 16 bits would be
  // 57599.
  const Case cases[] = {
      {"", 0},     {"2", 2},       {"280", 280}, {"0280", 280}, {"  12", 12}, {"+7", 7},     {"-7", 0},
      {"+", 0},    {"   ", 0},     {"1a", 0},    {"12 ", 0},    {"9999", 9999}, {"65535", 65535},
      {"65536", 0}, {"99999999", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressPartValue(c.text), c.value) << "text \"" << c.text << "\"";
}

std::vector<int> Typed(const std::string& s) { return std::vector<int>(s.begin(), s.end()); }

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class NetmailFormTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    saved_ = g_reader.header;
  }
  void TearDown() override {
    // A failed test can leave forms and windows open. They are all released here, down to a count
    // of zero, so that the next test starts from an empty screen state.
    g_reader.header = saved_;
    while (FormDepth() > 0) FormRelease();
    while (OpenWindowCount() > 0) CloseWindow();
    ServicesTest::TearDown();
  }
  MsgHeader saved_;
};

TEST_F(NetmailFormTest, AddressOptionsAndConfirmation) {
  // One Enter for each of the four address parts leaves them all empty.
  const std::vector<int> emptyAddress = {kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter};
  const std::vector<int> fullAddress =
      Join({Typed("2"), {kKeyEnter}, Typed("280"), {kKeyEnter}, Typed("1"), {kKeyEnter}, Typed("5"), {kKeyEnter}});
  struct Case {
    const char* name;
    std::vector<int> keys;
    NetAddress address;
    uint8_t netAttr;
    std::string subject;
    uint8_t action;
  };
  // The digits are switches: in "112" the two 1s cancel and only the 0x01 of key 2 remains, while
  // "123" gives 0x29. Key 5 sets 0x10 and opens the subject for a file name, which needs an Enter
  // of its own before the one that leaves the options. ESC there keeps the bit but empties the
  // subject.
  const Case cases[] = {
      {"all empty, confirmed with Enter", Join({emptyAddress, {kKeyEnter, kKeyEnter}}), {0, 0, 0, 0}, 0x00, "typed",
       99},
      {"address and options 1 2 3", Join({fullAddress, Typed("123"), {kKeyEnter}, Typed("Y")}), {2, 280, 1, 5}, 0x29,
       "typed", 99},
      {"crash switched twice is hold", Join({emptyAddress, Typed("112"), {kKeyEnter}, Typed("y")}), {0, 0, 0, 0}, 0x01,
       "typed", 99},
      {"other keys change nothing", Join({emptyAddress, Typed("a6x0 "), {kKeyEsc, kKeyUp, kKeyEnter}, Typed("Y")}),
       {0, 0, 0, 0}, 0x00, "typed", 99},
      {"file request names the subject", Join({emptyAddress, Typed("5FILES.ZIP"), {kKeyEnter, kKeyEnter}, Typed("Y")}),
       {0, 0, 0, 0}, 0x10, "FILES.ZIP", 99},
      {"file request left with ESC", Join({emptyAddress, Typed("5AB"), {kKeyEsc, kKeyEnter}, Typed("Y")}), {0, 0, 0, 0},
       0x10, "", 99},
      {"answer N goes on", Join({fullAddress, {kKeyEnter}, Typed("xN")}), {2, 280, 1, 5}, 0x00, "typed", 0},
      {"ESC in the address form keeps what was typed", Join({Typed("3"), {kKeyEsc}, {kKeyEnter}, Typed("Y")}),
       {3, 0, 0, 0}, 0x00, "typed", 99},
      {"minus sign gives zero",
       Join({Typed("-7"), {kKeyEnter}, Typed("12"), {kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter}, Typed("Y")}),
       {0, 12, 0, 0}, 0x00, "typed", 99},
  };
  for (const Case& c : cases) {
    ClearMsgHeader(g_reader.header);
    g_reader.header.Subject = "typed";
    g_reader.header.NetAttr = 0xC2;  // bits the form does not own stay as they are
    for (int k : c.keys) StuffKey(static_cast<KeyCode>(k));
    uint8_t action = 0;
    // Compared again after the run, to show that the form closes every window it opened.
    const int windows = OpenWindowCount();
    NetmailForm(action);
    EXPECT_EQ(action, c.action) << c.name;
    EXPECT_EQ(g_reader.header.DestAddress, c.address) << c.name;
    // The starting bits 0xC2 overlap none of the option bits, so options 1, 2 and 3 must give 0xC2
    // + 0x29 = 0xEB.
    EXPECT_EQ(g_reader.header.NetAttr, 0xC2 | c.netAttr) << c.name;
    EXPECT_EQ(g_reader.header.Subject, c.subject) << c.name;
    EXPECT_EQ(OpenWindowCount(), windows) << c.name;
    EXPECT_FALSE(KeyPressed()) << c.name << ": keys left unread";
    while (KeyPressed()) ReadKey();
  }
}

// A whole address typed into the Zone field: the separators move on, the
// parts left out are the folder's own address (3:712/404).
TEST_F(NetmailFormTest, AddressTypedInOneGo) {
  // The configuration and the folder record are global, so both are copied whole and put back
  // after the last case.
  const BbsConfig savedConfig = g_config;
  const FolderRecord savedFolder = g_reader.folderRecord;
  PutAddress(g_config.constant.raw.data() + 192 + 8, NetAddress{3, 712, 404, 0});
  g_reader.folderRecord.aka = 1;
  struct Case {
    std::vector<int> keys;  // the address form's keys
    NetAddress address;
  };
  // A number's meaning depends on the separators: a lone 5 is the node, so 3:712 is filled in
  // before it, while "280/5" lacks only the zone. The count of Enters follows from the field
  // reached: after "2:280/5" node and point remain, after ".1" only the point. F10 finishes from
  // any field and still fills in, but ESC does not. In "2:280:5" the second colon is refused, so
  // the 5 joins the net as 2805.
  const Case cases[] = {
      {Join({Typed("2:280/5"), {kKeyEnter, kKeyEnter}}), {2, 280, 5, 0}},
      {Join({Typed("2:280/5.1"), {kKeyEnter}}), {2, 280, 5, 1}},
      {Join({Typed("280/5"), {kKeyEnter, kKeyEnter}}), {3, 280, 5, 0}},
      {Join({Typed("5"), {kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter}}), {3, 712, 5, 0}},
      {Join({Typed("5.1"), {kKeyEnter}}), {3, 712, 5, 1}},
      {Join({Typed("5"), {kKeyF10}}), {3, 712, 5, 0}},
      {Join({Typed("2:280/5"), {kKeyF10}}), {2, 280, 5, 0}},
      {Join({{kKeyTab}, Typed("280/5"), {kKeyEnter, kKeyEnter}}), {3, 280, 5, 0}},
      // The fields one by one, as always.
      {Join({Typed("2"), {kKeyEnter}, Typed("280"), {kKeyEnter}, Typed("5"), {kKeyEnter, kKeyEnter}}), {2, 280, 5, 0}},
      {Join({Typed("2"), {kKeyEnter}, {kKeyEnter, kKeyEnter, kKeyEnter}}), {3, 712, 2, 0}},
      // A separator where it has no meaning is refused; ESC keeps what is shown.
      {Join({Typed("2:/5"), {kKeyEnter, kKeyEnter}}), {2, 0, 5, 0}},
      {Join({Typed("2:280:5"), {kKeyEnter, kKeyEnter, kKeyEnter}}), {2, 2805, 0, 0}},
      {Join({Typed("5"), {kKeyEsc}}), {5, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ClearMsgHeader(g_reader.header);
    // The added Enter leaves the options unchanged and Y accepts, so the cases list only the
    // address keys.
    for (int k : Join({c.keys, {kKeyEnter}, Typed("Y")})) StuffKey(static_cast<KeyCode>(k));
    uint8_t action = 0;
    NetmailForm(action);
    std::string keys;
    // Control and function keys are shown as their number in angle brackets, to tell failing cases
    // apart.
    for (int k : c.keys) keys += k >= 32 && k < 127 ? std::string(1, static_cast<char>(k)) : "<" + std::to_string(k) + ">";
    EXPECT_EQ(action, 99) << keys;
    EXPECT_EQ(g_reader.header.DestAddress, c.address) << keys;
    EXPECT_FALSE(KeyPressed()) << keys << ": keys left unread";
    while (KeyPressed()) ReadKey();
  }
  g_config = savedConfig;
  g_reader.folderRecord = savedFolder;
}

TEST_F(NetmailFormTest, RunAgainAfterNStartsWithEverythingOff) {
  ClearMsgHeader(g_reader.header);
  // The first run stores zone 2, net 5 and three options, then is answered with N.
  for (int k : Join({Typed("2"), {kKeyEnter}, Typed("5"), {kKeyEnter, kKeyEnter, kKeyEnter}, Typed("123"), {kKeyEnter},
                     Typed("N")}))
    StuffKey(static_cast<KeyCode>(k));
  uint8_t action = 0;
  NetmailForm(action);
  EXPECT_EQ(action, 0);
  EXPECT_EQ(g_reader.header.NetAttr, 0x29);
  // The header is not cleared between the runs, so the zeros expected below must come from the
  // form itself. Four Enters pass the address, the fifth the options.
  for (KeyCode k : {kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, KeyCode{'Y'}}) StuffKey(k);
  NetmailForm(action);
  EXPECT_EQ(action, 99);
  EXPECT_EQ(g_reader.header.NetAttr, 0x00);
  EXPECT_EQ(g_reader.header.DestAddress, (NetAddress{0, 0, 0, 0}));
}

}  // namespace
