// Message to File and Print Message on the demo BBS: the files and printer
// bytes they write, their questions and boxes.
#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

// Drives the program with scripted keys to copy messages to disk and to the printer, then compares
// the bytes written and the boxes on the screen. A test joins key strings into a script,
// RunWithDrives starts the program with drive C: and LPT1 taken from the fixture's root and lpt,
// and Head builds the heading expected in front of the message text. Both fields are read when a
// run starts, so another printer has to be set before the run. Files stay on disk between the runs
// of one test, so later runs may build on earlier ones.
const std::string kMenuToFile = "<Esc> <Left> <Left> <Down> <Enter> ";
// One Down more than the file copy needs. The tests leave the reader with Alt-Q before sending
// either menu string.
const std::string kMenuPrint = "<Esc> <Left> <Left> <Down> <Down> <Enter> ";

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The heading is five lines: rule, From, To, Subject, rule. The tests expect a width of 79 for
// file copies and 77 for print jobs.
std::string Head(int width, const std::string& from, const std::string& to, const std::string& subject) {
  const std::string sep(static_cast<size_t>(width), '-');
  return sep + "\r\n   From : " + from + "\r\n     To : " + to + "\r\nSubject : " + subject + "\r\n" + sep + "\r\n";
}

const std::string kWelcomeBody =
    "Hello everyone,\r\n\r\nthis folder is for local chat. Be kind, quote little,\r\nand sign your messages.\r\n\r\n"
    "-- Sysop\r\n";

// Drive C: is the test's directory, the printer a file in it.
class ExportScenario : public ReadingScenario {
 protected:
  // The base set-up comes first because root is derived from its BBS directory. TEMP is created
  // here since a copy to a missing path is refused, and lpt.out is only named, so its existence
  // later shows that something was printed.
  void SetUp() override {
    ReadingScenario::SetUp();
    root = Bbs().parent_path();
    fs::create_directories(root / "TEMP");
    lpt = (root / "lpt.out").string();
  }
  // A run with drive C: and the printer set.
  RunResult RunWithDrives(const std::string& script) {
    return Run(script, {{"DOS_DRIVE_C", root.string()}, {"LPT1", lpt}});
  }
  // Answers the two prompts of the dialog, path and then name. If the file exists or cannot be
  // written, the next key in the script goes to the question or box that follows.
  std::string ToFileKeys(const std::string& path, const std::string& name) const {
    return "<Alt-C> \"" + path + "\" <Enter> \"" + name + "\" <Enter> ";
  }
  bool TempFileLeft() const { return writing::TempFileLeft(Bbs()); }

  fs::path root;
  std::string lpt;
};

TEST_F(ExportScenario, ToFileFromTheReaderForEveryFormOfThePath) {
  const std::string expected = Head(79, "Sysop", "All", "Welcome to the demo board") + kWelcomeBody;
  // The raw strings keep both backslashes, so the script text holds them doubled. The last form
  // also checks that lower case and a trailing slash still lead to TEMP.
  for (const std::string path : {R"(C:\\TEMP)", R"(C:\\TEMP\\)", "TEMP", "temp/"}) {
    // Without this, the copy from the previous path would bring up the question about an existing
    // file, and could also pass for the new result.
    fs::remove(root / "TEMP" / "MSG.TXT");
    RunResult r = RunWithDrives(ChooseFolder(1) + "<Alt-B> " + ToFileKeys(path, "MSG.TXT") + "@snap back <Alt-Q>");
    EXPECT_EQ(r.exitCode, 99) << path << r.out;
    EXPECT_EQ(Text(ReadBytes(root / "TEMP" / "MSG.TXT")), expected) << path;
    // Back in the reader, on the same message.
    EXPECT_EQ(At("back", 3, 4, 35), "Subject : Welcome to the demo board") << path;
  }
}

TEST_F(ExportScenario, ToFileDropsControlLinesAndSoftBreaks) {
  RunWithDrives(ChooseFolder(3) + "<Alt-B> \"I\" \"1\" <Enter> " + ToFileKeys("TEMP", "NET.TXT") + "<Alt-Q> " +
      ChooseFolder(4) + "<Alt-B> \"I\" \"1\" <Enter> " + ToFileKeys("TEMP", "ECHO.TXT") + "<Alt-Q>");
  EXPECT_EQ(Text(ReadBytes(root / "TEMP" / "NET.TXT")),
            Head(79, "Ann Reader", "Zed Point", "Point setup") +
                "Hello Zed,\r\n\r\nhow is the point setup going?\r\nAnn\r\n");
  // A soft line end (8Dh) is dropped without a blank in its place, which is why the expected text
  // has "thatmarks" and "endswith" run together. Real paragraph ends become CR LF, and the tear
  // and Origin lines are kept.
  EXPECT_EQ(Text(ReadBytes(root / "TEMP" / "ECHO.TXT")),
            Head(79, "Eve Adams", "All", "Soft line ends") +
                "This paragraph was written by an editor thatmarks soft line endswith the byte 8Dh instead of a "
                "CR.\r\n\r\nThe reader ends lines there as well.\r\n\r\n--- Tobrind V1.00 \r\n * Origin: Vantorra "
                "Demo Board, where the echo lives (3:712/404)\r\n");
}

TEST_F(ExportScenario, ToFileExistingFileOverwriteAppendCancel) {
  const fs::path file = root / "TEMP" / "MSG.TXT";
  const std::string copy = Head(79, "Sysop", "All", "Welcome to the demo board") + kWelcomeBody;
  // The name is typed in lower case while the file on disk is MSG.TXT, so the question appears
  // only if the lookup ignores case.
  const std::string open = ChooseFolder(1) + "<Alt-B> " + ToFileKeys("TEMP", "msg.txt");
  WriteBytes(file, {'o', 'l', 'd', '\r', '\n'});

  // Any other key asks again; a lower-case a appends.
  RunWithDrives(open + "@snap asked \"x\" @snap again \"a\" <Alt-Q>");
  EXPECT_EQ(At("asked", 18, 10, 44), " File exists - Overwrte/Append/Cancel (OAC) ");
  EXPECT_EQ(At("again", 18, 10, 44), " File exists - Overwrte/Append/Cancel (OAC) ");
  EXPECT_EQ(Text(ReadBytes(file)), "old\r\n" + copy);

  // Cancel must keep what the append run left, the old line plus one copy. The overwrite run after
  // it starts from that same file and must leave a single copy.
  RunWithDrives(open + "\"c\" <Alt-Q>");
  EXPECT_EQ(Text(ReadBytes(file)), "old\r\n" + copy);

  RunWithDrives(open + "\"O\" <Alt-Q>");
  EXPECT_EQ(Text(ReadBytes(file)), copy);
}

TEST_F(ExportScenario, ToFileBoxesAndTheProgramGoesOn) {
  fs::create_directories(root / "TEMP" / "SUB");
  // Three refusals in one run: a missing directory, a name that belongs to a directory, and a
  // wildcard. Each Space closes a box and the next Alt-C works from the reader, so a refusal must
  // not end the reading.
  RunResult r = RunWithDrives(ChooseFolder(1) + "<Alt-B> " + ToFileKeys(R"(C:\\NOPE)", "MSG.TXT") +
                              "@snap nopath <Space> " + ToFileKeys("TEMP", "SUB") + "@snap dir <Space> " +
                              ToFileKeys("TEMP", "M*.TXT") + "@snap wild <Space> <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("nopath", 18, 10, 47), " Path does not exist - Aborted - Press any key ");
  EXPECT_EQ(At("dir", 18, 10, 48), " Cannot write to file - Aborted - Press any key ");
  EXPECT_EQ(At("wild", 18, 10, 48), " Cannot write to file - Aborted - Press any key ");
  EXPECT_FALSE(fs::exists(root / "NOPE"));
  EXPECT_TRUE(fs::is_directory(root / "TEMP" / "SUB"));
  // SUB is the only entry allowed in TEMP, so neither refused name may have left a file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "TEMP"), fs::directory_iterator()), 1);
}

TEST_F(ExportScenario, ToFileEmptyAnswerMenuAgainOrBackToTheReader) {
  // The same two ESCs are tried from both starting points: from the menu they lead back to the
  // open menu, from Alt-C in the reader back to the message.
  RunResult r = RunWithDrives(ChooseFolder(1) + "<Alt-B> <Alt-Q> " + kMenuToFile + "<Esc> <Esc> @snap menu <Esc> " +
                    "<Alt-B> <Alt-C> <Esc> <Esc> @snap reader <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("menu", 3, 1, 4), "Main");
  // From the reader's hot key the dialog does not come back.
  EXPECT_EQ(At("reader", 3, 4, 35), "Subject : Welcome to the demo board");
  EXPECT_EQ(Row("reader", 11).find("Message to File"), std::string::npos);
}

TEST_F(ExportScenario, NoMessageBoxes) {
  // No folder yet; then a message number left over from a bigger folder.
  RunResult r = RunWithDrives(kMenuToFile + "@snap tofile <Space> " + kMenuPrint + "@snap print <Space> " +
                              ChooseFolder(1) + "<Alt-B> <Left> <Alt-Q> " + ChooseFolder(2) + kMenuToFile +
                              "\"TEMP\" <Enter> \"X.TXT\" <Enter> @snap beyond <Space> " + kMenuPrint +
                              "@snap beyondprint <Space>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  const std::string box = " You must select a message first - Press any key to continue ";
  for (const char* snap : {"tofile", "print", "beyond", "beyondprint"}) {
    EXPECT_EQ(At(snap, 12, 10, 61), box) << snap;
  }
  EXPECT_FALSE(fs::exists(root / "TEMP" / "X.TXT"));
  EXPECT_FALSE(fs::exists(root / "lpt.out"));
}

TEST_F(ExportScenario, PrintSendsTheCopyAndDeletesTheTemporaryFile) {
  RunResult r = RunWithDrives(ChooseFolder(10) + "<Alt-B> \"I\" \"1\" <Enter> <Alt-I> @snap back <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  // The job ends with a form feed, so even a short message ejects its page.
  EXPECT_EQ(Text(ReadBytes(root / "lpt.out")),
            Head(77, "Sysop", "All", "New hours") + "The board is now up around the clock.\r\n\f");
  EXPECT_FALSE(TempFileLeft());
  EXPECT_EQ(At("back", 3, 4, 19), "Subject : New hours");
}

TEST_F(ExportScenario, PrintPagesOf55LinesAndCutsLongLines) {
  // 95 text lines make a copy of 100 lines.
  std::string text;
  for (int i = 1; i <= 95; ++i) text += "line " + std::to_string(i) + "\r";
  const int hundred = AddMessage(10, "Sysop", "All", "Hundred", text);
  // Dropping the soft line end joins both halves into one line of 300 characters. The print is cut
  // at 255, so all 150 a's and 105 of the b's remain.
  const int wide =
      AddMessage(10, "Sysop", "All", "Wide", std::string(150, 'a') + "\x8D" + std::string(150, 'b') + "\r");
  RunWithDrives(ChooseFolder(10) + "<Alt-B> \"I\" \"" + std::to_string(hundred) + "\" <Enter> <Alt-I> <Alt-Q>");
  const std::string printed = Text(ReadBytes(root / "lpt.out"));
  const size_t firstPage = printed.find('\f');
  ASSERT_NE(firstPage, std::string::npos);
  auto count = [](const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2)) ++n;
    return n;
  };
  EXPECT_EQ(count(printed.substr(0, firstPage)), 55u);
  // The remainder has its first form feed at its last byte, so there are exactly two pages and
  // nothing follows the second.
  EXPECT_EQ(printed.substr(firstPage + 1).find('\f'), printed.size() - firstPage - 2);
  EXPECT_EQ(count(printed.substr(firstPage + 1)), 45u);
  EXPECT_EQ(printed.substr(firstPage - 9, 9), "line 50\r\n");

  // Removed so that the comparison below sees the second job alone.
  fs::remove(root / "lpt.out");
  RunWithDrives(ChooseFolder(10) + "<Alt-B> \"I\" \"" + std::to_string(wide) + "\" <Enter> <Alt-I> <Alt-Q>");
  EXPECT_EQ(Text(ReadBytes(root / "lpt.out")),
            Head(77, "Sysop", "All", "Wide") + std::string(150, 'a') + std::string(105, 'b') + "\r\n\f");
}

TEST_F(ExportScenario, PrinterNotReadyPrintsNothing) {
  // The printer file lies in a directory that does not exist, so it cannot be opened. The checks
  // below also make sure that the directory is not created and no temporary file stays.
  lpt = (root / "nodir" / "lpt").string();
  RunResult r = RunWithDrives(ChooseFolder(10) + "<Alt-B> <Alt-I> @snap box <Space> @snap back <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("box", 18, 10, 34), "Printer not online - Press any key");
  EXPECT_EQ(At("back", 3, 4, 9), "Subject :");
  EXPECT_FALSE(fs::exists(root / "nodir"));
  EXPECT_FALSE(TempFileLeft());
}

TEST_F(ExportScenario, PrintThroughASpoolCommand) {
  // A leading | makes the rest a command that receives the job on its standard input; the bytes
  // must equal those sent to a plain printer file.
  lpt = "|cat > " + (root / "spool.out").string();
  RunWithDrives(ChooseFolder(10) + "<Alt-B> \"I\" \"1\" <Enter> <Alt-I> <Alt-Q>");
  EXPECT_EQ(Text(ReadBytes(root / "spool.out")),
            Head(77, "Sysop", "All", "New hours") + "The board is now up around the clock.\r\n\f");

  // A spooler that refuses the job is reported; the program goes on.
  lpt = "|false";
  // The command false reads nothing and exits with a failure status, which must bring up the error
  // box, and the temporary file must be gone even then.
  RunResult r = RunWithDrives(ChooseFolder(10) + "<Alt-B> <Alt-I> @snap failed <Space> <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(At("failed", 18, 10, 53), " Printer error - Message not printed - Press any key ");
  EXPECT_FALSE(TempFileLeft());
}

}  // namespace
}  // namespace reading
