// The lines of the reader's details window.
#include "reader/details_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Control(const std::string& text) {
  // The size is passed separately, so bytes behind a zero byte are handed over too and
  // ControlLines itself has to stop there.
  return ControlLines(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(ControlLines, FoundAsTheReaderHidesThem) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // Some literals are split after a hex escape because a following A or B would be read as part of
  // it. The zero byte case gives its length, 7, so that the second control line really is in the
  // input.
  const Case cases[] = {
      {"kludges before the text", "\x01MSGID: 1:2/3 abc\r\x01PID: X\rHello\r", {"MSGID: 1:2/3 abc", "PID: X"}},
      {"a 01h inside a line runs to its CR", "abc\x01PATH: 1/2\rdef\r", {"PATH: 1/2"}},
      {"only the CR ends a 01h line", std::string("\x01" "A\x8d" "B\rC\r"), {"A\x8d" "B"}},
      {"SEEN-BY only at a line start", "x SEEN-BY: 1/1\rSEEN-BY: 1/2\x8dnext\r", {"SEEN-BY: 1/2"}},
      {"SEEN-BY first in the text", "SEEN-BY: 9/9\r", {"SEEN-BY: 9/9"}},
      {"the zero byte ends the text", std::string("\x01" "A\r\0\x01" "B\r", 7), {"A"}},
      {"a last line without CR", "text\r\x01TZUTC: 0100", {"TZUTC: 0100"}},
      {"none", "just > text\r", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Control(c.text), c.lines);
  }
}

TEST(DetailLines, LongValuesGoOnIndentedAndNothingIsCut) {
  std::string seenBy = "SEEN-BY:";
  // Thirty entries of 8 characters after the 8 of "SEEN-BY:" make 248, enough to need several
  // rows.
  for (int node = 100; node < 130; ++node) seenBy += " 712/" + std::to_string(node);
  const std::string text = "\x01MSGID: x\r" + seenBy + "\r";
  MessageDetails d;
  d.folderNumber = 3;
  d.folderName = "Netmail";
  d.folderKind = 1;
  d.number = 2;
  d.count = 9;
  // 60 + 12 makes 72 characters without a blank, so the value can only be broken inside the run:
  // 58 fit beside the 14-column label and 14 are left, two "a" and all the "b".
  d.header.Subject = std::string(60, 'a') + std::string(12, 'b');
  d.header.NetAttr = 0xFF;
  d.text = reinterpret_cast<const uint8_t*>(text.data());
  d.size = text.size();
  const std::vector<std::string> lines = DetailLines(d);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), kTextWindowWidth) << line;
    // Joining with line ends lets one search cover a value and its continuation row, including the
    // exact place of the break.
    joined += line + "\n";
  }
  EXPECT_NE(joined.find("Folder        3 Netmail, netmail\n"), std::string::npos) << joined;
  // A subject without blanks: 58 characters after its label, the other 14
  // below it.
  EXPECT_NE(joined.find("Subject       " + std::string(58, 'a') + "\n" + std::string(14, ' ') +
                        std::string(2, 'a') + std::string(12, 'b') + "\n"),
            std::string::npos)
      << joined;
  EXPECT_NE(joined.find("Attributes    Kill/sent, File attach, Crash, File request, Receipt\n"
                        "              request (MsgAttr 00h, NetAttr FFh)\n"),
            std::string::npos)
      << joined;
  // The SEEN-BY line, in rows broken at its blanks, the rows after the
  // first indented by two.
  size_t first = 0;
  while (first < lines.size() && lines[first].rfind("SEEN-BY:", 0) != 0) ++first;
  // At least two rows must follow the first, or the loop below would prove little about
  // continuation rows.
  ASSERT_LT(first + 2, lines.size()) << joined;
  std::string rejoined = lines[first];
  // The loop runs to the last line, so it also requires that nothing follows the SEEN-BY rows.
  for (size_t i = first + 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].substr(0, 2), "  ");
    ASSERT_NE(lines[i][2], ' ');
    // Each break took the place of one blank. Dropping the indent and putting that blank back must
    // give the original line, so a lost or doubled character fails the comparison below.
    rejoined += " " + lines[i].substr(2);
  }
  EXPECT_EQ(rejoined, seenBy);
}

}  // namespace
