// Letters beyond ASCII in the text fields: typed on a UTF-8 terminal or
// sent as CP437 bytes by a door's caller, stored as the message base holds
// them (CP437 bytes); what CP437 cannot hold is refused with a beep.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class LettersScenario : public ReadingScenario {
 protected:
  // A new message in folder 1 with the header typed as given (key tokens).
  std::string NewMessage(const std::string& toKeys, const std::string& subjectKeys) {
    return ChooseFolder(1) + "<Alt-P> \"n\" <Down> " + toKeys + " <Down> " + subjectKeys +
           " @snap typed <Enter> \"Y\" \"Text\" <Alt-S> @snap after";
  }
  static std::vector<std::pair<std::string, std::string>> Utf8Keys() { return {{"TOBRIND_CHARSET", "UTF-8"}}; }
};

TEST_F(LettersScenario, HeaderLettersAreStoredAsTheirCp437Bytes) {
  struct Case {
    const char* name;
    std::string toKeys, subjectKeys;
    std::vector<std::pair<std::string, std::string>> env;
  } cases[] = {
      {"typed on a UTF-8 terminal", "\"Jürgen Müller\"", "\"Grüße ñ é ß ┌─┐ ½\"", Utf8Keys()},
      {"sent as CP437 bytes by a door's caller", "\"J\" <Hex-81> \"rgen M\" <Hex-81> \"ller\"",
       "\"Gr\" <Hex-81> <Hex-E1> \"e \" <Hex-A4> \" \" <Hex-82> \" \" <Hex-E1> \" \" <Hex-DA> <Hex-C4> <Hex-BF> "
       "\" \" <Hex-AB>",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = HeaderCountOf(1);
    RunResult r = Run(NewMessage(c.toKeys, c.subjectKeys), c.env);
    EXPECT_EQ(r.exitCode, 99) << r.out;
    // Box corner and line (DAh, C4h) would have been Up-F10 keys before.
    ASSERT_EQ(HeaderCountOf(1), before + 1);
    const MsgHeader h = Header(1, before + 1);
    EXPECT_EQ(h.ToName, "J\x81rgen M\x81ller");
    EXPECT_EQ(h.Subject, "Gr\x81\xE1" "e \xA4 \x82 \xE1 \xDA\xC4\xBF \xAB");
    EXPECT_EQ(Bells("typed"), 0);
    EXPECT_NE(Utf8Row("typed", 3).find("Jürgen Müller"), std::string::npos) << Utf8Row("typed", 3);
  }
}

TEST_F(LettersScenario, LettersCp437CannotHoldAreRefusedWithABeep) {
  const int before = HeaderCountOf(1);
  // Euro sign, Cyrillic Zhe and an emoji: three beeps, nothing stored.
  RunResult r = Run(ChooseFolder(1) + "<Alt-P> \"n\" <Down> \"Ivan\" @snap plain \"€Ж😀x\" @snap refused <Down> "
                        "\"Hi\" <Enter> \"Y\" \"Text\" <Alt-S>",
                    Utf8Keys());
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(Bells("plain"), 0);
  EXPECT_EQ(Bells("refused"), 3);
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(Header(1, before + 1).ToName, "Ivanx");
}

// A field for digits (the reader's message number) keeps its class: a
// letter is refused with a beep.
TEST_F(LettersScenario, NumberFieldsRefuseLetters) {
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> \"I\" @snap ask \"ü\" @snap number", Utf8Keys());
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(Bells("number") - Bells("ask"), 1);
}

}  // namespace
}  // namespace reading
