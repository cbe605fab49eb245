// The mail scan's highlight bar on the demo BBS: where it starts, how Up,
// Down, PgUp and PgDn move it over the message lines (never a folder line),
// Enter reading the message in its folder from wherever the scan was started,
// and other keys ending the list as they always did.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ScanBarScenario = ReadingScenario;

constexpr int kBar = 0x20;  // black on green, as in the pick lists

std::string Repeat(const std::string& key, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += key + " ";
  return keys;
}

// Rows 3-13 of the demo's list: folder lines on 3, 6, 8, 10, 12; the
// message lines between them.
TEST_F(ScanBarScenario, TheBarMovesOverTheMessageLinesOnly) {
  Run("<Alt-A> @snap start <Down> @snap d1 <Down> @snap d2 <Down> @snap d3 <Up> @snap u1 <PgDn> @snap end "
      "<Down> @snap stays <PgUp> @snap top <Up> @snap still");
  struct Case {
    const char* snap;
    int barRow;
  };
  const Case cases[] = {
      {"start", 4}, {"d1", 5}, {"d2", 7}, {"d3", 9}, {"u1", 7},
      {"end", 13},  // PgDn on the only page: the last message line
      {"stays", 13}, {"top", 4}, {"still", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row(c.snap, y), Row("start", y)) << "row " << y;
    for (int y = 3; y <= 24; ++y) {
      // Away from the bar a row keeps the colours it has without it.
      const std::string& plain = y == 4 ? "end" : "start";
      for (int x = 1; x <= 80; ++x) {
        const int want = y == c.barRow ? kBar : Attr(plain, x, y);
        ASSERT_EQ(Attr(c.snap, x, y), want) << "column " << x << ", row " << y;
      }
    }
  }
  EXPECT_EQ(Attr("start", 1, 5), 0x0F);
  EXPECT_EQ(Attr("start", 2, 5), 0x00);
  EXPECT_EQ(Attr("start", 1, 6), 0x1F);
}

TEST_F(ScanBarScenario, TheBarTurnsThePagesOfALongList) {
  for (int i = 1; i <= 30; ++i) AddMessage(10, "Sender " + std::to_string(i), kUser, "Mail", "Text\r");
  // Page 1: the demo's mail on rows 3-13, Sender 1-11 on rows 14-24;
  // page 2: the Announcements line again, Sender 12-30 on rows 4-22.
  Run("<Alt-A> @snap p1 " + Repeat("<Down>", 16) + "@snap last1 <Down> @snap first2 <Up> @snap back1 " +
      "<PgUp> @snap pgup1 <PgDn> @snap pgdn2 <PgDn> @snap last2 <PgUp> @snap pgup2 <PgUp> @snap first1");
  struct Case {
    const char* snap;
    const char* row14;  // names the page
    int barRow;
  };
  const Case cases[] = {
      {"p1", "3    Sender 1", 4},      {"last1", "3    Sender 1", 24}, {"first2", "24   Sender 2", 4},
      {"back1", "3    Sender 1", 24}, {"pgup1", "3    Sender 1", 4},  {"pgdn2", "24   Sender 2", 4},
      {"last2", "24   Sender 2", 22},            // PgDn on the last page: its last message line
      {"pgup2", "3    Sender 1", 22},  // the message line on the bar's row of the page before
      {"first1", "3    Sender 1", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    const std::string row14 = std::string(c.row14) + std::string(80 - std::string(c.row14).size(), ' ');
    EXPECT_EQ(Row(c.snap, 14).substr(0, 13), row14.substr(0, 13));
    for (int y = 3; y <= 24; ++y) EXPECT_EQ(Attr(c.snap, 1, y) == kBar, y == c.barRow) << "row " << y;
  }
  EXPECT_EQ(At("first2", 1, 3, 26), "    Folder : Announcements");
  EXPECT_EQ(At("first2", 1, 4, 14), "14   Sender 12");
  EXPECT_EQ(At("last2", 1, 22, 14), "32   Sender 30");
}

// Dave Gray's "Modem still for sale", message 7 of Local Chat (folder 1),
// the second line of the list; the scan started from the idle screen, from
// the reader by its key and from the reader's menu. Each route on a fresh
// base: reading a message to the user takes it off the list.
struct Route {
  const char* name;
  int readerFolder;  // 0: from the idle screen
  const char* keys;  // from there to the open list
};

class ScanBarEnter : public ReadingScenario, public ::testing::WithParamInterface<Route> {};

TEST_P(ScanBarEnter, ReadsTheMessageInItsFolder) {
  const Route& route = GetParam();
  const std::string start = route.readerFolder == 0 ? "" : ChooseFolder(route.readerFolder) + "<Alt-B> <Right> ";
  RunResult r = Run(start + route.keys + " <Down> <Enter> @snap read <Right> @snap next <Alt-Q> @snap idle <Alt-X>");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const std::string rows[] = {
      "  Vantorra                        Tobrind V1.00                    Quenlow      ",
      "     From : Dave Gray                   13/11/26 09:45          7/8             ",
      "       To : ann reader                                                          ",
      "  Subject : Modem still for sale                                *** Deleted *** ",
  };
  for (int y = 1; y <= 4; ++y) EXPECT_EQ(Row("read", y), rows[y - 1]) << "row " << y;
  EXPECT_EQ(Row("read", 25).substr(0, 60), " Current Folder : 1 Local Chat" + std::string(30, ' '));
  EXPECT_EQ(Attr("read", 19, 25), 0x4E);
  EXPECT_EQ(Attr("read", 40, 25), 0x41);
  // The reader goes on in that folder; leaving it leaves for the idle
  // screen, with the folder still current.
  EXPECT_EQ(At("next", 65, 2, 4), "8/8 ");
  EXPECT_EQ(At("idle", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
  EXPECT_EQ(At("idle", 2, 25, 29), "Current Folder : 1 Local Chat");
  // As a choice in the folder list: the next session starts there.
  const auto state = ReadBytes(SessionStateFile());
  ASSERT_GE(state.size(), 40u);
  EXPECT_EQ(state[36], 1);
  // Local Chat's last-read record names the message read last.
  const auto lastRead = ReadBytes(LastReadFile());
  ASSERT_GE(lastRead.size(), 2u * 128);
  EXPECT_EQ(lastRead[128], 8);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ScanBarEnter,
    ::testing::Values(Route{"idle", 0, "<Alt-A>"}, Route{"reader_key", 2, "<Alt-A>"},
                      Route{"reader_menu", 3, "<Esc> <Right> <Right> <Down> <Enter>"}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

TEST_F(ScanBarScenario, EnterOnALaterPageReadsThatMessage) {
  for (int i = 1; i <= 30; ++i) AddMessage(10, "Sender " + std::to_string(i), kUser, "Mail", "Text\r");
  Run("<Alt-A> <PgDn> <Down> <Enter> @snap read <Alt-Q>");
  EXPECT_EQ(At("read", 65, 2, 6), "15/32 ");
  EXPECT_EQ(At("read", 19, 25, 16), "10 Announcements");
}

TEST_F(ScanBarScenario, OtherKeysEndTheListWhereverTheBarIs) {
  // ESC, queued, opens the menu; the folder and the message stay.
  Run(ChooseFolder(2) + "<Alt-B> <Right> <Alt-A> <Down> <Down> <Esc> @snap menu <Esc> @snap back");
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  EXPECT_EQ(At("back", 65, 2, 4), "2/2 ");
  EXPECT_EQ(At("back", 19, 25, 13), "2 Sysop Notes");
  // From the idle screen: a letter ends the list and the idle screen
  // ignores it.
  Run("<Alt-A> <Down> \"x\" @snap idle");
  EXPECT_EQ(At("idle", 3, 1, 8), "Vantorra");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
  EXPECT_EQ(At("idle", 19, 25, 12), "None Defined");
}

}  // namespace
}  // namespace reading
