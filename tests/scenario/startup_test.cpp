// Start-up, the idle screen, the menu and the way out, run as a user would on
// a fresh demo BBS through the headless display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "msgbase/records.h"
#include "support/scenario.h"

namespace {

namespace fs = std::filesystem;
using scenario::Scenario;

// An empty needle counts as found, because std::string::find returns 0 for it, so a blank entry in
// a list of expected texts would check nothing.
bool Has(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

// fs::resize_file throws when the file does not exist, so a misspelt name fails the case instead
// of leaving the tree whole.
void Truncate(const fs::path& p, size_t size) { fs::resize_file(p, size); }

// One way to break a fresh tree, and the stop that must follow. breakTree is a plain function
// pointer, so the lambdas in the table cannot capture anything and get at the tree only through
// their Scenario argument.
struct StopCase {
  const char* name;
  void (*breakTree)(Scenario&);
  std::vector<std::pair<std::string, std::string>> env;
  int exitCode;
  // Each entry is looked for on its own as a part of the output; their order is not checked.
  std::vector<std::string> lines;
};

TEST(StartupStops, EachStopWritesItsLinesAndExitCode) {
  const StopCase cases[] = {
      {"config missing", [](Scenario& s) { fs::remove(s.Bbs() / "CONFIG.BRX"); }, {}, 1,
       {"CONFIG.BRX not found", "Use CONFIG.EXE to Create it"}},
      {"constant missing", [](Scenario& s) { fs::remove(s.Bbs() / "CONSTANT.BRX"); }, {}, 1,
       {"CONSTANT.BRX not found", "Use CONFIG.EXE to Create it"}},
      {"system path invalid", [](Scenario&) {}, {{"BRX", "/nonexistent-tobrind-dir/bbs"}}, 1,
       {"System Path Invalid.", "Please Change BRX Environment Variable."}},
      {"config too short", [](Scenario& s) { Truncate(s.Bbs() / "CONFIG.BRX", 100); }, {}, 100,
       {"Runtime error 100 at "}},
      {"constant too short", [](Scenario& s) { Truncate(s.Bbs() / "CONSTANT.BRX", 40); }, {}, 100,
       {"Runtime error 100 at "}},
      {"user unknown",
       [](Scenario& s) {
         // Opening for both reading and writing keeps the rest of the file; with std::ios::out
         // alone the stream would empty it, and the case would then test a short file instead of
         // an unknown user.
         std::fstream f(s.Bbs() / "CONSTANT.BRX", std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(50);
         // A string with its length in front: 0x0B is 11, the length of "Nobody Here". The array
         // holds 13 bytes with the closing zero, so 12 are written, at offsets 50 to 61.
         const char name[] = "\x0BNobody Here";
         f.write(name, sizeof name - 1);
       },
       {}, 1, {"Nobody Here not found in ", "USERS.BBS"}},
  };
  for (const auto& c : cases) {
    // Each case gets a tree of its own, since the damage done by one would otherwise stop the next
    // for the wrong reason.
    Scenario s;
    c.breakTree(s);
    auto r = s.Run("<Alt-X>", {}, c.env);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.out;
    for (const auto& line : c.lines) EXPECT_TRUE(Has(r.out, line)) << c.name << ": no '" << line << "' in\n" << r.out;
    // Stop lines of the program's own begin with the small square and a blank.
    if (c.exitCode == 1) {
      // rfind with position 0 tests only the start of the output. The square is accepted in either
      // form, as the three UTF-8 bytes of U+25A0 or as the single CP437 byte FEh.
      EXPECT_TRUE(r.out.rfind("\xE2\x96\xA0 ", 0) == 0 || r.out.rfind("\xFE ", 0) == 0) << c.name << ": " << r.out;
    }
    // No frame was ever shown: the stop came before any screen.
    EXPECT_FALSE(s.Snap("final").ok) << c.name;
  }
}

TEST(Startup, MainScreenAndAboutBoxWithTheirColours) {
  Scenario s;
  // The first Esc closes the about box and also opens the menu, the second closes the menu, and
  // only then does Alt-X reach the idle screen.
  auto r = s.Run("@snap start <Esc> <Esc> <Alt-X>");
  ASSERT_EQ(r.exitCode, 1) << r.err;
  auto snap = s.Snap("start");
  ASSERT_TRUE(snap.ok);
  const std::string text = snap.Text();
  for (const char* t : {"Vantorra", "Tobrind V1.00", "Quenlow", "Current Folder :", "None Defined", "ESC for menu",
                        "From :", "To :", "Subject :", "Press Any Key To Continue"}) {
    EXPECT_TRUE(Has(text, t)) << "missing " << t << "\n" << text;
  }
  // Attr takes the column first and then the row, both counted from 1. The high digit of the value
  // is the background and the low one the foreground: 4Fh is red (4) under white (F).
  EXPECT_EQ(snap.Attr(3, 1), 0x4F);    // maker's name, white on red
  EXPECT_EQ(snap.Attr(35, 1), 0x4F);   // version
  EXPECT_EQ(snap.Attr(2, 25), 0x4F);   // "Current Folder :"
  EXPECT_EQ(snap.Attr(19, 25), 0x4E);  // folder name, yellow on red
  EXPECT_EQ(snap.Attr(61, 25), 0x4B);  // "ESC for menu", light cyan on red
  EXPECT_EQ(snap.Attr(6, 2), 0x13);    // "From :" label, cyan on blue
  EXPECT_EQ(snap.Attr(1, 10), 0x0F);   // the shaded work area
  EXPECT_EQ(snap.Attr(15, 10), 0x14);  // about box frame, red on blue
  // Rows of a snapshot are UTF-8, where a frame character takes three bytes. A byte offset is
  // therefore not a column, and the row is searched instead of indexed.
  EXPECT_TRUE(Has(snap.Row(10), "\xE2\x95\x94"));  // double frame corner
  EXPECT_TRUE(Has(snap.Row(11), "T o b r i n d"));
  EXPECT_TRUE(Has(snap.Row(6), "\xE2\x96\x91"));  // light shade B0h
  EXPECT_TRUE(Has(r.out, "Thank you for using Tobrind V1.00 by Quenlow"));
}

TEST(Startup, TheKeyThatClosesTheAboutBoxIsTheFirstCommand) {
  Scenario s;
  // A single Esc has to do both things here. If the box swallowed it, the snapshot would show the
  // idle screen and the menu check below would fail.
  auto r = s.Run("<Esc> @snap menu <Esc> <Alt-X>");
  ASSERT_EQ(r.exitCode, 1);
  auto snap = s.Snap("menu");
  EXPECT_TRUE(snap.Contains("Folders       ALT-F")) << snap.Text();
  EXPECT_FALSE(snap.Contains("Press Any Key To Continue"));
}

TEST(Startup, OtherKeysDoNothingOnTheIdleScreen) {
  Scenario s;
  // Space closes the about box before the first snapshot, so both pictures are of the idle screen
  // and differ only if one of the keys between them did something.
  auto r = s.Run("<Space> @snap idle0 <Alt-S> <Alt-R> <Alt-Q> <Alt-O> \"x\" <Enter> <Del> <Ins> <F1> @snap idle <Alt-X>");
  ASSERT_EQ(r.exitCode, 1);
  auto before = s.Snap("idle0");
  auto after = s.Snap("idle");
  ASSERT_TRUE(before.ok && after.ok);
  // Characters and colours are compared separately, so a change of highlight alone is noticed too.
  EXPECT_EQ(before.rows, after.rows);
  EXPECT_EQ(before.attrs, after.attrs);
}

TEST(Menu, ArrowsVisitEveryMenuAndF1ShowsEachHelp) {
  struct HelpCase {
    const char* keys;  // from the opened menu (Main, About highlighted)
    const char* help;
  };
  // The keys of a case start from the newly opened menu and do not build on the case before. Where
  // the same keys stand twice, two lines of one help box are checked. Left from Main wraps round
  // to the last menu, the one four Rights reach.
  const HelpCase cases[] = {
      {"", "This will give you a little info"},
      {"<Down>", "This will allow you to select a folder"},
      {"<Down>", "TAB in the list shows message counts"},
      {"<Down> <Down>", "deleted until TRIMBAS is run"},
      {"<Down> <Down> <Down>", "if it has been deleted with Tobrind"},
      {"<Down> <Down> <Down> <Down>", "return you to the prevous menu"},
      {"<Down> <Down> <Down> <Down> <Down>", "This will Quit Tobrind and return to DOS"},
      {"<Right>", "This allows you to enter a message in the"},
      {"<Right> <Down>", "This allows you to reply to the current message"},
      {"<Right> <Right>", "This will allow you read the messages in the"},
      {"<Right> <Right>", "SPACE reads on, then to the next unread folder"},
      {"<Right> <Right> <Down>", "This will scan for new mail addressed to you"},
      {"<Right> <Right> <Down>", "ENTER in the list reads the message"},
      {"<Right> <Right> <Right>", "message to another folder"},
      {"<Right> <Right> <Right> <Down>", "This will copy the current message to a file"},
      {"<Right> <Right> <Right> <Down> <Down>", "This will print the current message to printer"},
      {"<Right> <Right> <Right> <Right>", "header details"},
      {"<Right> <Right> <Right> <Right> <Down>", "NB: This function has not been implemented yet"},
      {"<Left>", "header details"},
  };
  for (const auto& c : cases) {
    Scenario s;
    // The Space after the help snapshot must close the help box only. The menu then still needs
    // its own Esc before Alt-X can end the program.
    auto r = s.Run(std::string("<Space> <Esc> ") + c.keys + " <F1> @snap help <Space> @snap back <Esc> <Alt-X>");
    ASSERT_EQ(r.exitCode, 1) << c.keys;
    auto help = s.Snap("help");
    EXPECT_TRUE(help.Contains(c.help)) << c.keys << "\n" << help.Text();
    auto back = s.Snap("back");
    EXPECT_FALSE(back.Contains(c.help)) << c.keys << ": the help box stayed\n" << back.Text();
    EXPECT_TRUE(back.Contains("Main")) << c.keys << ": the menu closed\n" << back.Text();
  }
}

TEST(Menu, ExitHelpBoxSpansColumns18To65) {
  Scenario s;
  // Up from About, the first item, wraps round to Exit, the last one.
  auto r = s.Run("<Space> <Esc> <Up> <F1> @snap help <Space> <Esc> <Alt-X>");
  ASSERT_EQ(r.exitCode, 1);
  auto help = s.Snap("help");
  ASSERT_TRUE(help.Contains("This will Quit Tobrind and return to DOS")) << help.Text();
  EXPECT_EQ(help.Attr(18, 7), 0x4F);
  EXPECT_EQ(help.Attr(65, 9), 0x4F);
  // Column 66 is the first one to the right of the box, so a box drawn one column too wide fails
  // here.
  EXPECT_NE(help.Attr(66, 8), 0x4F);
}

TEST(Menu, AboutShowsTheBoxThenTheMenuAgain) {
  Scenario s;
  // The menu comes back once the box is closed, which is why another Esc is needed before the idle
  // snapshot.
  auto r = s.Run("<Space> <Esc> <Enter> @snap about <Space> @snap menu <Esc> @snap idle <Alt-X>");
  ASSERT_EQ(r.exitCode, 1);
  EXPECT_TRUE(s.Snap("about").Contains("Press Any Key To Continue"));
  auto menu = s.Snap("menu");
  EXPECT_FALSE(menu.Contains("Press Any Key To Continue"));
  EXPECT_TRUE(menu.Contains("Folders       ALT-F")) << menu.Text();
  EXPECT_FALSE(s.Snap("idle").Contains("Folders       ALT-F"));
}

TEST(Menu, QuitReadingDrawsTheMainScreenWithTheMessageLabel) {
  Scenario s;
  // Four Downs from About reach the item that quits reading. It closes the menu itself, so Alt-X
  // follows without an Esc.
  auto r = s.Run("<Space> <Esc> <Down> <Down> <Down> <Down> <Enter> @snap quit <Alt-X>");
  ASSERT_EQ(r.exitCode, 1);
  auto snap = s.Snap("quit");
  EXPECT_TRUE(snap.Row(2).find("Message #") != std::string::npos) << snap.Text();
  EXPECT_EQ(snap.Attr(55, 2), 0x13);
  EXPECT_FALSE(snap.Contains("Folders       ALT-F"));
}

TEST(Menu, ExitItemEndsWithExitCodeOne) {
  Scenario s;
  // No Alt-X follows, so the exit code and the farewell can only come from the menu item.
  auto r = s.Run("<Space> <Esc> <Up> <Enter>");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(Has(r.out, "Thank you for using Tobrind V1.00 by Quenlow")) << r.out;
}

TEST(Startup, NodeConfigurationFileIsFoundFromTheCommandLineAndTask) {
  Scenario s;
  fs::rename(s.Bbs() / "CONFIG.BRX", s.Bbs() / "CONFIG.7");
  // Exit code 1 proves little by itself, as a normal end with Alt-X gives it too. The runs below
  // therefore look at the output.
  EXPECT_EQ(s.Run("<Alt-X>").exitCode, 1);
  EXPECT_TRUE(Has(s.Run("<Alt-X>").out, "CONFIG.BRX not found"));
  auto byArgument = s.Run("<Space> <Alt-X>", {"-n7"});
  EXPECT_TRUE(Has(byArgument.out, "Thank you")) << byArgument.out;
  auto byTask = s.Run("<Space> <Alt-X>", {}, {{"TASK", "7"}});
  EXPECT_TRUE(Has(byTask.out, "Thank you")) << byTask.out;
  // The two sources disagree on purpose: the renamed file answers to 7 only, so the farewell shows
  // that the argument beats TASK. The capital N shows that the case of the option does not matter.
  auto argumentWins = s.Run("<Space> <Alt-X>", {"-N7"}, {{"TASK", "3"}});
  EXPECT_TRUE(Has(argumentWins.out, "Thank you")) << argumentWins.out;
}

TEST(Startup, LowerCaseFileNamesAreFound) {
  Scenario s(/*lowerCaseNames=*/true);
  ASSERT_TRUE(fs::exists(s.Bbs() / "config.brx"));
  auto r = s.Run("@snap start <Space> <Alt-X>");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_TRUE(s.Snap("start").Contains("Press Any Key To Continue"));
}

TEST(CommandLine, HelpAndVersionLeaveTheTerminalAlone) {
  for (const char* arg : {"--help", "--version"}) {
    // Started directly, with no demo tree and an environment that names no BBS, so both options
    // have to be answered before any configuration is looked for.
    auto r = scenario::RunProgram({TOBRIND_BINARY, arg}, {{"PATH", "/usr/bin:/bin"}}, fs::temp_directory_path());
    EXPECT_EQ(r.exitCode, 0) << arg;
    EXPECT_TRUE(Has(r.out, "Tobrind")) << arg << ": " << r.out;
    // Terminal control sequences begin with the ESC byte, so output without one has neither
    // cleared nor coloured the screen.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << arg;
  }
}

}  // namespace
