// The editor inside the program, driven as a user types: prompts that wait
// for keys (the search text) and the question ESC alone asks, which needs
// the editor's look-ahead after ESC to run out (@timeout in the script).
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class EditorSession : public ReadingScenario {
 protected:
  // Alt-P in folder 1: public, To "Bob", Subject "Search", details confirmed.
  static std::string NewMessage() {
    return ChooseFolder(1) + "<Alt-P> <Enter> <Down> \"Bob\" <Down> \"Search\" <Enter> \"Y\" ";
  }
  std::string LastText() const {
    const int n = HeaderCountOf(1);
    const MsgHeader h = Header(1, n);
    const auto bytes = ReadBytes(TextFile(1));
    return std::string(bytes.begin() + h.TextStart, bytes.begin() + h.TextStart + h.TextLength);
  }
};

TEST_F(EditorSession, SearchPromptEscQuestionAndContinue) {
  const int before = HeaderCountOf(1);
  RunResult r = Run(NewMessage() +
                    "\"alpha beta\" <Enter> \"gamma delta\" <Ctrl-Home> "
                    "<Ctrl-Q> \"F\" @snap prompt \"delta\" <Enter> \"X\" "
                    "<Esc> @timeout @snap question \"C\" \"Z\" <Alt-S> @snap saved");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(Row("prompt", 25).rfind("Search for > ", 0), 0u) << Row("prompt", 25);
  EXPECT_NE(Row("question", 25).find("Save, Abort or Continue? (S/A/C)"), std::string::npos) << Row("question", 25);
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(LastText(), std::string("alpha beta\rgamma XZdelta\r\0", 26));
}

TEST_F(EditorSession, EscFollowedByAKeyIsTheEscapeSequenceNotTheQuestion) {
  // Without @timeout the look-ahead after ESC takes the next key: ESC S saves.
  const int before = HeaderCountOf(1);
  RunResult r = Run(NewMessage() + "\"quick\" <Esc> \"S\" @snap saved");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(LastText(), std::string("quick\r\0", 7));
}

TEST_F(EditorSession, WrapPullUpBlockMoveAndSearchWithTheWrapWidthArgument) {
  // Wrap width 30 from the second argument. Deleting "over" at the end of
  // the first line pulls "the" up behind the cursor (two more Backspaces then
  // join it to "jump"); the last line is moved to the top as a block; the
  // search finds "lazy" at the start of a later line.
  const int before = HeaderCountOf(1);
  RunResult r = Run(NewMessage() +
                    "\"The quick brown fox jumps over the lazy dog again and again\" <Enter> <Enter> "
                    "\"Second paragraph words here to wrap as well please\" @snap typed "
                    "<Ctrl-Home> <End> <Backspace> <Backspace> <Backspace> <Backspace> @snap pulled "
                    "<Backspace> <Backspace> "
                    "<Ctrl-End> <Ctrl-K> \"B\" <Ctrl-K> \"K\" <Ctrl-Home> <Ctrl-K> \"V\" "
                    "<Ctrl-Q> \"F\" \"lazy\" <Enter> \"X\" <Alt-S>",
                    {}, {"-N1", "30"});
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(Row("typed", 6).substr(0, 31), "The quick brown fox jumps over ");
  EXPECT_EQ(Row("typed", 7).substr(0, 29), "the lazy dog again and again ");
  EXPECT_EQ(Row("typed", 9).substr(0, 31), "Second paragraph words here to ");
  EXPECT_EQ(Row("typed", 10).substr(0, 20), "wrap as well please ");
  EXPECT_EQ(Row("pulled", 6).substr(0, 30), "The quick brown fox jumps the ");
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  const char expected[] =
      "wrap as well please\rThe quick brown fox jumpthe\rXlazy dog again and again\r\r"
      "Second paragraph words here to\r";
  EXPECT_EQ(LastText(), std::string(expected, sizeof expected));  // with the terminating zero
}

}  // namespace
}  // namespace reading
