// How the header form's texts become the stored header fields.
#include <gtest/gtest.h>

#include <string>

#include "writer/header_edit.h"

namespace {

MsgHeader Header(const std::string& from, const std::string& to, const std::string& subject) {
  MsgHeader h;
  h.FromName = from;
  h.ToName = to;
  h.Subject = subject;
  h.MsgAttr = 0x41;
  h.TextStart = 1234;
  h.TextLength = 99;
  h.PostDate = 0x5D800000;
  return h;
}

TEST(HeaderEditApply, NamesInTitleCaseSubjectAsTyped) {
  struct Case {
    HeaderFormTexts edited;
    std::string from, to, subject;
  };
  // A letter after a space or a digit becomes a capital, hence "1St Floor", but one after a hyphen
  // or an apostrophe does not. Runs of spaces and trailing spaces are kept.
  const Case cases[] = {
      {{"JOHN SMITH", "mary-ann o'neil", "LUNCH at 1st floor?"}, "John Smith", "Mary-ann O'neil",
       "LUNCH at 1st floor?"},
      {{"1st floor", "ann   reader ", "  spaced  "}, "1St Floor", "Ann   Reader ", "  spaced  "},
      {{"Sysop", "All", "Welcome"}, "Sysop", "All", "Welcome"},
  };
  for (const auto& c : cases) {
    MsgHeader h = Header("Sysop", "All", "Welcome");
    // The second argument holds the texts the form started with, the third what the user left in
    // it.
    ApplyHeaderEdit(h, {"Sysop", "All", "Welcome"}, c.edited);
    EXPECT_EQ(h.FromName, c.from) << c.edited.from;
    EXPECT_EQ(h.ToName, c.to) << c.edited.to;
    EXPECT_EQ(h.Subject, c.subject) << c.edited.subject;
  }
}

TEST(HeaderEditApply, OtherFieldsStay) {
  MsgHeader h = Header("Sysop", "All", "Welcome");
  const MsgHeader before = h;
  // All three texts change here, so every field is rewritten while the attributes, text position
  // and date must stay.
  ApplyHeaderEdit(h, {"Sysop", "All", "Welcome"}, {"bob", "carol", "new"});
  EXPECT_EQ(h.MsgAttr, before.MsgAttr);
  EXPECT_EQ(h.TextStart, before.TextStart);
  EXPECT_EQ(h.TextLength, before.TextLength);
  EXPECT_EQ(h.PostDate, before.PostDate);
}

TEST(HeaderEditApply, LongValuesUntouchedStayWholeEditedAreCutToTheField) {
  const std::string longName = "Bartholomew Fitzgerald-Smythe";  // 29
  const std::string longSubject(72, 's');
  MsgHeader h = Header(longName, longName, longSubject);
  // The form starts from the whole values; only the sender is changed.
  const HeaderFormTexts started{longName, longName, longSubject};
  HeaderFormTexts edited = started;
  // The added X makes the name 30 characters, and the edited sender is cut to 25, ending in "-s".
  // The untouched recipient keeps all 29 characters, though its case is still adjusted, and the
  // 72-character subject stays whole.
  edited.from = "X" + longName;
  ApplyHeaderEdit(h, started, edited);
  EXPECT_EQ(h.FromName, "Xbartholomew Fitzgerald-s");
  EXPECT_EQ(h.ToName, "Bartholomew Fitzgerald-smythe");
  EXPECT_EQ(h.Subject, longSubject);
}

}  // namespace
