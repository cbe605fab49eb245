// Bytes typed or quoted in the editor reach the message base as they are:
// the letter í (A1h in the PC character set) is a letter, not a line end.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class EditorBytes : public ReadingScenario {
 protected:
  // The text of the newest message of folder 1.
  std::string LastText() const {
    const MsgHeader h = Header(1, HeaderCountOf(1));
    const auto bytes = ReadBytes(TextFile(1));
    return std::string(bytes.begin() + h.TextStart, bytes.begin() + h.TextStart + h.TextLength);
  }
  // Reads message n of folder 1, then the keys.
  static std::string AtMessage(int n, const std::string& keys) {
    return ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(n) + "\" <Enter> " + keys;
  }
};

TEST_F(EditorBytes, TypedLetterIsStoredInANewMessage) {
  const int before = HeaderCountOf(1);
  // "Martín Ibáñez": í, á and ñ are A1h, A0h and A4h.
  RunResult r = Run(ChooseFolder(1) +
                    "<Alt-P> <Enter> <Down> \"Bob\" <Down> \"Names\" <Enter> \"Y\" "
                    "\"Mart\" <hex-A1> \"n Ib\" <hex-A0> <hex-A4> \"ez\" <Alt-S>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  const char expected[] = "Mart\xA1n Ib\xA0\xA4" "ez\r";  // with the terminating zero
  EXPECT_EQ(LastText(), std::string(expected, sizeof expected));
}

TEST_F(EditorBytes, QuotedAndEditedLetterIsKept) {
  const int n = AddMessage(1, "Mart\xA1n", kUser, "Hola", "Hola, soy Mart\xA1n.\r");
  struct Case {
    const char* what;
    std::string keys;
  } cases[] = {
      {"reply", AtMessage(n, "<Alt-R> \"n\" <Alt-S>")},
      {"text edit", AtMessage(n, "<Alt-Q> <Esc> <Left> <Down> <Enter> <Alt-S>")},
  };
  for (const Case& c : cases) {
    const int before = HeaderCountOf(1);
    RunResult r = Run(c.keys);
    EXPECT_EQ(r.exitCode, 99) << c.what << r.out;
    ASSERT_EQ(HeaderCountOf(1), before + 1) << c.what;
    const std::string text = LastText();
    EXPECT_NE(text.find("Hola, soy Mart\xA1n.\r"), std::string::npos) << c.what << ": " << text;
    EXPECT_EQ(text.find("Mart\r"), std::string::npos) << c.what << ": " << text;
  }
}

}  // namespace
}  // namespace reading
