// The message reader on the demo BBS: stepping, scrolling, rendering,
// the received mark, the last-read record, jumps, delete and undelete.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

using ReaderScenario = ReadingScenario;

// An attribute byte holds the background in its high four bits and the foreground in its low four,
// so 0x0F is colour 15 on colour 0.
constexpr int kWhiteOnBlack = 0x0F;
constexpr int kCyanOnBlack = 0x03;

// The fixture builds a new demo BBS for each test, but the runs inside one test share its files.
// What one run saves, such as the last-read position or a header flag, is therefore where the next
// one starts.
TEST_F(ReaderScenario, LeftAndRightWrapAroundTheFolder) {
  RunResult r = Run(ChooseFolder(1) + "<Alt-B> @snap first <Left> @snap last <Right> @snap again <Right> @snap second");
  EXPECT_EQ(r.exitCode, 99);
  // The trailing blank is part of the check: it pins the end of the total, so 1/80 would not pass
  // as 1/8.
  EXPECT_EQ(At("first", 65, 2, 4), "1/8 ");
  EXPECT_EQ(At("first", 13, 2, 5), "Sysop");
  EXPECT_EQ(At("last", 65, 2, 4), "8/8 ");
  EXPECT_EQ(At("last", 13, 2, 11), "Carol Jones");
  EXPECT_EQ(At("again", 65, 2, 4), "1/8 ");
  EXPECT_EQ(At("second", 65, 2, 4), "2/8 ");
  EXPECT_EQ(At("second", 13, 3, 6), "Sysop ");
}

TEST_F(ReaderScenario, QuotedTextIsCyanAndControlLinesTakeNoRow) {
  // Netmail 2: two control lines, then "Hi Ann,", "", "> how is ...".
  Run(ChooseFolder(3) + "<Alt-B> <Right> @snap net");
  EXPECT_EQ(At("net", 65, 2, 4), "2/2 ");
  EXPECT_EQ(At("net", 1, 5, 8), "Hi Ann, ");
  EXPECT_EQ(Row("net", 6), std::string(80, ' '));
  EXPECT_EQ(At("net", 1, 7, 31), "> how is the point setup going?");
  EXPECT_EQ(Attr("net", 1, 5), kWhiteOnBlack);
  EXPECT_EQ(Attr("net", 1, 7), kCyanOnBlack);
  // The quoted line is 31 characters long, so columns 1 and 31 test both ends of the colour.
  EXPECT_EQ(Attr("net", 31, 7), kCyanOnBlack);
  EXPECT_EQ(At("net", 1, 9, 32), "All good now, thanks for asking.");
  EXPECT_EQ(Attr("net", 1, 9), kWhiteOnBlack);
}

TEST_F(ReaderScenario, QuoteInsideALineAndALongRunWithoutBlanks) {
  // Local Chat 8: a 123-character run, then "and a line with a > in the
  // middle: abc def> ghi", then "back to white.".
  Run(ChooseFolder(1) + "<Alt-B> <Left> @snap long");
  // The run is 120 equal signs and "end". With no blank to break at, it fills 80 columns and the
  // other 43 go to row 7.
  EXPECT_EQ(Row("long", 6), std::string(80, '='));
  EXPECT_EQ(At("long", 1, 7, 44), std::string(40, '=') + "end ");
  const std::string quoted = "and a line with a > in the middle: abc def> ghi";
  EXPECT_EQ(At("long", 1, 8, static_cast<int>(quoted.size())), quoted);
  for (int x = 1; x <= static_cast<int>(quoted.size()); ++x) {
    SCOPED_TRACE("column " + std::to_string(x));
    // The first > stands in column 19. Colour changes from that column, not from the start of the
    // line, and the second > does not switch it back.
    EXPECT_EQ(Attr("long", x, 8), x < 19 ? kWhiteOnBlack : kCyanOnBlack);
  }
  EXPECT_EQ(At("long", 1, 9, 14), "back to white.");
  EXPECT_EQ(Attr("long", 1, 9), kWhiteOnBlack);
}

TEST_F(ReaderScenario, SoftLineEndsEndRows) {
  Run(ChooseFolder(4) + "<Alt-B> @snap soft");
  // Only 44 columns of text stand here although the next word would fit in 80, so the break comes
  // from the soft line end and not from wrapping.
  EXPECT_EQ(At("soft", 1, 5, 45), "This paragraph was written by an editor that ");
  EXPECT_EQ(At("soft", 1, 6, 22), "marks soft line ends  ");
  EXPECT_EQ(At("soft", 1, 7, 38), "with the byte 8Dh instead of a CR.    ");
}

TEST_F(ReaderScenario, ScrollingKeepsItsLimits) {
  // Sysop Notes 1 holds 326 lines (325 rows): every row can be reached, and
  // scrolling stops at the last one.
  Run(ChooseFolder(2) +
      "<Alt-B> <Up> @snap top <PgDn> @snap page2 <PgUp> <PgUp> @snap back "
      "<PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> @snap page14 "
      "<PgDn> <PgDn> <PgDn> @snap end <Down> @snap end2 <Up> @snap up1");
  EXPECT_EQ(At("top", 1, 5, 29), "This is the long text of the ");
  EXPECT_EQ(At("page2", 1, 5, 9), "Line 018:");
  // The second PgUp comes when the text is already at its top and must change nothing.
  EXPECT_EQ(At("back", 1, 5, 29), "This is the long text of the ");
  EXPECT_EQ(At("page14", 1, 5, 9), "Line 258:");
  EXPECT_EQ(At("page14", 1, 24, 9), "Line 277:");
  // The text's last row is the last one, on screen row 24; the status line stays.
  EXPECT_EQ(At("end", 1, 24, 16), "End of the log. ");
  EXPECT_EQ(At("end", 2, 25, 16), "Current Folder :");
  EXPECT_EQ(At("end2", 1, 24, 16), "End of the log. ");
  EXPECT_EQ(At("up1", 1, 24, 9), std::string(9, ' '));
  EXPECT_EQ(At("up1", 1, 23, 9), "Line 320:");
}

// Unlike in the long text, a page down here goes past the last line and leaves the text area
// blank; PgUp must still bring the text back.
TEST_F(ReaderScenario, PgDnInAShortMessageShowsEmptyRows) {
  Run(ChooseFolder(1) + "<Alt-B> <PgDn> @snap empty <PgUp> @snap back");
  for (int y = 5; y <= 24; ++y) EXPECT_EQ(Row("empty", y), std::string(80, ' ')) << "row " << y;
  EXPECT_EQ(At("back", 1, 5, 15), "Hello everyone,");
}

TEST_F(ReaderScenario, ReadingMailMarksItReceivedEveryTime) {
  const auto before = ReadBytes(HeaderFile(1));
  Run(ChooseFolder(1) + "<Alt-B> \"i\" \"4\" <Enter> @snap mail <Alt-Q>");
  EXPECT_EQ(At("mail", 65, 2, 4), "4/8 ");
  // The header on the screen is the one read: not yet received.
  EXPECT_EQ(At("mail", 55, 3, 24), std::string(24, ' '));
  MsgHeader h = Header(1, 4);
  EXPECT_TRUE(TestBit(kAttrReceived, h.MsgAttr));
  EXPECT_EQ(h.RecvDate, kFakeTimePacked);
  // Only the attribute byte and RecvDate of record 4 changed.
  auto after = ReadBytes(HeaderFile(1));
  // The sizes must match before the loop, which indexes both files with the same i.
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    // Records count from 0, so message 4 is record 3. Byte 30 is MsgAttr and bytes 37 to 40 are
    // RecvDate; these are skipped because the decoded header was checked above.
    const size_t rec = i / kMsgHeaderSize, off = i % kMsgHeaderSize;
    if (rec == 3 && (off == 30 || (off >= 37 && off < 41))) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }

  // Shown again: RecvDate is written again, and the header shows the mark.
  h.RecvDate = 0x1C650000;  // 5 March 1994
  // A planted date that differs from the clock tells a second write from a date merely left over
  // from the first run.
  PutHeader(1, 4, h);
  Run(ChooseFolder(1) + "<Alt-B> @snap again");
  EXPECT_EQ(At("again", 65, 2, 4), "4/8 ");
  // The planted date is shown, day first, because the header is read before the new date is
  // stored; the file already holds the clock's time.
  EXPECT_EQ(At("again", 55, 3, 22), "Received  (5/3/1994)  ");
  EXPECT_EQ(Header(1, 4).RecvDate, kFakeTimePacked);

  // A message to someone else is left alone.
  EXPECT_EQ(Header(1, 1).RecvDate, 0u);
  // Message 1 was on the screen as well, since the first run opened on it before the jump to 4.
  EXPECT_FALSE(TestBit(kAttrReceived, Header(1, 1).MsgAttr));
}

TEST_F(ReaderScenario, LastReadRecordIsSavedForTheMessageShown) {
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Right> @snap third");
  EXPECT_EQ(At("third", 65, 2, 4), "3/8 ");
  const auto bytes = ReadBytes(LastReadFile());
  ASSERT_EQ(bytes.size(), 10u * 128u);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The file is ten blocks of 128 bytes. Byte 128 opens the block of folder 1 and holds 3 for
    // the message shown; the other blocks start with 1, and the remaining bytes are 0.
    const uint8_t expected = i == 128 ? 3 : i % 128 == 0 ? 1 : 0;
    ASSERT_EQ(bytes[i], expected) << "byte " << i;
  }
  // The next run starts where this one stopped.
  Run(ChooseFolder(1) + "<Alt-B> @snap resumed");
  EXPECT_EQ(At("resumed", 65, 2, 4), "3/8 ");
}

TEST_F(ReaderScenario, JumpWithINeverLeavesTheFolder) {
  struct Case {
    std::string typed;
    std::string shown;
  };
  // Message 2 is showing when the prompt opens. 8 is the highest number accepted; 0, 9, a number
  // too big for 16 bits, an empty entry and Esc leave the reader on 2.
  const Case cases[] = {
      {"\"5\" <Enter>", "5/8 "}, {"\"8\" <Enter>", "8/8 "},   {"\"0\" <Enter>", "2/8 "},
      {"\"9\" <Enter>", "2/8 "}, {"\"99999\" <Enter>", "2/8 "}, {"<Enter>", "2/8 "},
      {"<Esc>", "2/8 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed " + c.typed);
    // The single Right reaches message 2 only if the run opens on message 1, which is why the
    // last-read file is zeroed after each case.
    RunResult r = Run(ChooseFolder(1) + "<Alt-B> <Right> \"I\" @snap ask " + c.typed + " @snap after");
    EXPECT_EQ(r.exitCode, 99) << r.out;
    EXPECT_EQ(At("ask", 32, 11, 16), "Message Number :");
    EXPECT_EQ(At("after", 65, 2, 4), c.shown);
    // Reset the position for the next case.
    WriteBytes(LastReadFile(), std::vector<uint8_t>(10 * 128, 0));
  }
}

TEST_F(ReaderScenario, DelAndInsFlagTheMessage) {
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Del> @snap deleted");
  EXPECT_EQ(At("deleted", 65, 4, 15), "*** Deleted ***");
  EXPECT_EQ(Attr("deleted", 65, 4), 0x1C);
  // The deleted flag is bit 0: Del turns 0x40 into 0x41 and Ins turns it back, leaving the other
  // bits as they were.
  EXPECT_EQ(Header(1, 2).MsgAttr, 0x41);
  // No Right is needed here: the last-read record reopens the folder on message 2.
  Run(ChooseFolder(1) + "<Alt-B> @snap shown <Ins> @snap undeleted");
  EXPECT_EQ(At("shown", 65, 4, 15), "*** Deleted ***");
  EXPECT_EQ(At("undeleted", 65, 4, 15), std::string(15, ' '));
  EXPECT_EQ(Header(1, 2).MsgAttr, 0x40);
}

TEST_F(ReaderScenario, AltQLeavesToTheMainScreen) {
  Run(ChooseFolder(1) + "<Alt-B> <Alt-Q> @snap idle");
  EXPECT_EQ(At("idle", 55, 2, 9), "Message #");
  EXPECT_EQ(At("idle", 13, 2, 10), std::string(10, ' '));
  // The snapshot helper turns each non-ASCII character into '?', so 80 of them mean the row is
  // filled with the idle screen's background pattern, not with question marks.
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(ReaderScenario, MenuFromTheReaderUndeleteLeavesIt) {
  // Local Chat 6 is flagged deleted.
  Run(ChooseFolder(1) + "<Alt-B> \"I\" \"6\" <Enter> @snap six <Esc> <Down> <Down> <Down> <Enter> @snap idle");
  EXPECT_EQ(At("six", 65, 4, 15), "*** Deleted ***");
  // The flag is read from the header file, so the undelete must have been stored and not just
  // drawn.
  EXPECT_FALSE(TestBit(kAttrDeleted, Header(1, 6).MsgAttr));
  EXPECT_EQ(At("idle", 55, 2, 9), "Message #");
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

TEST_F(ReaderScenario, MenuFromTheReaderDeleteKeepsReading) {
  Run(ChooseFolder(1) + "<Alt-B> <Esc> <Down> <Down> <Enter> <Esc> @snap back <Down> @snap scrolled");
  EXPECT_TRUE(TestBit(kAttrDeleted, Header(1, 1).MsgAttr));
  EXPECT_EQ(At("back", 65, 4, 15), "*** Deleted ***");
  EXPECT_EQ(At("back", 1, 5, 15), "Hello everyone,");
  // The second text line is blank, so an empty row 5 shows that Down scrolled the message: keys go
  // to the reader again and not to the menu.
  EXPECT_EQ(At("scrolled", 1, 5, 15), std::string(15, ' '));
}

TEST_F(ReaderScenario, MenuReadMessagesReturnsToTheReader) {
  Run(ChooseFolder(1) + "<Alt-B> <Right> <Esc> <Right> <Right> <Enter> @snap back <Right> @snap next");
  EXPECT_EQ(At("back", 65, 2, 4), "2/8 ");
  // Stepping from 2 to 3 shows that the reader kept its place while the menu was open.
  EXPECT_EQ(At("next", 65, 2, 4), "3/8 ");
}

TEST_F(ReaderScenario, AltFFromTheReaderChangesFolderAndLeaves) {
  // Folder 10 is the ninth entry because number 5 is undefined, so Pick sends eight Downs and
  // Enter.
  Run(ChooseFolder(1) + "<Alt-B> <Alt-F> " + Pick(Position(10)) + " @snap idle <Alt-B> @snap read");
  EXPECT_EQ(At("idle", 19, 25, 16), "10 Announcements");
  // The sender field is blank although the status line already names the new folder: the choice
  // closes the reader, and a second Alt-B is needed to read there.
  EXPECT_EQ(At("idle", 13, 2, 10), std::string(10, ' '));
  EXPECT_EQ(At("read", 65, 2, 4), "1/2 ");
  EXPECT_EQ(At("read", 13, 4, 9), "New hours");
}

TEST_F(ReaderScenario, NoFolderChosenGivesABoxAndReturns) {
  RunResult r = Run("<Alt-B> @snap box <Space> @snap idle");
  EXPECT_EQ(r.exitCode, 99);
  EXPECT_EQ(At("box", 12, 10, 60), " You must select a folder first - Press any key to continue ");
  EXPECT_EQ(Attr("box", 12, 10), 0x4E);
  // The key that closes the box leads back to the idle screen; no reader opens without a folder.
  EXPECT_EQ(Row("idle", 10), std::string(80, '?'));
}

}  // namespace
}  // namespace reading
