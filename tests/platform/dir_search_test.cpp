/*
 * Checks DOS-style file searching on a host directory tree: wildcard matching by itself, then
 * listings, error codes, entry fields and existence checks through a drive letter. The fixture
 * builds a small tree with names in mixed case and points drive C at it, so the DOS paths in the
 * tests lead to real files. A search is started by FindFirst and continued by FindNext on the same
 * record, which carries the position between calls.
 */
#include "platform/dir_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "platform/dos_time.h"
#include "platform/platform_test_util.h"

using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

TEST(WildcardMatchTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "MSGH001.BBS", true},
      {"*.*", "README", true},
      {"*.BBS", "msgh001.bbs", true},
      {"*.bbs", "MSGH001.BBS", true},
      {"*.BBS", "README", false},
      {"*.BBS", "MSGH001.BB", false},
      {"MSG?007.BBS", "MSGH007.BBS", true},
      {"MSG?007.BBS", "msgt007.bbs", true},
      {"MSG?007.BBS", "MSGH001.BBS", false},
      {"*", "README", true},           // no point: names without an extension only
      {"*", "README.TXT", false},
      {"*.", "README", true},
      {"README.*", "README", true},
      {"README.*", "README.TXT", true},
      {"READ????.???", "READ.X", true},  // ? also matches nothing at the end
      {"??.*", "READ", false},
      {"R*.T?T", "readme.txt", true},
      {"A*B.TXT", "ACCC.TXT", true},    // everything after * in a field is ignored
      {"*.B", "X.BBS", false},
      {"CONFIG.3", "CONFIG.3", true},
      {"CONFIG.3", "CONFIG.BRX", false},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.BBS", "..", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
  }
}

class DirSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"MSGH001.BBS", "MSGH007.BBS", "msgt007.bbs", "README", "readme.txt",
                          ".hidden", "longfilename.text", "a.b.c"}) {
      // Each file holds five bytes, the size EntryFields expects.
      WriteFile(dir_ / (std::string("Dir/") + n), "12345");
    }
    std::filesystem::create_directories(dir_ / "Dir/SUBDIR");
  }
  // Collects a whole search as "DOS name=host name" strings, so one comparison covers both names
  // and their order. rc receives the result of FindFirst, not the code that ended the search.
  std::vector<std::string> Names(const std::string& pattern, uint8_t attr, int* rc = nullptr) {
    std::vector<std::string> out;
    SearchRec rec;
    int r = FindFirst(pattern, attr, rec);
    if (rc) *rc = r;
    while (r == 0) {
      out.push_back(rec.name + "=" + rec.realName);
      r = FindNext(rec);
    }
    // A search that found something must end with "no more files"; another code would mean that it
    // broke off.
    EXPECT_TRUE(out.empty() || r == kDosNoMoreFiles) << pattern;
    return out;
  }
  TempDir dir_;
  // Declared after dir_ because its value is the path of that directory, and members are
  // initialised in the order of their declaration.
  ScopedEnv drive_{"DOS_DRIVE_C", dir_.path()};
};

using NameList = std::vector<std::string>;

// Entries come in the byte order of their host names, so capitals stand before small letters and
// README comes before a.b.c. Hidden files and directories appear when their attribute is asked
// for, while plain files are listed in any case. Host names are fitted to 8 and 3 characters:
// longfilename.text becomes LONGFILE.TEX, and the first point of a.b.c becomes an underscore.
TEST_F(DirSearchTest, PatternsAndAttributes) {
  struct Case {
    std::string pattern;
    uint8_t attr;
    NameList names;
  } cases[] = {
      {"C:\\DIR\\*.*", 0,
       {"MSGH001.BBS=MSGH001.BBS", "MSGH007.BBS=MSGH007.BBS", "README=README", "A_B.C=a.b.c",
        "LONGFILE.TEX=longfilename.text", "MSGT007.BBS=msgt007.bbs", "README.TXT=readme.txt"}},
      {"c:/dir/*.bbs", kAttrArchive,
       {"MSGH001.BBS=MSGH001.BBS", "MSGH007.BBS=MSGH007.BBS", "MSGT007.BBS=msgt007.bbs"}},
      {"C:\\DIR\\MSG?007.BBS", 0, {"MSGH007.BBS=MSGH007.BBS", "MSGT007.BBS=msgt007.bbs"}},
      {"C:\\DIR\\*", 0, {"README=README"}},
      {"C:\\DIR\\*.*", kAttrDirectory | kAttrHidden,
       {".=.", "..=..", ".HIDDEN=.hidden", "MSGH001.BBS=MSGH001.BBS", "MSGH007.BBS=MSGH007.BBS",
        "README=README", "SUBDIR=SUBDIR", "A_B.C=a.b.c", "LONGFILE.TEX=longfilename.text",
        "MSGT007.BBS=msgt007.bbs", "README.TXT=readme.txt"}},
      {"C:\\DIR\\SUB*.*", kAttrDirectory, {"SUBDIR=SUBDIR"}},
      {"C:\\DIR\\SUB*.*", 0, {}},
      // A drive's root lists no "." and "..".
      {"C:\\*.*", kAttrDirectory, {"DIR=Dir"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.pattern, c.attr), c.names) << c.pattern;
}

// A directory that is missing, or is really a file, gives "path not found"; a good directory
// without a match gives "file not found".
TEST_F(DirSearchTest, Errors) {
  struct Case {
    std::string pattern;
    int rc;
  } cases[] = {
      {"C:\\DIR\\*.XYZ", kDosFileNotFound},
      {"C:\\NODIR\\*.*", kDosPathNotFound},
      {"C:\\DIR\\README\\*.*", kDosPathNotFound},
      {"Q:\\*.*", kDosPathNotFound},
      {"C:\\DIR\\", kDosFileNotFound},
  };
  // Q must have no directory behind it, whatever the environment of the test run says.
  ScopedEnv noQ("DOS_DRIVE_Q", std::nullopt);
  for (const Case& c : cases) {
    int rc = -1;
    EXPECT_TRUE(Names(c.pattern, kAttrAnyFile, &rc).empty()) << c.pattern;
    EXPECT_EQ(rc, c.rc) << c.pattern;
  }
  SearchRec fresh;
  // A record that never went through FindFirst simply has nothing more to give.
  EXPECT_EQ(FindNext(fresh), kDosNoMoreFiles);
}

TEST_F(DirSearchTest, EntryFields) {
  tm local{};
  local.tm_year = 1993 - 1900;
  // Months count from 0 here, so 2 is March, the month 3 of the DosDateTime below.
  local.tm_mon = 2;
  local.tm_mday = 5;
  local.tm_hour = 14;
  local.tm_min = 7;
  // DOS times count in steps of two seconds, so an even value survives the packing.
  local.tm_sec = 10;
  // Lets mktime work out whether summer time applies on that date.
  local.tm_isdst = -1;
  time_t when = mktime(&local);
  timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes((dir_ / "Dir/README").c_str(), times), 0);

  SearchRec rec;
  ASSERT_EQ(FindFirst("C:\\DIR\\README", kAttrAnyFile, rec), 0);
  EXPECT_EQ(rec.size, 5u);
  EXPECT_EQ(rec.attr, kAttrArchive);
  EXPECT_EQ(rec.time, PackDateTime(DosDateTime{1993, 3, 5, 14, 7, 10, 0}));
  ASSERT_EQ(FindFirst("C:\\DIR\\SUBDIR", kAttrDirectory, rec), 0);
  EXPECT_EQ(rec.attr, kAttrDirectory);
  ASSERT_EQ(FindFirst("C:\\DIR\\.HIDDEN", kAttrHidden, rec), 0);
  EXPECT_EQ(rec.attr, kAttrHidden | kAttrArchive);
}

TEST_F(DirSearchTest, ReadOnlyWhenTheUserMayNotWrite) {
  chmod((dir_ / "Dir/README").c_str(), 0444);
  chmod((dir_ / "Dir/readme.txt").c_str(), 0666);
  // Root may write every file, so the search runs as an ordinary user (in a
  // child, so this process keeps its rights); the tree must let it in.
  chmod(dir_.path().c_str(), 0755);
  chmod((dir_ / "Dir").c_str(), 0755);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group has to go first, because after setuid the process may no longer change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(250);
    SearchRec readOnly, writable;
    if (FindFirst("C:\\DIR\\README", 0, readOnly) != 0) _exit(251);
    if (FindFirst("C:\\DIR\\README.TXT", 0, writable) != 0) _exit(252);
    // The child reports by exit code, since a failed expectation in it would not reach the parent.
    // _exit also skips the destructors and exit handlers, which belong to the parent's run.
    _exit(readOnly.attr == (kAttrArchive | kAttrReadOnly) && writable.attr == kAttrArchive ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit code has a meaning only if the child ended normally and was not killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong attributes; 25x: the search failed";
}

// Directories and hidden files count as existing too. The error code tells a missing name from a
// missing directory, and a path that leads through a file counts as the latter.
TEST_F(DirSearchTest, FileExistsDos) {
  struct Case {
    std::string path;
    bool exists;
    int err;
  } cases[] = {
      {"C:\\DIR\\README.TXT", true, 0},
      {"C:\\DIR\\SUBDIR", true, 0},
      {"C:\\DIR\\.HIDDEN", true, 0},
      {"C:\\DIR\\MISSING.TXT", false, kDosFileNotFound},
      {"C:\\NODIR\\CONFIG.BRX", false, kDosPathNotFound},
      // A plain name is found whatever its case, by its long host name and by
      // the short name the search shows for it; a name with two points is
      // only ever its short form.
      {"C:\\DIR\\msgt007.BBS", true, 0},
      {"c:/dir/readme", true, 0},
      {"C:\\DIR\\LONGFILENAME.TEXT", true, 0},
      {"C:\\DIR\\LONGFILE.TEX", true, 0},
      {"C:\\DIR\\A_B.C", true, 0},
      {"C:\\DIR\\A.B.C", false, kDosFileNotFound},
      {"C:\\DIR\\.", true, 0},
      {"C:\\DIR\\", false, kDosFileNotFound},
      {"C:\\DIR\\MSGH007.BBS\\X", false, kDosPathNotFound},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a call that leaves err unset fails even where 0 is
    // right.
    int err = -1;
    EXPECT_EQ(FileExistsDos(c.path, &err), c.exists) << c.path;
    EXPECT_EQ(err, c.err) << c.path;
  }
}

}  // namespace
