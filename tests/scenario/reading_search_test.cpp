// Search on the demo BBS: one folder and all folders, the case of ASCII and
// CP437 letters, Enter into the reader, N for the next match, no match, and
// ESC while a large folder is searched.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using SearchScenario = ReadingScenario;

constexpr int kBar = 0x20;

std::string Pad(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}
// A list row as the screen shows it inside the frame (78 columns).
std::string ListRow(int n, const std::string& from, const std::string& to, const std::string& subject, int folder) {
  return Pad(std::to_string(n), 4) + Pad(from, 20) + Pad(to, 17) + Pad(subject, 30) + "  " +
         Pad(std::to_string(folder), 5);
}

// Alt-E, the text, then C (this folder) or A (all folders).
std::string Search(const std::string& typed, char scope) {
  return "<Alt-E> " + typed + " <Enter> \"" + std::string(1, scope) + "\" ";
}

class SearchWithAMatchInTwoFolders : public SearchScenario {
 protected:
  void SetUp() override {
    SearchScenario::SetUp();
    AddMessage(3, "Zoe Keeper", "All", "QUOKKA sighted", "Seen on the island.\r");
    AddMessage(10, "Ann Reader", "Bob Smith", "Holiday", "We saw a Quokka\rat the zoo.\r");
    AddMessage(10, "Bob Smith", "Ann Reader", "Re: Holiday", "No quokkas here.\r");
    AddMessage(10, "Carol Jones", "All", "Weather", "Rain all week.\r");
  }
};

TEST_F(SearchWithAMatchInTwoFolders, OneFolderAndAllFolders) {
  RunResult r = Run(ChooseFolder(10) + Search("\"quokka\"", 'C') + "@snap here <Esc> " + Search("\"quokka\"", 'A') +
                    "@snap all <Esc> @snap idle");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("here", 1, 1, 10), "  Vantorra");
  EXPECT_EQ(Row("here", 3).substr(1, 78), "3   Ann Reader          Bob Smith        Holiday                         10   ");
  EXPECT_EQ(Row("here", 4).substr(1, 78), "4   Bob Smith           Ann Reader       Re: Holiday                     10   ");
  EXPECT_EQ(Row("here", 5), "?" + std::string(78, '?') + "?");  // the frame's bottom: two matches
  EXPECT_EQ(Attr("here", 2, 3), kBar);
  EXPECT_EQ(Attr("here", 2, 4), 0x1A);

  const int n3 = HeaderCountOf(3);
  EXPECT_EQ(Row("all", 3).substr(1, 78), ListRow(n3, "Zoe Keeper", "All", "QUOKKA sighted", 3));
  EXPECT_EQ(Row("all", 4).substr(1, 78), ListRow(3, "Ann Reader", "Bob Smith", "Holiday", 10));
  EXPECT_EQ(Row("all", 5).substr(1, 78), ListRow(4, "Bob Smith", "Ann Reader", "Re: Holiday", 10));
  EXPECT_EQ(Row("all", 6), "?" + std::string(78, '?') + "?");
  EXPECT_EQ(At("idle", 2, 25, 16), "Current Folder :");
}

// One run, one search a case: what is typed against what is stored.
TEST_F(SearchScenario, CaseOfAsciiAndCp437Letters) {
  struct Case {
    const char* typed;  // key tokens
    std::string stored;
    bool found;
  } cases[] = {
      {"\"zebra\"", "A ZEBRA crossing", true},
      {"\"GiRaFfE\"", "a giraffe", true},
      {"<Hex-82> \"t\" <Hex-82>", "L'\x90T\x90 dernier", true},  // e acute typed small, stored capital
      {"<Hex-9A> \"ber\"", "\x81" "ber alles", true},            // U diaeresis typed capital
      {"\"ma\" <Hex-A4> \"ana\"", "MA\xA5" "ANA", true},          // n tilde
      {"\"caf\" <Hex-82>", "CAFE", false},                       // an accent is not its base letter
  };
  std::string script = ChooseFolder(10);
  int k = 0;
  for (const Case& c : cases) {
    ++k;
    AddMessage(10, "Writer " + std::to_string(k), "All", "Case " + std::to_string(k), c.stored + "\r");
    script += Search(c.typed, 'C') + "@snap case" + std::to_string(k) + " <Esc> ";
  }
  RunResult r = Run(script);
  EXPECT_EQ(r.exitCode, 99);
  for (int i = 1; i <= k; ++i) {
    const Case& c = cases[i - 1];
    SCOPED_TRACE(c.typed);
    const std::string snap = "case" + std::to_string(i);
    if (c.found) {
      EXPECT_EQ(At(snap, 2, 3, 24), Pad(std::to_string(2 + i), 4) + Pad("Writer " + std::to_string(i), 20));
      EXPECT_EQ(Row(snap, 4), "?" + std::string(78, '?') + "?");
    } else {
      EXPECT_EQ(At(snap, 17, 10, 58), " No message contains the text - Press any key to continue ");
    }
  }
}

// A text ends at its first zero, as the reader shows it: a word stored
// after it is not found, one ending right at it is.
TEST_F(SearchScenario, TheTextEndsAtItsFirstZero) {
  AddMessage(10, "Zoe Keeper", "All", "Seen", std::string("Seen here.\r\0a wombat\r", 21));
  AddMessage(10, "Zoe Keeper", "All", "Heard", std::string("a numbat\0", 9));
  RunResult r = Run(ChooseFolder(10) + Search("\"wombat\"", 'C') + "@snap after <Esc> " + Search("\"numbat\"", 'C') +
                    "@snap before <Esc>");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("after", 17, 10, 58), " No message contains the text - Press any key to continue ");
  EXPECT_EQ(At("before", 2, 3, 24), Pad("4", 4) + Pad("Zoe Keeper", 20));
  EXPECT_EQ(Row("before", 4), "?" + std::string(78, '?') + "?");
}

// Enter opens the reader at the match, its folder current; N goes on to
// the next match, into another folder, and says when there is none left.
TEST_F(SearchWithAMatchInTwoFolders, EnterReadsTheMatchAndNGoesOn) {
  RunResult r = Run(Search("\"quokka\"", 'A') + "<Enter> @snap first \"N\" @snap second \"N\" @snap third \"N\" @snap none");
  EXPECT_EQ(r.exitCode, 99);
  const int n3 = HeaderCountOf(3);
  EXPECT_EQ(At("first", 13, 4, 14), "QUOKKA sighted");
  EXPECT_EQ(At("first", 65, 2, 6), Pad(std::to_string(n3) + "/" + std::to_string(n3), 6));
  EXPECT_NE(Row("first", 25).find("Current Folder : 3 "), std::string::npos) << Row("first", 25);
  EXPECT_EQ(At("second", 13, 4, 7), "Holiday");
  EXPECT_NE(Row("second", 25).find("Current Folder : 10 "), std::string::npos) << Row("second", 25);
  EXPECT_EQ(At("third", 13, 4, 11), "Re: Holiday");
  EXPECT_EQ(At("third", 65, 2, 4), "4/5 ");
  EXPECT_EQ(At("none", 19, 10, 45), " No more matches - Press any key to continue ");
  EXPECT_EQ(At("none", 13, 4, 11), "Re: Holiday");
  // The last message read is the folder's current one.
  const auto bytes = ReadBytes(LastReadFile());
  ASSERT_GE(bytes.size(), 128u * 11);
  EXPECT_EQ(bytes[128 * 10], 4);  // folder n is record n
}

TEST_F(SearchWithAMatchInTwoFolders, NoMatchAndNoSearch) {
  RunResult r = Run(ChooseFolder(10) + Search("\"wombat\"", 'C') + "@snap nomatch <Space> <Alt-B> \"N\" @snap nosearch");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("nomatch", 17, 10, 58), " No message contains the text - Press any key to continue ");
  EXPECT_EQ(At("nosearch", 19, 10, 45), " No more matches - Press any key to continue ");
}

// ESC while a folder of more than a thousand messages is searched: the
// window says how far it got, and the matches found until then are listed.
TEST_F(SearchScenario, EscStopsTheSearchAndListsWhatItFound) {
  for (int i = 1; i <= 1100; ++i) AddMessage(10, "Poster " + std::to_string(i), "All", "Note", "A needle in it\r");
  const int count = HeaderCountOf(10);
  RunResult r = Run(ChooseFolder(10) + Search("\"needle\"", 'C') + "@snap progress <Esc> <End> @snap list");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("progress", 29, 12, 24), Pad("Searching folder 10: " + std::to_string(1024 * 100 / count) + "%", 24));
  // The demo's own messages come first in the file and hold no needle: the
  // first 1024 texts searched end with message 1024.
  EXPECT_EQ(At("list", 2, 22, 24), "1024Poster 1022         ");
}

}  // namespace
}  // namespace reading
