// Reply from the reader and from the menu on the demo BBS.
#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

using ReplyScenario = ReadingScenario;

const std::string kMenuReply = "<Esc> <Right> <Down> <Enter> ";
const std::string kQuestion = " Is this message private ? y/N ";
// Leaves the four address fields as filled in, the options as they are, and
// confirms the details.
const std::string kAcceptNetmailForm = "<Enter> <Enter> <Enter> <Enter> <Enter> \"y\" ";

std::string Text(const std::vector<uint8_t>& bytes, const MsgHeader& h) {
  const size_t start = static_cast<size_t>(h.TextStart);
  if (h.TextLength <= 0 || bytes.size() < start + static_cast<size_t>(h.TextLength)) return "<out of file>";
  return std::string(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start) + h.TextLength);
}

std::string Quoted(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += "  >> " + l + "\r";
  return out;
}

TEST_F(ReplyScenario, ReplyStoresTheQuotationAndLinksTheChain) {
  const auto textBefore = ReadBytes(TextFile(1));
  // Message 2 of Local Chat answers 1 and is answered by 3.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> <Alt-R> @snap question \"n\" @snap editor <Alt-S> @snap back");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("question", 23, 10, 31), kQuestion);
  // The editor works under the reply's header.
  EXPECT_EQ(At("editor", 13, 2, 28), "Ann Reader" + std::string(18, ' '));
  EXPECT_EQ(At("editor", 13, 3, 28), "Bob Smith" + std::string(19, ' '));
  EXPECT_EQ(At("editor", 13, 4, 35), "RE: Re: Welcome to the demo board  ");
  EXPECT_EQ(Row("editor", 6).substr(0, 17), "  >> Sysop wrote:");
  // The reader shows message 2 again.
  EXPECT_EQ(At("back", 13, 2, 9), "Bob Smith");

  ASSERT_EQ(HeaderCountOf(1), 9);
  const MsgHeader h = Header(1, 9);
  EXPECT_EQ(h.FromName, kUser);
  EXPECT_EQ(h.ToName, "Bob Smith");
  EXPECT_EQ(h.Subject, "RE: Re: Welcome to the demo board");
  EXPECT_EQ(h.ReplyTo, 3);  // behind the end of the chain 2 -> 3
  EXPECT_EQ(h.SeeAlso, 0);
  EXPECT_EQ(h.MsgAttr, 0x60);
  EXPECT_EQ(h.NetAttr, 0);
  EXPECT_EQ(h.PostDate, kFakeTimePacked);
  EXPECT_EQ(h.RecvDate, 0u);
  EXPECT_EQ(h.TextStart, static_cast<int32_t>(textBefore.size()));
  EXPECT_EQ(Header(1, 3).SeeAlso, 9);
  const std::string expected =
      Quoted({"Sysop wrote:", "> this folder is for local chat. Be kind, quote little,", "> and sign your messages.", "",
              "Will do. Thanks for setting it up!", "Bob"}) +
      std::string(1, '\0');
  EXPECT_EQ(Text(ReadBytes(TextFile(1)), h), expected);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(ReplyScenario, PrivateQuestionTakesOnlyYNAndEnter) {
  const struct {
    const char* keys;
    bool isPrivate;
  } cases[] = {
      {"\"y\"", true}, {"\"Y\"", true}, {"\"n\"", false}, {"<Enter>", false}, {"\"x\" <Space> \"y\"", true},
  };
  int expectedCount = 8;
  for (const auto& c : cases) {
    // Message 4 is private: the answer alone decides.
    Run(ChooseFolder(1) + "<Alt-B> \"I\" \"4\" <Enter> <Alt-R> " + c.keys + " <Alt-S> <Alt-Q>");
    ASSERT_EQ(HeaderCountOf(1), ++expectedCount) << c.keys;
    EXPECT_EQ(Header(1, expectedCount).MsgAttr, c.isPrivate ? 0x68 : 0x60) << c.keys;
  }
  // Other keys ask again.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-R> \"x\" @snap again <Enter> <Alt-A> \"y\" <Alt-Q>");
  EXPECT_EQ(At("again", 23, 10, 31), kQuestion);
}

TEST_F(ReplyScenario, RefusalsStoreNothing) {
  const auto before = ReadBytes(HeaderFile(1));
  const auto before2 = ReadBytes(HeaderFile(2));
  // Message 6 is flagged deleted.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"6\" <Enter> <Alt-R> @snap deleted <Space> <Alt-Q>");
  EXPECT_EQ(At("deleted", 12, 10, 59), " This message has been deleted - Press any key to continue ");
  // No folder chosen.
  Run(kMenuReply + "@snap nofolder <Space>");
  EXPECT_EQ(At("nofolder", 12, 10, 61), " You must select a message first - Press any key to continue ");
  // Message 8 of Local Chat is current, but Sysop Notes has two messages.
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> \"I\" \"8\" <Enter> <Alt-Q> " + ChooseFolder(2) + kMenuReply +
                    "@snap beyond <Space> @snap idle");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("beyond", 12, 10, 61), " You must select a message first - Press any key to continue ");
  // The editor left without saving.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-R> \"n\" <Alt-A> \"y\" @snap aborted <Alt-Q>");
  EXPECT_EQ(At("aborted", 2, 25, 16), "Current Folder :");
  EXPECT_EQ(ReadBytes(HeaderFile(1)), before);
  EXPECT_EQ(ReadBytes(HeaderFile(2)), before2);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(ReplyScenario, ReplyInNetmailAndEchomailFolders) {
  // Netmail 2 (from Zed Point): control lines are not quoted; AppendMessage
  // adds NetPending and the identification line. The reply goes to the
  // answered message's origin, confirmed in the netmail form.
  const NetAddress sender = Header(3, 2).OrigAddress;
  ASSERT_NE(sender, NetAddress{});
  Run(ChooseFolder(3) + "<Alt-B> <Right> <Alt-R> \"n\" " + kAcceptNetmailForm + "<Alt-S> <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(3), 3);
  MsgHeader h = Header(3, 3);
  EXPECT_EQ(h.MsgAttr, 0x62);
  EXPECT_EQ(h.NetAttr, 0);
  EXPECT_EQ(h.ToName, "Zed Point");
  EXPECT_EQ(h.DestAddress, sender);
  std::string text = Text(ReadBytes(TextFile(3)), h);
  EXPECT_EQ(text.find("\x01MSGID: 3:712/404"), 0u) << text;
  EXPECT_EQ(text.find("6b1a3f10"), std::string::npos) << text;
  EXPECT_EQ(text.find("REPLY:"), std::string::npos) << text;
  EXPECT_NE(text.find("\r  >> Hi Ann,\r  >> \r  >> > how is the point setup going?\r"), std::string::npos) << text;

  // Fido Echo 1: soft line ends become quoted lines; the old tear line is
  // quoted text, the new one follows.
  Run(ChooseFolder(4) + "<Alt-B> <Alt-R> \"n\" <Alt-S> <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(4), 4);
  h = Header(4, 4);
  EXPECT_EQ(h.MsgAttr, 0x60);
  EXPECT_EQ(h.ReplyTo, 1);
  text = Text(ReadBytes(TextFile(4)), h);
  EXPECT_NE(text.find("  >> This paragraph was written by an editor that\r  >> marks soft line ends\r"), std::string::npos)
      << text;
  EXPECT_EQ(text.find('\x8d'), std::string::npos);
  EXPECT_NE(text.find("\r--- Tobrind V1.00 \r * Origin: Vantorra Demo Board, where the echo lives (3:712/404)\r"),
            std::string::npos)
      << text;
}

TEST_F(ReplyScenario, AWordLongerThanALineIsQuotedWhole) {
  // Local Chat 8 has a run of 120 '=' without a blank.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"8\" <Enter> <Alt-R> \"n\" <Alt-S> <Alt-Q>");
  ASSERT_EQ(HeaderCountOf(1), 9);
  const std::string text = Text(ReadBytes(TextFile(1)), Header(1, 9));
  EXPECT_EQ(std::count(text.begin(), text.end(), '='), 120) << text;
  EXPECT_NE(text.find("end"), std::string::npos) << text;
  EXPECT_NE(text.find("  >> back to white.\r"), std::string::npos) << text;
}

TEST_F(ReplyScenario, AReplyTooLongToStoreGoesBackToTheEditor) {
  // 450 lines of 70 characters fit the text buffer; quoted they do not.
  std::string text;
  for (int i = 0; i < 450; ++i) text += std::string(69, static_cast<char>('a' + i % 26)) + " \r";
  text.pop_back();
  text.pop_back();
  text += "\r";
  ASSERT_EQ(AddMessage(7, "Sysop", "All", "A long one", text), 1);
  const auto before = ReadBytes(HeaderFile(7));
  RunResult r = Run(ChooseFolder(7) + "<Alt-B> <Alt-R> \"n\" <Alt-S> @snap toolong <Space> @snap again <Alt-A> \"y\" @snap idle");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("toolong", 6, 10, 66), " Message too long - Please shorten it - Press any key to continue ");
  EXPECT_EQ(Row("again", 6).substr(0, 10), "  >> aaaaa");
  EXPECT_EQ(ReadBytes(HeaderFile(7)), before);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

}  // namespace
}  // namespace reading
