// The picker's data side: file specifications, paths, directory reading,
// sort orders and directions, entry texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "picker/picker_state.h"
#include "picker/picker_support.h"
#include "platform/platform_test_util.h"

using namespace picker_test;
using platform_test::ScopedEnv;
using platform_test::TempDir;

// SplitFileSpec takes fileSpec and currentDir from the state and fills path and mask. The path
// ends in a separator of its own kind, and a specification without a mask gets *.*. In the cut
// example ABCDEFGH.TXTXYZ loses its last three characters: 8 + 1 + 3 = 12 remain.
TEST(PickerSplit, SpecificationGivesPathAndMask) {
  struct Case {
    std::string spec, currentDir, path, mask;
  } cases[] = {
      {"*.TXT", "C:\\MAIL", "C:\\MAIL\\", "*.TXT"},
      {"*.*", "C:\\", "C:\\", "*.*"},
      {"C:\\", "C:\\MAIL", "C:\\", "*.*"},
      {"C:\\MAIL\\", "D:\\", "C:\\MAIL\\", "*.*"},
      {"D:\\OUT\\*.TXT", "C:\\", "D:\\OUT\\", "*.TXT"},
      {"C:\\DOS\\*.COM", "C:\\", "C:\\DOS\\", "*.COM"},
      // Only 12 characters of a mask count.
      {"C:\\A\\ABCDEFGH.TXTXYZ", "C:\\", "C:\\A\\", "ABCDEFGH.TXT"},
      // A directory outside every drive keeps the host's form.
      {"*.BAK", "/home/ann", "/home/ann/", "*.BAK"},
      {"/srv/out/", "/home/ann", "/srv/out/", "*.*"},
      {"/srv/out/*.TXT", "/home/ann", "/srv/out/", "*.TXT"},
  };
  for (const Case& c : cases) {
    PickerState s;
    s.fileSpec = c.spec;
    s.currentDir = c.currentDir;
    SplitFileSpec(s);
    EXPECT_EQ(s.path, c.path) << c.spec;
    EXPECT_EQ(s.mask, c.mask) << c.spec;
  }
}

TEST(PickerSplit, DriveAndMaskUseThatDrivesCurrentDirectory) {
  TempDir root;
  std::filesystem::create_directories(root / "MAIL");
  ScopedEnv drive("DOS_DRIVE_Q", root.path());
  ScopedCwd cwd(root / "MAIL");
  PickerState s;
  // A value that must not show up in the path: a specification naming a drive is resolved through
  // that drive, not through currentDir.
  s.currentDir = "/elsewhere";
  // The process stands on Q:, so Q's current directory is known; of any
  // other drive only the root.
  s.fileSpec = "q:*.TXT";
  SplitFileSpec(s);
  EXPECT_EQ(s.path, "Q:\\MAIL\\");
  EXPECT_EQ(s.mask, "*.TXT");
  s.fileSpec = "A:*.*";
  SplitFileSpec(s);
  EXPECT_EQ(s.path, "A:\\");
  EXPECT_EQ(s.mask, "*.*");
}

TEST(PickerPaths, ParentChildAndRoot) {
  // Paths carry their closing separator. A root is its own parent, so IsRootPath is what tells a
  // caller that going up has ended.
  struct Case {
    std::string path, parent;
    bool root;
  } cases[] = {
      {"C:\\A\\B\\", "C:\\A\\", false}, {"C:\\A\\", "C:\\", false}, {"C:\\", "C:\\", true},
      {"/home/ann/", "/home/", false},  {"/home/", "/", false},      {"/", "/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
    EXPECT_EQ(IsRootPath(c.path), c.root) << c.path;
  }
  // The separator added follows the form of the path: a backslash for drive paths, a slash for
  // host paths.
  EXPECT_EQ(ChildPath("C:\\MAIL\\", "OUT"), "C:\\MAIL\\OUT\\");
  EXPECT_EQ(ChildPath("/home/", "ann"), "/home/ann/");
  EXPECT_EQ(WithSeparator("C:\\MAIL"), "C:\\MAIL\\");
  EXPECT_EQ(WithSeparator("/home/ann"), "/home/ann/");
}

TEST(PickerEntries, NameAndLongFormText) {
  // Worked values: hours above 12 lose 12, so 14:07 reads 2:07p. 123456789 bytes are 120563.27
  // kilobytes, rounded up to 120564K. Attribute letters have fixed places with blanks for those
  // not set, so R and H stand before the gap and A after it. The short form pads the name to 12
  // characters.
  struct Case {
    FileEntry e;
    bool longForm;
    std::string text;
  } cases[] = {
      {Entry("README", "TXT", 1234, Packed(1993, 3, 5, 14, 7)), true,
       "README.TXT      1234    Mar 05,1993     2:07p     A"},
      {Entry("README", "TXT", 1234, Packed(1993, 3, 5, 12, 30)), true,
       "README.TXT      1234    Mar 05,1993    12:30a     A"},
      {Entry("README", "TXT", 1234, Packed(1993, 3, 5, 0, 5)), true,
       "README.TXT      1234    Mar 05,1993     0:05a     A"},
      {Entry("README", "TXT", 1234, Packed(1993, 3, 5, 23, 59)), true,
       "README.TXT      1234    Mar 05,1993    11:59p     A"},
      {Entry("OUT", "", 0, Packed(2001, 12, 31, 9, 0), kAttrDirectory), true,
       "OUT            <DIR>    Dec 31,2001     9:00a      "},
      {Entry("..", "", 0, Packed(2001, 1, 1, 9, 0), kAttrDirectory), true,
       "..             <DIR>    Jan 01,2001     9:00a      "},
      {Entry("LOCKED", "DAT", 7, Packed(2020, 6, 15, 13, 0), kAttrReadOnly | kAttrHidden | kAttrArchive), true,
       "LOCKED.DAT         7    Jun 15,2020     1:00p  RH A"},
      // A size of nine digits is shown in kilobytes rather than cut.
      {Entry("BIG", "ISO", 123456789, Packed(2020, 6, 15, 13, 0)), true,
       "BIG.ISO      120564K    Jun 15,2020     1:00p     A"},
      // No month: its name is left out, the text keeps its width.
      {Entry("ZERO", "", 5, 0), true, "ZERO               5    00,1980     0:00a     A    "},
      {Entry("README", "TXT"), false, "README.TXT  "},
      {Entry("SUBDIR", "", 0, 0, kAttrDirectory), false, "SUBDIR      "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EntryText(c.e, c.longForm), c.text) << EntryName(c.e);
    if (c.longForm) {
      EXPECT_EQ(EntryText(c.e, true).size(), 51u) << EntryName(c.e);
    }
  }
  EXPECT_EQ(EntryName(Entry("README", "TXT")), "README.TXT");
  EXPECT_EQ(EntryName(Entry("..", "")), "..");
}

namespace {

// Lists the names in the order EntryAt gives, which counts from 1 and already takes the sort
// direction into account.
std::vector<std::string> Names(PickerState& s) {
  std::vector<std::string> out;
  for (int n = 1; n <= s.Count(); ++n) out.push_back(EntryName(EntryAt(s, n)));
  return out;
}

// Seven entries chosen to cause ties and edge cases: three named README with different or no
// extensions, two files of size 300, two directories of size 0, and a date in 2050.
PickerState Listing() {
  PickerState s;
  std::vector<FileEntry> read = {
      Entry("..", "", 0, Packed(2000, 1, 1, 0, 0), kAttrDirectory),
      Entry("SUB", "", 0, Packed(1999, 1, 1, 0, 0), kAttrDirectory),
      Entry("README", "TXT", 300, Packed(1995, 1, 1, 0, 0)),
      Entry("README", "", 100, Packed(1996, 1, 1, 0, 0)),
      Entry("README", "DOC", 200, Packed(2050, 1, 1, 0, 0)),
      Entry("1ST", "BAT", 300, Packed(1994, 1, 1, 0, 0)),
      Entry("ZED", "A", 50, Packed(1993, 1, 1, 0, 0)),
  };
  for (size_t i = 0; i < read.size(); ++i) {
    // Numbered from 1 in the order read; this is the order that must return when kSortDos is
    // selected again.
    read[i].readOrder = static_cast<int>(i) + 1;
    s.entries.push_back(read[i]);
  }
  return s;
}

}  // namespace

TEST(PickerSort, OrdersAndDirections) {
  const std::vector<std::string> dos = {"..", "SUB", "README.TXT", "README", "README.DOC", "1ST.BAT", "ZED.A"};
  struct Case {
    uint8_t order;
    std::vector<std::string> ascending;
  } cases[] = {
      {kSortDos, dos},
      {kSortName, {"..", "1ST.BAT", "README", "README.DOC", "README.TXT", "SUB", "ZED.A"}},
      {kSortExtension, {"..", "README", "SUB", "ZED.A", "1ST.BAT", "README.DOC", "README.TXT"}},
      // Equal sizes keep the order the exchanges leave them in.
      {kSortSize, {"..", "SUB", "ZED.A", "README", "README.DOC", "README.TXT", "1ST.BAT"}},
      // A date after 2043 still sorts last.
      {kSortTime, {"ZED.A", "1ST.BAT", "README.TXT", "README", "SUB", "..", "README.DOC"}},
  };
  for (const Case& c : cases) {
    PickerState s = Listing();
    s.order = c.order;
    SortEntries(s);
    EXPECT_EQ(Names(s), c.ascending) << "order " << int(c.order);
    // SortEntries is not called again here: a change of direction takes effect when EntryAt looks
    // an entry up. The result is the exact reverse, ties included, so by size 1ST.BAT now comes
    // before README.TXT.
    s.ascending = false;
    std::vector<std::string> reversed(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(Names(s), reversed) << "order " << int(c.order) << " descending";
    // Back to DOS order from any other: the reading order returns.
    s.ascending = true;
    s.order = kSortDos;
    SortEntries(s);
    EXPECT_EQ(Names(s), dos) << "back from order " << int(c.order);
  }
}

// Nine equal sizes must stay in reading order, which fails as soon as the sort exchanges on equal
// instead of on greater. This is not a promise of stability in a mixed list, where exchanging
// unequal entries can also move equal ones.
TEST(PickerSort, EqualKeysAreNeverExchanged) {
  PickerState s;
  for (int i = 1; i <= 9; ++i) {
    FileEntry e = Entry("F" + std::to_string(i), "", 10);
    e.readOrder = i;
    s.entries.push_back(e);
  }
  s.order = kSortSize;
  SortEntries(s);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(EntryAt(s, n).readOrder, n);
}

// Reads a real scratch directory with long, mixed-case and hidden names. The settings are global
// and are reset before and after a test, because SettingsDecideWhatIsSearched changes them.
class PickerReading : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPickerSettings(g_pickerSettings, true);
    namespace fs = std::filesystem;
    fs::create_directories(dir_ / "Sub");
    fs::create_directories(dir_ / ".hidden");
    fs::create_directories(dir_ / "a_long_directory_name");
    WriteFile(dir_ / "notes.txt", 10, 1999, 5, 1, 10, 0);
    WriteFile(dir_ / "A.BAK", 20, 1998, 5, 1, 10, 0);
    WriteFile(dir_ / "Sub/inner.txt", 5, 1998, 5, 1, 10, 0);
    WriteFile(dir_ / ".profile", 30, 1998, 5, 1, 10, 0);
    WriteFile(dir_ / "very long report name.text", 40, 1998, 5, 1, 10, 0);
  }
  void TearDown() override { InitPickerSettings(g_pickerSettings, true); }

  PickerState Read(const std::string& mask) {
    PickerState s;
    s.path = dir_.path() + "/";
    s.mask = mask;
    s.longForm = true;
    s.columns = 1;
    // The geometry is computed once form and columns are set and before the entries are read;
    // MissingDirectoryGivesNoEntries keeps the same order.
    ComputeGeometry(s);
    ReadEntries(s);
    return s;
  }

  TempDir dir_;
};

TEST_F(PickerReading, DirectoriesFirstThenMatchingFiles) {
  PickerState s = Read("*.*");
  // Directories come from their own pass in the host's name order, the
  // files after them; hidden names (beginning with a point) and "." are
  // left out.
  EXPECT_EQ(Names(s), (std::vector<std::string>{"..", "SUB", "A_LONG_D", "A.BAK", "NOTES.TXT", "VERY LON.TEX"}));
  EXPECT_EQ(s.dirCount, 3);
  // 20 + 10 + 40: directories add nothing, and neither do the 30 bytes of the hidden .profile. The
  // count of 3 directories above includes the .. entry.
  EXPECT_EQ(s.totalBytes, 70);
  for (int n = 1; n <= s.Count(); ++n) EXPECT_EQ(EntryAt(s, n).readOrder, n);
  // A long name is shown cut, but the entry keeps the host's name.
  EXPECT_EQ(EntryAt(s, 3).realName, "a_long_directory_name");
  EXPECT_EQ(EntryAt(s, 6).realName, "very long report name.text");
  EXPECT_EQ(EntryAt(s, 4).size, 20);
  EXPECT_EQ(EntryAt(s, 4).attr, kAttrArchive);
}

TEST_F(PickerReading, MaskFiltersFilesButNotDirectories) {
  PickerState s = Read("*.TXT");
  EXPECT_EQ(Names(s), (std::vector<std::string>{"..", "SUB", "A_LONG_D", "NOTES.TXT"}));
  s = Read("*.NONE");
  // The entries .., SUB and A_LONG_D remain; Count minus dirCount is the number of matching files,
  // here none.
  EXPECT_EQ(s.Count(), 3);
  EXPECT_EQ(s.Count() - s.dirCount, 0);
}

TEST_F(PickerReading, SettingsDecideWhatIsSearched) {
  struct Case {
    // In the DOS attribute bits 10h asks for directories and 02h for hidden files. Directories are
    // listed when that bit is set and directoryKeys or directoryChoice is on: 21h lacks the bit
    // and shows none in spite of directoryKeys. With 33h .profile appears as .PRO, an empty name
    // with the extension cut to three.
    uint8_t mask;
    bool directoryKeys, directoryChoice;
    std::vector<std::string> names;
  } cases[] = {
      {0x31, false, false, {"A.BAK", "NOTES.TXT", "VERY LON.TEX"}},
      {0x31, false, true, {"..", "SUB", "A_LONG_D", "A.BAK", "NOTES.TXT", "VERY LON.TEX"}},
      {0x21, true, false, {"A.BAK", "NOTES.TXT", "VERY LON.TEX"}},
      // Hidden files when the mask asks for them; a hidden directory is
      // still not "nothing but a directory".
      {0x33, true, false, {"..", "SUB", "A_LONG_D", ".PRO", "A.BAK", "NOTES.TXT", "VERY LON.TEX"}},
  };
  for (const Case& c : cases) {
    g_pickerSettings.attributeMask = c.mask;
    g_pickerSettings.directoryKeys = c.directoryKeys;
    g_pickerSettings.directoryChoice = c.directoryChoice;
    PickerState s = Read("*.*");
    EXPECT_EQ(Names(s), c.names) << "mask " << int(c.mask) << " keys " << c.directoryKeys;
  }
}

TEST_F(PickerReading, MissingDirectoryGivesNoEntries) {
  PickerState s;
  s.path = dir_.path() + "/nowhere/";
  s.mask = "*.*";
  ComputeGeometry(s);
  ReadEntries(s);
  // A missing directory gives an empty list, without even the .. entry, and does not set
  // memoryShort.
  EXPECT_EQ(s.Count(), 0);
  EXPECT_FALSE(s.memoryShort);
}

TEST(PickerSettingsInit, ColourAndMonochromeDefaults) {
  // Local records, so the global settings stay as they are. The flag picks the colours; the
  // monochrome values checked here are limited to 0, 7 and 15.
  PickerSettings colour, mono;
  InitPickerSettings(colour, true);
  InitPickerSettings(mono, false);
  EXPECT_EQ(colour.boxFg, 7);
  EXPECT_EQ(colour.boxBg, 1);
  EXPECT_EQ(colour.headingFg, 14);
  EXPECT_EQ(colour.dirFg, 14);
  EXPECT_EQ(colour.barBg, 3);
  EXPECT_EQ(mono.boxFg, 15);
  EXPECT_EQ(mono.boxBg, 0);
  EXPECT_EQ(mono.headingFg, 15);
  EXPECT_EQ(mono.dirFg, 7);
  EXPECT_EQ(mono.barBg, 7);
  // The default mask 31h includes the directory bit, and with directoryKeys on this is why the
  // reading tests see directories without changing a setting.
  EXPECT_EQ(colour.attributeMask, 0x31);
  EXPECT_EQ(colour.initialOrder, kSortDos);
  EXPECT_TRUE(colour.longForm && colour.headerArea && colour.directoryKeys && colour.typeAhead);
  EXPECT_FALSE(colour.directoryChoice);
}
