// Forward to another folder, from the reader and from the menu, on the demo BBS.
#include <algorithm>

#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

using ForwardScenario = ReadingScenario;

const std::string kMenuForward = "<Esc> <Right> <Right> <Right> <Enter> ";
// Each expectation appends the source folder's name and "\r\r", so the heading is checked together
// with the blank line that parts it from the text.
const std::string kHead = "* Message Forwarded By Ann Reader\r* From area : ";

// Cuts one message out of the whole text file by the header's start and length. A length of zero
// or less, or a range running past the end, gives a marker string, so a wrong header fails the
// comparison with a readable value.
std::string Text(const std::vector<uint8_t>& bytes, const MsgHeader& h) {
  const size_t start = static_cast<size_t>(h.TextStart);
  if (h.TextLength <= 0 || bytes.size() < start + static_cast<size_t>(h.TextLength)) return "<out of file>";
  return std::string(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start) + h.TextLength);
}

TEST_F(ForwardScenario, CopyGoesToThePickedFolderAndTheSourceStaysCurrent) {
  // Read before the run. Message 2 is linked both ways, so the zero links expected in the copy
  // show that they were not carried over.
  const auto source = Header(1, 2);  // answers 1, answered by 3
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-O> @snap list " + Pick(Position(10)) +
                    " @snap back <Alt-Q> @snap idle <Alt-B> @snap read");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  bool listed = false;
  // The folder's row in the list is not pinned; finding it on one of the 25 screen rows is enough.
  for (int y = 1; y <= 25; ++y) listed = listed || Row("list", y).find("10 Announcements") != std::string::npos;
  EXPECT_TRUE(listed);
  // The arguments are snapshot, column, row and width: "Bob Smith" takes nine columns from column
  // 13 of row 2.
  EXPECT_EQ(At("back", 13, 2, 9), "Bob Smith");
  EXPECT_EQ(At("idle", 19, 25, 12), "1 Local Chat");
  EXPECT_EQ(At("read", 13, 2, 9), "Bob Smith");

  ASSERT_EQ(HeaderCountOf(10), 3);
  const MsgHeader h = Header(10, 3);
  EXPECT_EQ(h.FromName, source.FromName);
  EXPECT_EQ(h.ToName, source.ToName);
  EXPECT_EQ(h.Subject, source.Subject);
  EXPECT_EQ(h.ReplyTo, 0);
  EXPECT_EQ(h.SeeAlso, 0);
  EXPECT_EQ(h.MsgAttr, 0x60);
  EXPECT_EQ(h.NetAttr, 0);
  EXPECT_EQ(h.PostDate, kFakeTimePacked);
  EXPECT_EQ(Text(ReadBytes(TextFile(10)), h),
            kHead + "Local Chat\r\r" + Text(ReadBytes(TextFile(1)), source));
  // Nothing else in the target changed its links; the source is untouched.
  EXPECT_EQ(Header(10, 1).SeeAlso, 0);
  EXPECT_EQ(Header(10, 2).SeeAlso, 0);
  EXPECT_EQ(HeaderCountOf(1), 8);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(ForwardScenario, ControlLinesGoAndAttributesFollowTheRules) {
  // Netmail 1 has MSGID and PID control lines.
  Run(ChooseFolder(3) + "<Alt-B> <Alt-O> " + Pick(Position(1)) + " <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(1), 9);
  MsgHeader h = Header(1, 9);
  // Comparing the whole text shows that no control line is left anywhere in it. The closing NUL is
  // part of the stored text and is built separately, because a literal converted to std::string
  // would stop at it.
  EXPECT_EQ(Text(ReadBytes(TextFile(1)), h),
            kHead + "Netmail\r\rHello Zed,\r\rhow is the point setup going?\rAnn\r" + std::string(1, '\0'));
  // A local folder takes no addresses.
  EXPECT_EQ(h.DestAddress, NetAddress{});
  EXPECT_EQ(h.OrigAddress, NetAddress{});

  // Local Chat 7 is deleted: it arrives undeleted. Local Chat 4 is private: it stays private.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"7\" <Enter> <Alt-O> " + Pick(Position(10)) + " \"I\" \"4\" <Enter> <Alt-O> " +
      Pick(Position(10)) + " <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(10), 4);
  EXPECT_EQ(Header(10, 3).MsgAttr, 0x60);
  // 0x68 is the plain 0x60 with the private bit 0x08 added.
  EXPECT_EQ(Header(10, 4).MsgAttr, 0x68);

  // Soft line ends stay soft; an echomail target adds its own lines.
  Run(ChooseFolder(4) + "<Alt-B> <Alt-O> " + Pick(Position(6)) + " <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(6), 2);
  h = Header(6, 2);
  const std::string text = Text(ReadBytes(TextFile(6)), h);
  EXPECT_EQ(text.find("\x01MSGID: "), 0u) << text;
  EXPECT_EQ(text.find("6b1b0000"), std::string::npos) << text;
  // The leading \r makes the heading start a line behind the control lines. The \x8d escape ends
  // at the "m" because that is no hex digit; a following word starting with a to f would be
  // swallowed into it.
  EXPECT_NE(text.find("\r" + kHead + "Fido Echo\r\rThis paragraph was written by an editor that\x8dmarks"),
            std::string::npos)
      << text;
  EXPECT_EQ(h.MsgAttr, 0x60);
  EXPECT_NE(text.find(" * Origin: "), std::string::npos);
}

TEST_F(ForwardScenario, IntoTheSourceFolderItself) {
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-O> " + Pick(Position(1)) + " <Alt-Q> @snap idle <Alt-B> \"I\" \"9\" <Enter> @snap last");
  ASSERT_EQ(HeaderCountOf(1), 9);
  // A reply to message 2 would be linked behind message 3; a forward leaves both ends at 0.
  EXPECT_EQ(Header(1, 9).ReplyTo, 0);
  EXPECT_EQ(Header(1, 3).SeeAlso, 0);  // the chain 1 -> 2 -> 3 is unchanged
  EXPECT_EQ(At("idle", 19, 25, 12), "1 Local Chat");
  EXPECT_NE(Row("last", 2).find("9/9"), std::string::npos) << Row("last", 2);
  EXPECT_EQ(At("last", 13, 4, 29), "Re: Welcome to the demo board");
}

TEST_F(ForwardScenario, LeavingTheListForwardsNothing) {
  std::vector<std::vector<uint8_t>> before;
  for (int f : {1, 2, 3, 4, 6, 7, 9, 10}) before.push_back(ReadBytes(HeaderFile(f)));
  // The bar is moved before Esc, so a folder that is highlighted but not chosen is covered too.
  RunResult r = Run(ChooseFolder(2) + "<Alt-B> <Alt-O> <Down> <Down> <Esc> @snap back <Alt-Q> @snap idle");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("idle", 19, 25, 13), "2 Sysop Notes");
  size_t i = 0;
  // The saved files are matched by position, so this folder list must stay the same as the one
  // that filled them.
  for (int f : {1, 2, 3, 4, 6, 7, 9, 10}) EXPECT_EQ(ReadBytes(HeaderFile(f)), before[i++]) << f;
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));

  // No folder chosen: the box, and nothing else.
  Run(kMenuForward + "@snap nofolder <Space>");
  EXPECT_EQ(At("nofolder", 12, 10, 61), " You must select a message first - Press any key to continue ");
}

}  // namespace
}  // namespace reading
