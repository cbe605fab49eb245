// Edit / Text on the demo BBS: the edited text stored as a linked copy.
#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

using TextEditScenario = ReadingScenario;

// Keys that reach the command once <Alt-Q> has left the reader; the same path without <Down> opens
// the header edit.
const std::string kMenuText = "<Esc> <Left> <Down> <Enter> ";

// Cuts the message text out of the whole text file, taking TextStart as a byte offset from 0. A
// length of zero or less, or an end past the last byte, gives a readable marker that shows up in
// the failure output.
std::string Text(const std::vector<uint8_t>& bytes, const MsgHeader& h) {
  const size_t start = static_cast<size_t>(h.TextStart);
  if (h.TextLength <= 0 || bytes.size() < start + static_cast<size_t>(h.TextLength)) return "<out of file>";
  return std::string(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start) + h.TextLength);
}

TEST_F(TextEditScenario, SavingUnchangedStoresALinkedCopy) {
  const MsgHeader source = Header(1, 2);
  // Read before the run: the old size is where the copy's text must start, and the source's text
  // is taken from these bytes.
  const auto before = ReadBytes(TextFile(1));
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-Q> " + kMenuText + "@snap editor <Alt-S> @snap idle");
  // The script ends without <Alt-X>, and such a run ends with 99; after <Alt-X> the code is 1, as
  // in the last test here.
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("editor", 13, 2, 9), "Bob Smith");
  EXPECT_EQ(At("editor", 13, 4, 29), "Re: Welcome to the demo board");
  EXPECT_EQ(Row("editor", 6).substr(0, 12), "Sysop wrote:");
  EXPECT_EQ(At("idle", 2, 25, 16), "Current Folder :");

  ASSERT_EQ(HeaderCountOf(1), 9);
  const MsgHeader h = Header(1, 9);
  EXPECT_EQ(h.ReplyTo, 3);  // behind the end of the chain 2 -> 3
  EXPECT_EQ(h.SeeAlso, 0);
  // The old end of the chain gets the forward link, so the chain now runs 2 -> 3 -> 9 and the copy
  // links no further.
  EXPECT_EQ(Header(1, 3).SeeAlso, 9);
  EXPECT_EQ(h.FromName, source.FromName);
  EXPECT_EQ(h.ToName, source.ToName);
  EXPECT_EQ(h.Subject, source.Subject);
  EXPECT_EQ(h.MsgAttr, source.MsgAttr);
  EXPECT_EQ(h.NetAttr, source.NetAttr);
  EXPECT_EQ(h.PostDate, kFakeTimePacked);
  EXPECT_EQ(h.TextStart, static_cast<int32_t>(before.size()));
  EXPECT_EQ(Text(ReadBytes(TextFile(1)), h), Text(before, source));
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(TextEditScenario, CopyKeepsEveryAttribute) {
  // Local Chat 4 is private (and received once the reader shows it to the user), 5 received.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"4\" <Enter> <Alt-Q> " + kMenuText + "<Alt-S> " + "<Alt-B> \"I\" \"5\" <Enter> <Alt-Q> " +
      kMenuText + "<Alt-S>");
  // Both copies are made in one run, so eight messages become ten: 9 is the copy of message 4 and
  // 10 the copy of message 5.
  ASSERT_EQ(HeaderCountOf(1), 10);
  EXPECT_EQ(Header(1, 4).MsgAttr, 0x58);
  EXPECT_EQ(Header(1, 9).MsgAttr, 0x58);
  EXPECT_EQ(Header(1, 10).MsgAttr, 0x50);
  // The received mark comes along with the other attributes, but the copy carries no date of
  // receipt.
  EXPECT_EQ(Header(1, 10).RecvDate, 0u);
}

TEST_F(TextEditScenario, ControlLinesGoAndSoftBreaksBecomeHard) {
  Run(ChooseFolder(4) + "<Alt-B> <Alt-Q> " + kMenuText + "<Alt-S>");
  ASSERT_EQ(HeaderCountOf(4), 4);
  const MsgHeader h = Header(4, 4);
  const std::string text = Text(ReadBytes(TextFile(4)), h);
  // Offset 0 means that nothing stands before the MSGID line.
  EXPECT_EQ(text.find("\x01MSGID: 3:712/404@fidonet "), 0u) << text;
  EXPECT_EQ(text.find("6b1b0000"), std::string::npos) << text;
  EXPECT_EQ(text.find('\x8d'), std::string::npos) << text;
  // A soft break becomes a plain \r at the same place, so the lines stay split where they were
  // instead of being joined.
  EXPECT_NE(text.find("\rThis paragraph was written by an editor that\rmarks soft line ends\rwith the byte"),
            std::string::npos)
      << text;
  EXPECT_EQ(h.MsgAttr, 0x20);  // the source's attributes, EchoPending added by the echomail folder
}

TEST_F(TextEditScenario, AnEditedNetmailKeepsItsDestination) {
  const MsgHeader original = Header(3, 1);
  // If the source had no destination, the comparison below would pass even for a copy that had
  // dropped it.
  ASSERT_NE(original.DestAddress, NetAddress{});
  Run(ChooseFolder(3) + "<Alt-B> <Alt-Q> " + kMenuText + "<Alt-S>");
  ASSERT_EQ(HeaderCountOf(3), 3);
  const MsgHeader copy = Header(3, 3);
  EXPECT_EQ(copy.DestAddress, original.DestAddress);
  EXPECT_EQ(copy.OrigAddress, (NetAddress{3, 712, 404, 0}));  // this system's netmail address
}

TEST_F(TextEditScenario, RefusalsStoreNothing) {
  // One copy of the headers serves all three refusals: a deleted message, no message selected, and
  // an edit given up after a change.
  const auto before = ReadBytes(HeaderFile(1));
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"6\" <Enter> <Alt-Q> " + kMenuText + "@snap deleted <Space>");
  EXPECT_EQ(At("deleted", 12, 10, 59), " This message has been deleted - Press any key to continue ");
  // This run chooses no folder and shows no message, so the command has nothing to work on.
  Run(kMenuText + "@snap nofolder <Space>");
  EXPECT_EQ(At("nofolder", 12, 10, 61), " You must select a message first - Press any key to continue ");
  Run(ChooseFolder(1) + "<Alt-B> <Alt-Q> " + kMenuText + "\"changed \" <Alt-A> \"y\" @snap aborted");
  EXPECT_EQ(At("aborted", 2, 25, 16), "Current Folder :");
  EXPECT_EQ(ReadBytes(HeaderFile(1)), before);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(TextEditScenario, AnEmptyTextIsRefusedAndTheNextKeyIsACommand) {
  // Number 1 shows that the folder was empty before. The message's own text is empty, so saving it
  // unchanged gives the editor nothing to store.
  ASSERT_EQ(AddMessage(7, "Sysop", "All", "Nothing to say", ""), 1);
  const auto before = ReadBytes(HeaderFile(7));
  RunResult r = Run(ChooseFolder(7) + "<Alt-B> <Alt-Q> " + kMenuText + "<Alt-S> @snap disk <Space> <Alt-X>");
  // Alt-X after the box reaches the command loop: the program ends normally.
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(At("disk", 12, 10, 62), " Disk error - Message not written - Press any key to continue ");
  EXPECT_EQ(ReadBytes(HeaderFile(7)), before);
}

}  // namespace
}  // namespace reading
