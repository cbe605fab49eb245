// Entering a new message on the demo BBS: the private question, the header
// form, the netmail form, the editor and the stored message, byte for byte.
#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

// Fixture whose helpers return pieces of key script. A test joins them into one run, then reads
// the message base files back and compares them with what was there before.
class EnterScenario : public ReadingScenario {
 protected:
  // Quoted text is typed character by character, and the blank after it separates it from the next
  // token. Nothing is escaped, so the text must not hold a quotation mark itself.
  static std::string Keys(const std::string& text) { return "\"" + text + "\" "; }
  // The header form after Alt-P and the private answer: To and Subject typed,
  // From as the user name.
  static std::string Header(const std::string& to, const std::string& subject) {
    // The first Down leaves From as it is. The cursor ends in Subject, so the caller decides how
    // the form is left: Enter, F10 or Esc.
    return "<Down> " + Keys(to) + "<Down> " + Keys(subject);
  }
  bool TempFileExists() const { return writing::TempFileLeft(Bbs()); }
};

TEST_F(EnterScenario, LocalMessageIsStoredWithItsHeader) {
  const int before = HeaderCountOf(1);
  // Taken before the run because a new text is appended: its TextStart must be the old size of the
  // file.
  const auto textSize = fs::file_size(TextFile(1));
  RunResult r = Run(ChooseFolder(1) + "<Alt-P> @snap private " + Keys("y") + "@snap form " +
                    Header("Bob Sysop", "Hello there") + "<Enter> @snap confirm " + Keys("Y") +
                    Keys("First line") + "<Enter> " + Keys("second") + "<Alt-S> @snap after");
  // A run that goes well gives 99 here, not 1, because no Alt-X in the script ends the program.
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("private", 23, 10, 31), " Is this message private ? y/N ");
  EXPECT_EQ(At("form", 3, 2, 35), "   From : Ann Reader               ");
  EXPECT_EQ(Row("form", 10).find("Current Folder"), std::string::npos) << "rows 5 to 24 are cleared";
  EXPECT_EQ(At("confirm", 25, 10, 28), " All details correct? (Y/n) ");
  EXPECT_EQ(At("after", 55, 2, 9), "Message #");
  EXPECT_EQ(At("after", 2, 25, 24), "Current Folder : 1 Local");

  ASSERT_EQ(HeaderCountOf(1), before + 1);
  // The class name is needed: the fixture's own Header, which builds keys, hides the inherited one
  // that reads a stored header.
  const MsgHeader h = ReadingScenario::Header(1, before + 1);
  EXPECT_EQ(h.FromName, "Ann Reader");
  EXPECT_EQ(h.ToName, "Bob Sysop");
  EXPECT_EQ(h.Subject, "Hello there");
  // The answer to the private question is the 08h in 48h; the same message answered with n is
  // stored with 40h.
  EXPECT_EQ(h.MsgAttr, 0x48);  // Local, Private
  EXPECT_EQ(h.NetAttr, 0);
  EXPECT_EQ(h.ReplyTo, 0);
  EXPECT_EQ(h.SeeAlso, 0);
  EXPECT_EQ(h.TextStart, static_cast<int32_t>(textSize));
  EXPECT_EQ(h.PostDate, kFakeTimePacked);
  EXPECT_EQ(h.RecvDate, 0u);
  EXPECT_EQ(h.DestAddress, (NetAddress{}));
  // The length is given because the literal holds a zero: 10 + 1 for the first line, 6 + 1 for the
  // second and 1 for the zero make 19. The second line gets its CR although no Enter was typed
  // after it.
  EXPECT_EQ(StoredText(1, before + 1), std::string("First line\rsecond\r\0", 19));
  EXPECT_FALSE(TempFileExists());
}

TEST_F(EnterScenario, FolderKindDecidesThePendingFlags) {
  struct Case {
    int folder;
    uint8_t msgAttr;
    // Only the beginning is compared. In the echomail and netmail folders a MSGID line comes
    // before the typed text, and what follows the address in it is left open.
    std::string textStart;
  };
  const Case cases[] = {
      {2, 0x40, "Text\r"},                   // local, kind 5
      {4, 0x60, "\x01MSGID: 3:712/404@fidonet"},  // echomail
      {3, 0x42, "\x01MSGID: 3:712/404@fidonet"},  // netmail
  };
  for (const Case& c : cases) {
    const int before = HeaderCountOf(c.folder);
    // A netmail folder asks for the address first: all parts empty.
    const std::string netmail = c.folder == 3 ? "<Enter> <Enter> <Enter> <Enter> <Enter> " : "";
    // Enter at the private question means no, so 08h is missing from all three expected values.
    // For netmail, four of the five extra Enters pass the parts of the address and the fifth
    // leaves the options.
    Run(ChooseFolder(c.folder) + "<Alt-P> <Enter> " + Header("All", "Kinds") + "<Enter> " + netmail + Keys("Y") +
        Keys("Text") + "<Alt-S>");
    ASSERT_EQ(HeaderCountOf(c.folder), before + 1) << "folder " << c.folder;
    const MsgHeader h = ReadingScenario::Header(c.folder, before + 1);
    EXPECT_EQ(h.MsgAttr, c.msgAttr) << "folder " << c.folder;
    EXPECT_EQ(StoredText(c.folder, before + 1).substr(0, c.textStart.size()), c.textStart) << "folder " << c.folder;
  }
}

TEST_F(EnterScenario, NoFolderChosenShowsOnlyTheBox) {
  RunResult r = Run("<Alt-P> @snap box <Space> @snap after");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(Row("box", 10).find(" You must select a folder first - Press any key to continue "), 11u);
  EXPECT_EQ(At("after", 2, 25, 29), "Current Folder : None Defined");
  // The box must be the end of the command: without a folder the private question may not follow
  // it.
  EXPECT_EQ(Row("after", 10).find("private"), std::string::npos);
}

TEST_F(EnterScenario, PrivateQuestionRepeatsUntilYNOrEnter) {
  const int before = HeaderCountOf(1);
  // Neither x nor Esc answers the question. If Esc cancelled it, the n and the header keys would
  // go elsewhere and no message would be stored.
  Run(ChooseFolder(1) + "<Alt-P> " + Keys("x") + "<Esc> @snap again " + Keys("n") + Header("Bob", "Public") +
      "<Enter> " + Keys("Y") + Keys("Text") + "<Alt-S>");
  EXPECT_EQ(At("again", 23, 10, 31), " Is this message private ? y/N ");
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(ReadingScenario::Header(1, before + 1).MsgAttr, 0x40);
}

TEST_F(EnterScenario, FormEndingsThatStoreNothing) {
  struct Case {
    const char* name;
    std::string keys;
    // Both values are checked, so a label that shows up where false stands fails the case as well.
    bool label;  // "Message #" shown afterwards
  };
  const Case cases[] = {
      {"ESC in the form", Header("Bob", "Subject") + "<Esc> @snap end", true},
      {"empty To, confirmed", "<Down> <Down> " + Keys("Subject") + "<Enter> " + Keys("Y") + "@snap end", false},
      {"empty Subject via F10", "<Down> " + Keys("Bob") + "<F10> " + Keys("Y") + "@snap end", false},
      {"editor aborted", Header("Bob", "Subject") + "<Enter> " + Keys("Y") + Keys("Gone") +
                             "<Alt-A> " + Keys("y") + "@snap box <Space> @snap end",
       true},
  };
  for (const Case& c : cases) {
    // Both files are compared whole, so a text appended without a header would be noticed too. The
    // cases share one tree, which works because none of them may change it.
    const auto headers = ReadBytes(HeaderFile(1));
    const auto texts = ReadBytes(TextFile(1));
    RunResult r = Run(ChooseFolder(1) + "<Alt-P> <Enter> " + c.keys);
    EXPECT_EQ(r.exitCode, 99) << c.name;
    EXPECT_EQ(ReadBytes(HeaderFile(1)), headers) << c.name;
    EXPECT_EQ(ReadBytes(TextFile(1)), texts) << c.name;
    EXPECT_EQ(At("end", 55, 2, 9) == "Message #", c.label) << c.name << "\n" << Row("end", 2);
    // The question "All details correct? (Y/n)" stands in row 10, and its parenthesis would give
    // away a box that was not removed.
    EXPECT_EQ(Row("end", 10).find('('), std::string::npos) << c.name << ": no box left";
    if (std::string(c.name) == "editor aborted") {
      EXPECT_EQ(Row("box", 10).find(" Message Aborted - Press any key to continue "), 17u) << Row("box", 10);
    }
  }
}

TEST_F(EnterScenario, AnsweringNKeepsTheFormWithItsTexts) {
  const int before = HeaderCountOf(1);
  // After N the cursor is back in From: Down goes to To, End moves behind "Bob", and "by" makes it
  // "Bobby". The second Down reaches Subject, where Enter asks again, and a small y is accepted as
  // well.
  Run(ChooseFolder(1) + "<Alt-P> <Enter> " + Header("Bob", "First try") + "<Enter> " + Keys("N") + "@snap kept " +
      "<Down> <End> " + Keys("by") + "<Down> <Enter> " + Keys("y") + Keys("Text") + "<Alt-S>");
  EXPECT_EQ(At("kept", 13, 3, 3), "Bob");
  EXPECT_EQ(At("kept", 13, 4, 9), "First try");
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(ReadingScenario::Header(1, before + 1).ToName, "Bobby");
}

TEST_F(EnterScenario, F10ConfirmsLikeLeavingTheSubject) {
  const int before = HeaderCountOf(1);
  // Up goes back to To first, so F10 is pressed away from the last field and has to confirm from
  // there.
  Run(ChooseFolder(1) + "<Alt-P> <Enter> " + Header("Bob", "By F10") + "<Up> <F10> @snap confirm " + Keys("Y") +
      Keys("Text") + "<Alt-S>");
  EXPECT_EQ(At("confirm", 25, 10, 28), " All details correct? (Y/n) ");
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(ReadingScenario::Header(1, before + 1).Subject, "By F10");
}

TEST_F(EnterScenario, NetmailAddressAndOptionsReachTheHeader) {
  const int before = HeaderCountOf(3);
  // Key 1 switches between Hold and Crash. It is pressed three times in all, which ends on Crash;
  // 2 and 3 turn their options to Yes, and x changes nothing.
  RunResult r = Run(ChooseFolder(3) + "<Alt-P> <Enter> " + Header("Bob Sysop", "Netmail") + "<F10> @snap address " +
                    Keys("2") + "<Enter> " + Keys("280") + "<Enter> " + Keys("1") + "<Enter> <Enter> @snap options " +
                    Keys("1") + "@snap crash " + Keys("1") + "@snap hold " + Keys("123x") + "@snap chosen " +
                    "<Enter> " + Keys("Y") + Keys("Text") + "<Alt-S>");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("address", 21, 9, 19), "Address           :");
  EXPECT_EQ(At("address", 21, 14, 19), "5 File Request    :");
  EXPECT_EQ(Attr("address", 21, 10), 0x1F);
  EXPECT_EQ(At("options", 42, 10, 5), "Hold ");
  EXPECT_EQ(At("options", 42, 13, 3), "No ");
  EXPECT_EQ(Row("options", 15).find(" CR to continue "), 31u) << Row("options", 15);
  EXPECT_EQ(At("crash", 42, 10, 5), "Crash");
  EXPECT_EQ(At("hold", 42, 10, 5), "Hold ");
  EXPECT_EQ(At("chosen", 42, 10, 5), "Crash");
  EXPECT_EQ(At("chosen", 42, 11, 3), "Yes");
  EXPECT_EQ(At("chosen", 42, 12, 3), "Yes");
  ASSERT_EQ(HeaderCountOf(3), before + 1);
  const MsgHeader h = ReadingScenario::Header(3, before + 1);
  // The fourth part was passed with Enter alone and is stored as 0. The point 5 in the sender's
  // address below shows that it is not a copy of this one.
  EXPECT_EQ(h.DestAddress, (NetAddress{2, 280, 1, 0}));
  EXPECT_EQ(h.OrigAddress, (NetAddress{2, 280, 1, 5}));  // this system's address in net 2:280
  // Three bits, 20h + 08h + 01h, one for each option chosen.
  EXPECT_EQ(h.NetAttr, 0x29);  // Crash, KillSent, ReceiptRequest
  EXPECT_EQ(h.MsgAttr, 0x42);
  EXPECT_EQ(h.Subject, "Netmail");
}

TEST_F(EnterScenario, NetmailFileRequestAndAttachNameTheSubject) {
  struct Case {
    const char* name;
    std::string options;
    uint8_t netAttr;
    // The typed subject does not survive either option. A file request puts its own text there,
    // and a picker left with ESC leaves the subject empty while the 04h stays set. Both options
    // together give 04h + 10h = 14h.
    std::string subject;
  };
  const Case cases[] = {
      {"file request", Keys("5NODELIST.ZIP") + "<Enter> ", 0x10, "NODELIST.ZIP"},
      {"picker left with ESC", Keys("4") + "<Esc> ", 0x04, ""},
      {"attach then request", Keys("4") + "<Esc> " + Keys("5FILES") + "<Enter> ", 0x14, "FILES"},
  };
  for (const Case& c : cases) {
    const int before = HeaderCountOf(3);
    Run(ChooseFolder(3) + "<Alt-P> <Enter> " + Header("Bob", "Typed subject") + "<Enter> " +
        "<Enter> <Enter> <Enter> <Enter> " + c.options + "@snap options <Enter> " + Keys("Y") + Keys("Text") +
        "<Alt-S>");
    ASSERT_EQ(HeaderCountOf(3), before + 1) << c.name;
    const MsgHeader h = ReadingScenario::Header(3, before + 1);
    EXPECT_EQ(h.NetAttr, c.netAttr) << c.name;
    EXPECT_EQ(h.Subject, c.subject) << c.name;
  }
}

TEST_F(EnterScenario, EmptyTextGivesTheDiskErrorBoxAndTheNextKeyIsACommand) {
  const auto headers = ReadBytes(HeaderFile(1));
  // Space closes the box and nothing more may be swallowed: had Alt-X been taken as well, the exit
  // code would not be 1.
  RunResult r = Run(ChooseFolder(1) + "<Alt-P> <Enter> " + Header("Bob", "Empty") + "<Enter> " + Keys("Y") +
                    "<Alt-S> @snap box <Space> <Alt-X>");
  EXPECT_EQ(Row("box", 10).find(" Disk error - Message not written - Press any key to continue "), 11u);
  // Alt-X reaches the idle loop and ends the program.
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_EQ(ReadBytes(HeaderFile(1)), headers);
}

TEST_F(EnterScenario, TextThatFillsTheRoomIsStoredALongerOneIsRefused) {
  // 800 typed lines of 39 characters: 32,000 bytes with their CRs, the room
  // of a local folder; one line more does not fit.
  std::string typed, expected;
  for (int i = 0; i < 800; ++i) {
    // With its CR a line takes 40 bytes, and 800 of them make 32,000. The letter changes from line
    // to line, so a lost, doubled or swapped neighbour shows up in the comparison.
    const std::string line = std::string(38, static_cast<char>('a' + i % 26)) + "|";
    typed += Keys(line) + "<Enter> ";
    expected += line + "\r";
  }
  const std::string write = "<Alt-P> <Enter> " + Header("Bob", "Long") + "<Enter> " + Keys("Y");

  const int before = HeaderCountOf(1);
  RunResult r = Run(ChooseFolder(1) + write + typed + "<Alt-S> @snap stored");
  ASSERT_EQ(HeaderCountOf(1), before + 1) << r.out;
  const MsgHeader h = ReadingScenario::Header(1, before + 1);
  // The 32,000 bytes of text and the closing zero. The empty line left by the last Enter adds no
  // CR of its own.
  EXPECT_EQ(h.TextLength, 32001);
  EXPECT_EQ(StoredText(1, before + 1), expected + std::string(1, '\0'));

  // One line more is refused, and the editor comes back with the whole text:
  // deleting that line stores the rest.
  r = Run(ChooseFolder(1) + write + typed + Keys("one more") +
          "<Alt-S> @snap refused <Space> @snap again <Ctrl-End> <Ctrl-Y> <Alt-S> @snap end");
  EXPECT_EQ(Row("refused", 10).find(" Message too long - Please shorten it - Press any key to continue "), 11u)
      << Row("refused", 10);
  // The editor's own status line in row 25 shows that the refusal led back into the editor and not
  // to the main screen.
  EXPECT_EQ(Row("again", 25).find("Max Lines"), 0u) << Row("again", 25);
  EXPECT_EQ(At("end", 55, 2, 9), "Message #");
  ASSERT_EQ(HeaderCountOf(1), before + 2);
  // Ctrl-End goes to the extra line and Ctrl-Y deletes it, so the second message must equal the
  // first byte for byte; a text cut short by the refusal would differ.
  EXPECT_EQ(StoredText(1, before + 2), expected + std::string(1, '\0'));
  EXPECT_FALSE(TempFileExists());
}

TEST_F(EnterScenario, AClickInTheFilePickerChoosesTheEntryUnderIt) {
  // The picker opens on the run's directory, which holds the BBS tree.
  const std::string open = ChooseFolder(3) + "<Alt-P> <Enter> " + Header("Bob", "Typed subject") + "<Enter> " +
                           "<Enter> <Enter> <Enter> <Enter> " + Keys("4");
  // Esc leaves the picker, Enter the options, N refuses the details and the second Esc leaves the
  // form, so neither run stores a message.
  const std::string leave = "<Esc> <Enter> " + Keys("N") + "<Esc> <Alt-X>";
  // This run only finds out where the entry stands, so the test does not depend on its place in
  // the list.
  Run(open + "@snap picker " + leave);
  int row = 0;
  size_t column = std::string::npos;
  for (int y = 1; y <= 25 && row == 0; ++y) {
    // The index counts from 0 and points at the blank before the name, while clicks count from 1.
    // With index 20 the blank is screen column 21 and the name covers 22 to 24, so column + 3 = 23
    // hits its middle letter.
    column = Row("picker", y).find(" BBS ");
    if (column != std::string::npos) row = y;
  }
  // Has to stop the test here: without a match column is npos, and the click below would be built
  // from a meaningless number.
  ASSERT_NE(row, 0) << Utf8Row("picker", 10);
  // A click on the directory's entry opens it, as Enter on it does; a click
  // on the frame chooses nothing.
  Run(open + "<Click:13," + std::to_string(row) + "> @snap frame <Click:" + std::to_string(column + 3) + "," +
      std::to_string(row) + "> @snap inside " + leave);
  EXPECT_EQ(Row("frame", 7).find("bbs"), std::string::npos) << Utf8Row("frame", 7);
  EXPECT_NE(Row("frame", 7).find("/*.*"), std::string::npos) << Utf8Row("frame", 7);
  // Row 7 shows the picker's current path, so the directory was really entered and not just
  // highlighted.
  EXPECT_NE(Row("inside", 7).find("/bbs/*.*"), std::string::npos) << Utf8Row("inside", 7);
}

}  // namespace
}  // namespace reading
