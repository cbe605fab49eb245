// Messages in other character sets: a CHRS (or CHARSET) control line names
// the set; the reader shows the message in its own letters (CP437 glyphs
// where CP437 has them, the letter itself in a cell otherwise, '?' where a
// cell cannot hold it), and a reply quotes it in CP437 with '?' for the
// letters CP437 lacks. Messages without such a line are CP437 as ever.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class MessageCharsetScenario : public ReadingScenario {
 protected:
  static std::string Read(int n) { return ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(n) + "\" <Enter> "; }
  // The first row of the snapshot that holds the text, as UTF-8.
  std::string RowWith(const std::string& snap, const std::string& text) const {
    for (int y = 1; y <= 25; ++y) {
      const std::string row = Utf8Row(snap, y);
      if (row.find(text) != std::string::npos) return row;
    }
    return "<no row holds " + text + ">";
  }
};

// "Privet" in CP866, then a CP866 double frame (CP437's own codes there).
const std::string kCp866Privet = "\x8F\xE0\xA8\xA2\xA5\xE2 \xAC\xA8\xE0 \xC9\xCD\xBB";

TEST_F(MessageCharsetScenario, MessagesAreShownInTheirOwnLetters) {
  struct Case {
    const char* name;
    std::string text;
    std::string shown;  // the row as the cells show it (UTF-8)
  } cases[] = {
      {"UTF-8", "\x01" "CHRS: UTF-8 4\rText: Привет, Jürgen! Ελλάδα €5 中文 a\xFF" "b\r",
       "Text: Привет, Jürgen! Ελλάδα €5 ?? a?b"},  // wide CJK letters and a bad byte: stand-ins
      {"CP866", "\x01" "CHRS: CP866 2\rText: " + kCp866Privet + "\r", "Text: Привет мир ╔═╗"},
      {"CHARSET, Latin-1", "\x01" "CHARSET: LATIN-1\rText: Gr\xFC\xDF" "e aus K\xF6ln \xA4\r", "Text: Grüße aus Köln ¤"},
      {"KOI8-R", "\x01" "CHRS: KOI8-R 2\rText: \xF0\xD2\xC9\xD7\xC5\xD4\r", "Text: Привет"},
      {"CP1251", "\x01" "CHRS: CP1251 2\rText: \xCF\xF0\xE8\xE2\xE5\xF2\r", "Text: Привет"},
      {"IBMPC is CP437", "\x01" "CHRS: IBMPC 2\rText: \x81\xE1\r", "Text: üß"},
      {"an unknown name is CP437", "\x01" "CHRS: MARTIAN 2\rText: \x8F\xE0\r", "Text: Åα"},
      {"no CHRS line", "Text: " + kCp866Privet + "\r", "Text: Åα¿óÑΓ ¼¿α ╔═╗"},
  };
  std::string script;
  int k = 0;
  for (const Case& c : cases) {
    const int n = AddMessage(1, "Writer", "All", c.name, c.text);
    script += Read(n) + "@snap case" + std::to_string(++k) + " <Alt-Q> ";
  }
  RunResult r = Run(script);
  EXPECT_EQ(r.exitCode, 99) << r.out;
  k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string row = RowWith("case" + std::to_string(++k), "Text: ");
    EXPECT_EQ(row.substr(0, c.shown.size()), c.shown) << row;
  }
}

TEST_F(MessageCharsetScenario, AReplyQuotesInCp437WithStandIns) {
  const int n = AddMessage(1, "Ivan", "All", "Privet", "\x01" "CHRS: CP866 2\r" + kCp866Privet + " caf\x82\r");
  const int before = HeaderCountOf(1);
  RunResult r = Run(Read(n) + "<Alt-R> \"n\" @snap editor <Alt-S>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  // Cyrillic has no CP437 letters; the frame and the e acute (82h in CP866
  // is Cyrillic Ve, so "caf" + Ve) keep theirs.
  const std::string text = StoredText(1, before + 1);
  EXPECT_NE(text.find("  >> ?????? ??? \xC9\xCD\xBB caf?\r"), std::string::npos) << text;
  EXPECT_EQ(text.find("CHRS"), std::string::npos) << text;
}

}  // namespace
}  // namespace reading
