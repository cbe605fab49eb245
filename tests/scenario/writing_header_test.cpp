// Header edit from the Edit menu on the demo BBS: the record written back,
// ESC, the boxes, and the menu coming back.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using HeaderScenario = ReadingScenario;

const std::string kMenuHeader = "<Esc> <Left> <Enter> ";

std::string Keys(const std::string& name, int times) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += name + " ";
  return keys;
}

std::vector<uint8_t> WithHeader(std::vector<uint8_t> file, int n, const MsgHeader& h) {
  EncodeMsgHeader(h, &file[static_cast<size_t>(n - 1) * kMsgHeaderSize]);
  return file;
}

TEST_F(HeaderScenario, SaveWritesTitleCaseNamesAndNothingElse) {
  const auto before = ReadBytes(HeaderFile(1));
  // Message 1: From "Sysop", To "All"; the cursor starts at the end of a field.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Alt-Q> " + kMenuHeader + Keys("<Backspace>", 5) +
                    "\"JOHN SMITH\" <Down> " + Keys("<Backspace>", 3) + "\"mary-ann o'neil\" <Down> \" - 1st floor\" " +
                    "<F10> @snap menu <Esc> @snap idle");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  MsgHeader expected = Header(1, 1);
  EXPECT_EQ(expected.FromName, "John Smith");
  EXPECT_EQ(expected.ToName, "Mary-ann O'neil");
  EXPECT_EQ(expected.Subject, "Welcome to the demo board - 1st floor");
  // Every other byte of the folder's header file is as it was.
  MsgHeader original = DecodeMsgHeader(before.data());
  original.FromName = expected.FromName;
  original.ToName = expected.ToName;
  original.Subject = expected.Subject;
  EXPECT_EQ(ReadBytes(HeaderFile(1)), WithHeader(before, 1, original));
  // The menu opens again; the header box shows the new values.
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  EXPECT_EQ(At("idle", 13, 2, 10), "John Smith");
  EXPECT_EQ(At("idle", 13, 3, 15), "Mary-ann O'neil");
  EXPECT_EQ(At("idle", 13, 4, 37), "Welcome to the demo board - 1st floor");
  EXPECT_EQ(Attr("idle", 13, 2), 0x1B);
}

TEST_F(HeaderScenario, FormShowsTheHintAndEscWritesNothing) {
  const auto before = ReadBytes(HeaderFile(1));
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-Q> " + kMenuHeader + "@snap form \"changed\" <Down> " +
                    "\"too\" <Esc> @snap menu <Esc> @snap idle");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("form", 27, 7, 26), "F10 to save   ESC to abort");
  EXPECT_EQ(At("form", 13, 2, 9), "Bob Smith");
  EXPECT_EQ(At("form", 13, 4, 29), "Re: Welcome to the demo board");
  EXPECT_EQ(ReadBytes(HeaderFile(1)), before);
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  EXPECT_EQ(At("idle", 55, 2, 9), "Message #");
  EXPECT_EQ(At("idle", 3, 2, 9), "   From :");
}

TEST_F(HeaderScenario, NoMessageBoxThenTheMenu) {
  const auto before1 = ReadBytes(HeaderFile(1));
  const auto before2 = ReadBytes(HeaderFile(2));
  // No folder yet; then message 8 of Local Chat is current in Sysop Notes,
  // which has two messages.
  RunResult r = Run(kMenuHeader + "@snap nofolder <Space> @snap menu <Esc> " + ChooseFolder(1) +
                    "<Alt-B> <Left> <Alt-Q> " + ChooseFolder(2) + kMenuHeader + "@snap beyond <Space> <Esc>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  const std::string box = " You must select a message first - Press any key to continue ";
  EXPECT_EQ(At("nofolder", 12, 10, 61), box);
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  EXPECT_EQ(At("beyond", 12, 10, 61), box);
  EXPECT_EQ(ReadBytes(HeaderFile(1)), before1);
  EXPECT_EQ(ReadBytes(HeaderFile(2)), before2);
}

TEST_F(HeaderScenario, DeletedMessageCanBeEdited) {
  // Message 6 of Local Chat is flagged deleted; the flag stays.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"6\" <Enter> <Alt-Q> " + kMenuHeader + "<Down> <Down> \"!\" <F10> <Esc>");
  const MsgHeader h = Header(1, 6);
  EXPECT_EQ(h.Subject, "FOR SALE: 2400 baud modem!");
  EXPECT_TRUE(TestBit(kAttrDeleted, h.MsgAttr));
}

TEST_F(HeaderScenario, LongNamesTheUserDidNotTouchStayWhole) {
  const std::string longFrom = "Bartholomew Fitzgerald-Smythe";  // longer than the 25-column field
  const int n = AddMessage(10, longFrom, "ann reader", "Subj", "Text\r");
  Run(ChooseFolder(10) + "<Alt-B> \"I\" \"" + std::to_string(n) + "\" <Enter> <Alt-Q> " + kMenuHeader +
      "<Down> <Down> \"X\" <F10> <Esc>");
  const MsgHeader h = Header(10, n);
  EXPECT_EQ(h.FromName, "Bartholomew Fitzgerald-smythe");
  EXPECT_EQ(h.ToName, "Ann Reader");
  EXPECT_EQ(h.Subject, "SubjX");
}

}  // namespace
}  // namespace reading
