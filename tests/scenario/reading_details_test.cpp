// The reader's windows and keys beyond scrolling: the details window (D),
// control lines shown dimmed in the text (K), the reply chain ('-' and '+')
// and the list of the reader's keys (F1).
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class DetailsScenario : public ReadingScenario {
 protected:
  // The whole snapshot, text and attributes, to compare two screens.
  std::string Screen(const std::string& snap) const {
    std::string all;
    for (int y = 1; y <= 25; ++y) {
      all += Row(snap, y) + "\n";
      for (int x = 1; x <= 80; ++x) all += std::to_string(Attr(snap, x, y)) + " ";
      all += "\n";
    }
    return all;
  }
  // Adds an echomail message with every kind of control line, answering
  // message 2 of the folder; returns its number.
  int AddEchoWithControlLines() {
    const int n = AddMessage(4, "Ann Reader", "Frank Moor", "Control lines everywhere",
                             "\x01MSGID: 3:712/404 6b1c1234\r\x01REPLY: 2:280/1.5 6b1b1111\r\x01PID: Tobrind 1.00\r"
                             "\x01TZUTC: 0100\rBody line one.\r\rBody line two.\r--- Tobrind V1.00\r"
                             " * Origin: Demo (3:712/404)\rSEEN-BY: 712/404 280/1\rSEEN-BY: 712/1\r\x01PATH: 712/404\r",
                             0x48);  // Private, Local
    MsgHeader h = Header(4, n);
    h.ReplyTo = 2;
    h.OrigAddress = {3, 712, 404, 0};
    h.PostDate = 0x5D6991E0;  // 9 Nov 2026 18:15:00
    PutHeader(4, n, h);
    return n;
  }
  static std::string Goto(int n) { return "\"I\" \"" + std::to_string(n) + "\" <Enter> "; }
};

constexpr int kWindow = 0x1F;       // white on blue
constexpr int kWindowTitle = 0x1E;  // yellow on blue
constexpr int kDimmed = 0x08;       // control lines in the text

TEST_F(DetailsScenario, DetailsWindowShowsEveryFieldAndControlLine) {
  const int n = AddEchoWithControlLines();
  Run(ChooseFolder(4) + "<Alt-B> " + Goto(n) + "@snap before \"d\" @snap details <End> @snap end <Home> <Down> "
      "@snap down <Esc> @snap after");
  // The window: rows 2-24, columns 3-78, one line a row from row 3, column 5.
  const std::string top = Row("details", 2);
  EXPECT_NE(top.find(" Message details "), std::string::npos) << top;
  EXPECT_EQ(Attr("details", 3, 2), kWindow);
  EXPECT_EQ(Attr("details", 40, 2), kWindowTitle);
  EXPECT_EQ(Attr("details", 5, 3), kWindow);
  struct Case {
    const char* snap;
    int row;
    const char* text;
  };
  const Case cases[] = {
      {"details", 3, "Folder        4 Fido Echo, echomail"},
      {"details", 4, "Message       "},
      {"details", 5, "From          Ann Reader"},
      {"details", 6, "To            Frank Moor"},
      {"details", 7, "Subject       Control lines everywhere"},
      {"details", 8, "Written       09/11/2026 18:15:00"},
      {"details", 9, "Received      none"},
      {"details", 10, "From address  3:712/404"},
      {"details", 11, "To address    none"},
      {"details", 12, "Attributes    Private, Local (MsgAttr 48h, NetAttr 00h)"},
      {"details", 13, "Reply to      message 2"},
      {"details", 14, "See also      none"},
      {"details", 15, "Text          "},
      {"details", 17, "Control lines"},
      {"details", 18, "MSGID: 3:712/404 6b1c1234"},
      {"details", 19, "REPLY: 2:280/1.5 6b1b1111"},
      {"details", 20, "PID: Tobrind 1.00"},
      {"details", 21, "TZUTC: 0100"},
      {"details", 22, "SEEN-BY: 712/404 280/1"},
      {"details", 23, "SEEN-BY: 712/1"},
      {"end", 3, "Message       "},
      {"end", 23, "PATH: 712/404"},
      {"down", 3, "Message       "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.snap) + " row " + std::to_string(c.row));
    EXPECT_EQ(At(c.snap, 5, c.row, static_cast<int>(std::string(c.text).size())), c.text);
  }
  const std::string number = "Message       " + std::to_string(n) + " of " + std::to_string(n) + " ";
  EXPECT_EQ(At("details", 5, 4, static_cast<int>(number.size())), number);
  // The text's length and place in the text file, as the header stores them.
  const MsgHeader h = Header(4, n);
  const std::string text =
      "Text          " + std::to_string(h.TextLength) + " bytes at offset " + std::to_string(h.TextStart);
  EXPECT_EQ(At("details", 5, 15, static_cast<int>(text.size())), text);
  // Where the window is, on its bottom frame, while it scrolls.
  EXPECT_NE(Row("details", 24).find(" 1-21 of 22 "), std::string::npos) << Row("details", 24);
  EXPECT_NE(Row("end", 24).find(" 2-22 of 22 "), std::string::npos) << Row("end", 24);
  // ESC gives back the reader's screen exactly.
  EXPECT_EQ(Screen("after"), Screen("before"));
}

// A local message: no addresses, no control lines, attributes by name, as
// the folder holds them now (the message to the user was just marked
// received).
TEST_F(DetailsScenario, DetailsOfALocalMessage) {
  Run(ChooseFolder(1) + "<Alt-B> " + Goto(4) + "\"D\" @snap details <Esc>");
  struct Case {
    int row;
    const char* text;  // followed by blanks
  };
  const Case cases[] = {
      {3, "Folder        1 Local Chat, local"},
      {10, "From address  none"},
      {11, "To address    none"},
      {12, "Attributes    Private, Received, Local (MsgAttr 58h, NetAttr 00h)"},
      {17, "Control lines"},
      {18, "none"},
  };
  for (const Case& c : cases) {
    const std::string want = std::string(c.text) + "  ";
    EXPECT_EQ(At("details", 5, c.row, static_cast<int>(want.size())), want);
  }
  // The window keeps its size for a short list.
  EXPECT_EQ(Attr("details", 3, 24), kWindow);
}

TEST_F(DetailsScenario, ControlLinesShownDimmedAndHiddenAgain) {
  Run(ChooseFolder(3) + "<Alt-B> @snap hidden \"k\" @snap shown <Right> @snap next \"K\" @snap again <Left> "
                        "@snap back");
  struct Case {
    const char* snap;
    int row;
    const char* text;
    int attr;
  };
  const Case cases[] = {
      {"hidden", 5, "Hello Zed,", 0x0F},
      {"shown", 5, "@MSGID: 3:712/404 6b1a2c00", kDimmed},
      {"shown", 6, "@PID: Demo", kDimmed},
      {"shown", 7, "Hello Zed,", 0x0F},
      // The choice stays for the next message.
      {"next", 5, "@MSGID: 3:712/1.7 6b1a3f10", kDimmed},
      {"next", 6, "@REPLY: 3:712/404 6b1a2c00", kDimmed},
      {"next", 7, "Hi Ann,", 0x0F},
      {"again", 5, "Hi Ann,", 0x0F},
      {"back", 5, "Hello Zed,", 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.snap) + " " + c.text);
    EXPECT_EQ(At(c.snap, 1, c.row, static_cast<int>(std::string(c.text).size()) + 1), std::string(c.text) + " ");
    EXPECT_EQ(Attr(c.snap, 1, c.row), c.attr);
  }
  EXPECT_EQ(At("hidden", 1, 6, 10), "          ");
}

// SEEN-BY lines are ordinary text until K shows them as control lines.
TEST_F(DetailsScenario, SeenByLinesDimmedWithTheOthers) {
  const int n = AddEchoWithControlLines();
  Run(ChooseFolder(4) + "<Alt-B> " + Goto(n) + "@snap hidden \"K\" @snap shown");
  EXPECT_EQ(At("hidden", 1, 10, 22), "SEEN-BY: 712/404 280/1");
  EXPECT_EQ(Attr("hidden", 1, 10), 0x0F);
  EXPECT_EQ(At("shown", 1, 14, 22), "SEEN-BY: 712/404 280/1");
  EXPECT_EQ(Attr("shown", 1, 14), kDimmed);
  EXPECT_EQ(At("shown", 1, 15, 14), "SEEN-BY: 712/1");
  EXPECT_EQ(Attr("shown", 1, 15), kDimmed);
  EXPECT_EQ(At("shown", 1, 16, 14), "@PATH: 712/404");
}

// Local Chat: 1 <- 2 <- 3 (each answers the one before).
TEST_F(DetailsScenario, ReplyChainBackAndForth) {
  Run(ChooseFolder(1) + "<Alt-B> @snap m1 \"-\" @snap noanswer \"+\" @snap stays \"+\" @snap m2 \"+\" @snap m3 "
                        "\"+\" @snap noreply <Space> \"-\" @snap back2 \"-\" @snap back1");
  const std::string answersNone = " This message answers no other - Press any key to continue ";
  const std::string noReply = " No reply to this message - Press any key to continue ";
  struct Case {
    const char* snap;
    const char* number;   // at (65, 2)
    std::string box;      // row 10, centred; empty: no box
  };
  const Case cases[] = {
      {"m1", "1/8 ", ""},      {"noanswer", "1/8 ", answersNone},
      {"stays", "1/8 ", ""},  // the key that closes the box does nothing else
      {"m2", "2/8 ", ""},      {"m3", "3/8 ", ""},
      {"noreply", "3/8 ", noReply}, {"back2", "2/8 ", ""},
      {"back1", "1/8 ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snap);
    EXPECT_EQ(At(c.snap, 65, 2, 4), c.number);
    if (c.box.empty()) {
      EXPECT_EQ(Row(c.snap, 10).find("Press any key"), std::string::npos);
    } else {
      const int x = (80 - static_cast<int>(c.box.size())) / 2 + 1;
      EXPECT_EQ(At(c.snap, x, 10, static_cast<int>(c.box.size())), c.box);
      EXPECT_EQ(Attr(c.snap, x, 10), 0x4E);
    }
  }
  EXPECT_EQ(At("m2", 1, 5, 12), "Sysop wrote:");
}

TEST_F(DetailsScenario, AChainLinkOutsideTheFolder) {
  MsgHeader h = Header(1, 8);
  h.SeeAlso = 99;
  PutHeader(1, 8, h);
  Run(ChooseFolder(1) + "<Alt-B> <Left> \"+\" @snap box");
  const std::string box = " Message 99 is not in this folder - Press any key to continue ";
  EXPECT_EQ(At("box", (80 - static_cast<int>(box.size())) / 2 + 1, 10, static_cast<int>(box.size())), box);
  EXPECT_EQ(At("box", 65, 2, 4), "8/8 ");
}

TEST_F(DetailsScenario, F1ListsTheReaderKeys) {
  // The list is longer than its window: the rest is one PgDn away.
  Run(ChooseFolder(1) + "<Alt-B> @snap before <F1> @snap keys <PgDn> @snap rest <Esc> @snap after");
  std::string all;
  for (const char* snap : {"keys", "rest"})
    for (int y = 1; y <= 25; ++y) all += Row(snap, y) + "\n";
  EXPECT_NE(all.find(" Reader keys "), std::string::npos) << all;
  const char* lines[] = {
      "Up, Down, PgUp, PgDn  scroll the message",
      "Left, Right           previous and next message",
      "I                     go to a message number",
      "-, +                  the message this one answers, its first reply",
      "D                     details: every header field and control line",
      "K                     show or hide the control lines in the text",
      "DEL, INS              flag the message deleted, undeleted",
      "Alt-R                 reply to the message",
      "Alt-X                 leave Tobrind",
      "F1                    this list",
  };
  for (const char* line : lines) EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  EXPECT_EQ(Screen("after"), Screen("before"));
}

}  // namespace
}  // namespace reading
