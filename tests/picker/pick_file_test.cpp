// PickFile driven by scripted keys through the fake display, on a scratch
// directory tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picker/file_picker.h"
#include "picker/picker_state.h"
#include "picker/picker_support.h"
#include "platform/ascii_case.h"
#include "platform/platform_test_util.h"
#include "screen/services_support.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"

using namespace picker_test;
using platform_test::ScopedEnv;
using platform_test::TempDir;

namespace {

// A script: key codes, and text typed as its characters.
struct Script {
  // Key codes in the order the picker will read them; K, T and Repeat append here and return the
  // script, so calls can be chained.
  std::vector<int> keys;
  Script& K(std::initializer_list<int> codes) {
    keys.insert(keys.end(), codes);
    return *this;
  }
  Script& T(const std::string& text) {
    for (char c : text) keys.push_back(static_cast<uint8_t>(c));
    return *this;
  }
  Script& Repeat(int code, int times) {
    for (int i = 0; i < times; ++i) keys.push_back(code);
    return *this;
  }
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the
  // searched text is not expanded again. The searched text must not be empty, since the loop would
  // then find a match forever.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// Gives a test a scratch tree, the scripted keys and fake display, and a place for the picker's
// two outputs. Tests change the global g_pickerSettings, so InitFilePicker runs on both sides of a
// test, after the base set-up and before the base tear-down.
class PickFileTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    InitFilePicker();
    namespace fs = std::filesystem;
    fs::create_directories(root_ / "Empty");
    fs::create_directories(root_ / "Long Directory Name");
    fs::create_directories(root_ / "Sub");
    // The sizes differ from file to file; the three in the root add up to 1 + 2 + 3 = 6, the total
    // WhatTheListingShows looks for.
    WriteFile(root_ / "a.bak", 1, 1995, 1, 1, 9, 0);
    WriteFile(root_ / "b.bak", 2, 1995, 1, 1, 9, 0);
    WriteFile(root_ / "notes.txt", 3, 1995, 1, 1, 9, 0);
    WriteFile(root_ / "Sub/inner.txt", 4, 1995, 1, 1, 9, 0);
    WriteFile(root_ / "Long Directory Name/file.txt", 5, 1995, 1, 1, 9, 0);
  }
  void TearDown() override {
    InitFilePicker();
    ServicesTest::TearDown();
  }

  // Runs the picker on the script; the keys after the script are ESC.
  void Pick(const std::string& spec, const Script& script) {
    Keys(std::vector<KeyCode>(script.keys.begin(), script.keys.end()));
    // Values the tests do not expect, so that a picker which leaves an output unwritten fails the
    // comparison. ESC must yield an empty result, and an empty start value would hide a missing
    // assignment.
    result_ = "unset";
    status_ = 99;
    PickFile(result_, spec, status_);
  }

  TempDir root_;
  std::string result_;
  uint16_t status_ = 0;
};

}  // namespace

// The listing of the root, in the order read: .., EMPTY, LONG DIR, SUB,
// A.BAK, B.BAK, NOTES.TXT.
TEST_F(PickFileTest, ScriptedChoices) {
  // Scripts count from the first entry: six Downs go from .. to NOTES.TXT, the seventh. In the
  // short form Right steps by one entry and Down by a row of five, so Space, Down, Space goes from
  // entry 1 to entry 6, B.BAK. After Alt-O the list is reversed and the bar stands on NOTES.TXT at
  // once. A new entry in the fixture's root directory shifts these counts.
  struct Case {
    const char* what;
    std::string spec;
    Script script;
    uint16_t status;
    std::string result;  // {root} stands for the scratch directory
  } cases[] = {
      {"Enter on a file", "*.*", Script().Repeat(kKeyDown, 6).K({kKeyEnter}), 0, "{root}/notes.txt"},
      {"ESC", "*.*", Script().K({kKeyDown, kKeyEsc}), 1, ""},
      {"ESC after typing", "*.*", Script().T("x").T("YZ").K({kKeyEsc, kKeyEsc}), 1, ""},
      {"into a subdirectory", "*.*",
       Script().Repeat(kKeyDown, 3).K({kKeyEnter, kKeyDown, kKeyEnter}), 0, "{root}/Sub/inner.txt"},
      {"a long directory name", "*.*",
       Script().Repeat(kKeyDown, 2).K({kKeyEnter, kKeyDown, kKeyEnter}), 0, "{root}/Long Directory Name/file.txt"},
      {"into and back out", "*.*",
       Script().Repeat(kKeyDown, 3).K({kKeyEnter, kKeyEnter}).Repeat(kKeyDown, 6).K({kKeyEnter}), 0,
       "{root}/notes.txt"},
      {"Alt-B to the parent", "{root}/Sub/",
       Script().K({kKeyAltB}).Repeat(kKeyDown, 6).K({kKeyEnter}), 0, "{root}/notes.txt"},
      {"a mask in the file specification", "{root}/*.BAK", Script().K({kKeyEnd, kKeyEnter}), 0, "{root}/b.bak"},
      {"a typed name", "*.*", Script().T("nOTES.TXT").K({kKeyEnter}), 0, "{root}/NOTES.TXT"},
      {"a typed full name", "*.*", Script().T("Q:\\X.TXT").K({kKeyEnter}), 0, "Q:\\X.TXT"},
      {"a typed name left empty", "*.*",
       Script().T("x").K({kKeyBackspace, kKeyEnter}).Repeat(kKeyDown, 6).K({kKeyEnter}), 0, "{root}/notes.txt"},
      // A typed mask reads the directory that was current at the start, not the one shown.
      {"a typed mask", "*.*",
       Script().Repeat(kKeyDown, 3).K({kKeyEnter}).T("*.BAK").K({kKeyEnter, kKeyEnd, kKeyEnter}), 0, "{root}/b.bak"},
      {"no files, then a name", "{root}/nowhere/",
       Script().T("NOTES.TXT").K({kKeyEnter}), 0, "{root}/nowhere/NOTES.TXT"},
      {"no files, then a mask", "{root}/nowhere/*.*",
       Script().T("*.TXT").K({kKeyEnter, kKeyEnd, kKeyEnter}), 0, "{root}/notes.txt"},
      {"no files, left empty", "{root}/nowhere/", Script().K({kKeyEnter}), 3, ""},
      {"no files, ESC", "{root}/nowhere/", Script().K({kKeyEsc}), 3, ""},
      {"short form", "*.*", Script().K({kKeySpace}).Repeat(kKeyRight, 6).K({kKeyEnter}), 0, "{root}/notes.txt"},
      {"short form and back", "*.*", Script().K({kKeySpace, kKeyDown, kKeySpace, kKeyEnter}), 0, "{root}/b.bak"},
      {"by name", "*.*", Script().K({kKeyAltN}).Repeat(kKeyDown, 5).K({kKeyEnter}), 0, "{root}/notes.txt"},
      {"descending", "*.*", Script().K({kKeyAltO, kKeyEnter}), 0, "{root}/notes.txt"},
      {"zoomed", "*.*", Script().K({kKeyAltZ, kKeyEnd, kKeyEnter}), 0, "{root}/notes.txt"},
      {"after the help box", "*.*", Script().K({kKeyF1, 'q', kKeyEnd, kKeyEnter}), 0, "{root}/notes.txt"},
      {"Alt-C to a directory", "*.*",
       Script().K({kKeyAltC, kKeyAltD}).T("{root}/SUB/*.TXT").K({kKeyEnter, kKeyEnd, kKeyEnter}), 0,
       "{root}/SUB/inner.txt"},
      {"Alt-C left with ESC", "*.*",
       Script().K({kKeyAltC, kKeyAltD}).T("/NOWHERE/").K({kKeyEsc, kKeyEnd, kKeyEnter}), 0, "{root}/notes.txt"},
  };
  for (Case& c : cases) {
    const std::string root = root_.path();
    Script script;
    std::string typed;
    // The script is turned into a string and back so that {root} can be replaced inside typed text
    // as well. Key codes pass through a char on the way, so a code used in this table has to fit
    // in one byte.
    for (int k : c.script.keys) typed.push_back(static_cast<char>(k));
    typed = Replace(typed, "{root}", root);
    for (char ch : typed) script.keys.push_back(static_cast<uint8_t>(ch));
    ScopedCwd cwd(root);
    // The bell count is global and would carry over from the previous case.
    services_test::g_bells = 0;
    Pick(Replace(c.spec, "{root}", root), script);
    EXPECT_EQ(status_, c.status) << c.what;
    // Names typed in a dialog come back upper-cased; the host resolves
    // them without regard to case.
    const bool typedPath = std::string(c.what).find("Alt-C to") != std::string::npos;
    // Only the typed directory is upper-cased; the file name comes from the listing, so the
    // expected result mixes both: the root in capitals, then /SUB/inner.txt.
    const std::string expected = Replace(c.result, "{root}", typedPath ? UpperCaseAscii(root) : root);
    EXPECT_EQ(result_, expected) << c.what;
    EXPECT_EQ(services_test::g_bells, 0) << c.what;
    // The keys after the script are ESC; the picker must have read none of them.
    EXPECT_EQ(display_.starved, 0) << c.what;
  }
}

TEST_F(PickFileTest, ScreenAndCursorComeBack) {
  ScopedCwd cwd(root_.path());
  Pattern();
  PutCursor(7, 3);
  SetCursorShape(0, 7);
  const auto before = Snapshot();
  // The keys pass through the short form, the zoomed box, the help box and another sort order
  // before ESC, so the saved screen has to survive several repaints.
  Pick("*.*", Script().K({kKeySpace, kKeyAltZ, kKeyF1, 'q', kKeyAltN, kKeyEsc}));
  EXPECT_EQ(status_, 1);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Cursor().x, 7);
  EXPECT_EQ(Cursor().y, 3);
  EXPECT_TRUE(Cursor().visible);
  EXPECT_FALSE(Cursor().insertShape);

  // With the restore setting off the box stays.
  g_pickerSettings.restoreScreen = false;
  Pick("*.*", Script().K({kKeyEsc}));
  EXPECT_NE(Snapshot(), before);
}

TEST_F(PickFileTest, WhatTheListingShows) {
  ScopedCwd cwd(root_.path());
  // This Down and the one in the script below add up to two, which takes the bar from the first
  // entry on row 10 to the third on row 12. The ESC that follows ends the picker with status 1.
  Keys(std::vector<KeyCode>{kKeyDown});
  // Look at the frame presented while the picker waits for its second key.
  Pick("*.*", Script().K({kKeyDown}));
  EXPECT_EQ(status_, 1);
  const auto& f = display_.lastFrame;
  // Reads columns x1 to x2 of row y, both counted from 1, out of a frame stored as one run of 80
  // cells a row; row 12, column 14 is cell 11 * 80 + 13.
  auto row = [&](int y, int x1, int x2) {
    std::string r;
    for (int x = x1; x <= x2; ++x) r.push_back(static_cast<char>(f[(y - 1) * 80 + x - 1].ch));
    return r;
  };
  EXPECT_EQ(row(8, 15, 32), "Matching files: 3 ");
  EXPECT_NE(row(8, 40, 66).find("Total bytes: 6"), std::string::npos);
  EXPECT_EQ(row(10, 14, 34), " ..             <DIR>");
  EXPECT_EQ(row(12, 14, 34), " LONG DIR       <DIR>");
  EXPECT_EQ(row(16, 14, 34), " NOTES.TXT          3");
  EXPECT_EQ(f[(12 - 1) * 80 + 13].attr, MakeAttribute(0, 3));  // the third entry is current
  EXPECT_EQ(f[(11 - 1) * 80 + 13].attr, MakeAttribute(14, 0));
  EXPECT_EQ(f[(16 - 1) * 80 + 13].attr, MakeAttribute(15, 0));
}

TEST_F(PickFileTest, ChangingToADirectoryWithoutFilesSoundsAndStays) {
  ScopedCwd cwd(root_.path());
  // The directory has no files, so the picker sounds once and keeps the old listing; End and Enter
  // then still choose notes.txt.
  Pick("*.*", Script().K({kKeyAltC, kKeyAltD}).T("/NOWHERE/").K({kKeyEnter, kKeyEnd, kKeyEnter}));
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(result_, root_.path() + "/notes.txt");
  EXPECT_EQ(services_test::g_bells, 1);
}

TEST_F(PickFileTest, DrivesMapToTheirDirectories) {
  // Q stands for the scratch root and Z for nothing, while the process stands in Sub. Paths under
  // the root therefore come back as drive Q paths, even when the specification is a plain *.*.
  ScopedEnv drive("DOS_DRIVE_Q", root_.path());
  ScopedEnv none("DOS_DRIVE_Z", std::nullopt);
  ScopedCwd cwd(root_ / "Sub");
  struct Case {
    const char* what;
    std::string spec;
    Script script;
    uint16_t status;
    std::string result;
  } cases[] = {
      {"a drive's directory", "Q:\\SUB\\*.TXT", Script().K({kKeyDown, kKeyEnter}), 0, "Q:\\SUB\\inner.txt"},
      {"Alt-B at the root does nothing", "Q:\\", Script().K({kKeyAltB, kKeyEnd, kKeyEnter}), 0, "Q:\\notes.txt"},
      {"Enter on .. up to the root", "Q:\\SUB\\", Script().K({kKeyEnter, kKeyEnd, kKeyEnter}), 0, "Q:\\notes.txt"},
      // The process stands in Q:\Sub, so Q's current directory is known, with the host's case.
      {"a drive and a mask", "*.*", Script().T("Q:").K({kKeyEnter, kKeyEnd, kKeyEnter}), 0, "Q:\\Sub\\inner.txt"},
      {"the current directory in DOS form", "*.*", Script().K({kKeyEnd, kKeyEnter}), 0, "Q:\\Sub\\inner.txt"},
      // A drive that names no directory holds nothing.
      {"an unmapped drive", "*.*", Script().T("Z:").K({kKeyEnter, kKeyEnter}), 3, ""},
  };
  for (Case& c : cases) {
    services_test::g_bells = 0;
    Pick(c.spec, c.script);
    EXPECT_EQ(status_, c.status) << c.what;
    EXPECT_EQ(result_, c.result) << c.what;
    EXPECT_EQ(display_.starved, 0) << c.what;
  }
}

TEST_F(PickFileTest, DirectoryChoiceEndsOnADirectory) {
  ScopedCwd cwd(root_.path());
  g_pickerSettings.directoryChoice = true;
  // Three Downs reach SUB. With directoryChoice on, Enter returns that directory, without a
  // closing separator, and does not open it.
  Pick("*.*", Script().Repeat(kKeyDown, 3).K({kKeyEnter}));
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(result_, root_.path() + "/Sub");
}

TEST_F(PickFileTest, SettingsKeepTheirValuesBetweenCalls) {
  ScopedCwd cwd(root_.path());
  // Direction 0 means descending. In the short form Right moves one entry, from SUB to NOTES.TXT,
  // and the second identical call shows that the first left the settings as they were.
  g_pickerSettings.initialOrder = kSortName;
  g_pickerSettings.initialDirection = 0;
  g_pickerSettings.longForm = false;
  // Descending by name: SUB, NOTES.TXT, ...
  Pick("*.*", Script().K({kKeyRight, kKeyEnter}));
  EXPECT_EQ(result_, root_.path() + "/notes.txt");
  Pick("*.*", Script().K({kKeyRight, kKeyEnter}));
  EXPECT_EQ(result_, root_.path() + "/notes.txt");
}
