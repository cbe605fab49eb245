// Lookups keep what they found (which host directory a DOS directory led to,
// and the names a directory held); these tests change the tree between
// lookups, as another node or the system operator would, and expect the
// answer a lookup from scratch gives.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/platform_test_util.h"

using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace fs = std::filesystem;

namespace {

// Gives a directory a last change far in the past, as a message base
// directory has between folder changes, so that what was read from it may
// be kept; each call sets a different time.
void Settle(const std::string& dir) {
  static time_t hoursAgo = 1;
  timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600 * hoursAgo++, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), times, 0), 0) << dir;
}

std::string Resolved(const std::string& dos) {
  std::string host;
  const int rc = ResolveExisting(dos, host);
  return rc == kDosOk ? host : "error " + std::to_string(rc);
}

class PathCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "msg/area1/msgh001.bbs", "h");
    WriteFile(dir_ / "msg/area1/msgt001.bbs", "t");
  }
  std::string R(const std::string& rel) const { return dir_ / rel; }
  TempDir dir_;
  ScopedEnv drive_{"DOS_DRIVE_C", dir_.path()};
};

TEST_F(PathCacheTest, DirectoryRenamedRemovedOrRecreatedInAnotherCase) {
  const std::string file = "C:\\MSG\\AREA1\\MSGH001.BBS";
  ASSERT_EQ(Resolved(file), R("msg/area1/msgh001.bbs"));

  fs::rename(R("msg/area1"), R("msg/AREA1"));
  EXPECT_EQ(Resolved(file), R("msg/AREA1/msgh001.bbs"));

  fs::remove_all(R("msg/AREA1"));
  EXPECT_EQ(Resolved(file), "error " + std::to_string(kDosPathNotFound));

  WriteFile(R("msg/Area1/MSGH001.BBS"), "again");
  EXPECT_EQ(Resolved(file), R("msg/Area1/MSGH001.BBS"));

  // The directory's name now taken by a file, a twin directory beside it.
  fs::rename(R("msg/Area1"), R("msg/aREA1"));
  WriteFile(R("msg/Area1"), "not a directory");
  EXPECT_EQ(Resolved(file), R("msg/aREA1/MSGH001.BBS"));

  // A parent renamed: the cached path is gone as a whole.
  fs::rename(R("msg"), R("Msg"));
  EXPECT_EQ(Resolved(file), R("Msg/aREA1/MSGH001.BBS"));
}

TEST_F(PathCacheTest, FileAppearingOrGoingAfterALookupIsSeen) {
  const std::string area = R("msg/area1");
  // Once in a directory changed just now, once in a long-settled one (whose
  // names may be kept between lookups).
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "fresh");
    fs::remove(area + "/msgh002.bbs");
    fs::remove(area + "/MSGH002.BBS");
    if (settled) Settle(area);
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\MSGH002.BBS"), "error " + std::to_string(kDosFileNotFound));
    std::string host;
    ASSERT_EQ(ResolveForCreate("C:\\MSG\\AREA1\\MSGH002.BBS", host), kDosOk);
    EXPECT_EQ(host, area + "/MSGH002.BBS");

    WriteFile(area + "/msgh002.bbs", "another node's file");
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\MSGH002.BBS"), area + "/msgh002.bbs");
    ASSERT_EQ(ResolveForCreate("C:\\MSG\\AREA1\\MSGH002.BBS", host), kDosOk);
    EXPECT_EQ(host, area + "/msgh002.bbs");

    // An exact twin appearing later is taken over the folded match.
    if (settled) Settle(area);
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\MSGH002.BBS"), area + "/msgh002.bbs");
    WriteFile(area + "/MSGH002.BBS", "exact");
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\MSGH002.BBS"), area + "/MSGH002.BBS");

    if (settled) Settle(area);
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\msgh002.bbs"), area + "/msgh002.bbs");
    fs::remove(area + "/msgh002.bbs");
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\msgh002.bbs"), area + "/MSGH002.BBS");
    fs::remove(area + "/MSGH002.BBS");
    EXPECT_EQ(Resolved("C:\\MSG\\AREA1\\msgh002.bbs"), "error " + std::to_string(kDosFileNotFound));
  }
}

// What an open by DOS name reads: the text of the file, or the error.
std::string ReadThrough(const std::string& dos) {
  DosFile f;
  const int rc = DosOpen(f, dos, kOpenReadDenyNone);
  if (rc != kDosOk) return "error " + std::to_string(rc);
  char text[32];
  size_t got = 0;
  if (DosRead(f, text, sizeof text, got) != kDosOk) return "read error";
  return std::string(text, got);
}

// Opens take what earlier lookups kept straight to the file; after each
// change of the tree they still open what a lookup from scratch names, twice
// in a row (the second open finds everything kept).
TEST_F(PathCacheTest, OpensFollowEveryChangeOfTheTree) {
  const std::string dos = "C:\\MSG\\AREA1\\MSGH001.BBS";
  struct Step {
    const char* what;
    std::function<void(const std::string& area)> change;
    std::string expect;
  };
  const Step steps[] = {
      {"folded name", [](const std::string&) {}, "h"},
      {"exact twin appears", [](const std::string& a) { WriteFile(a + "/MSGH001.BBS", "exact"); }, "exact"},
      {"exact twin goes", [](const std::string& a) { fs::remove(a + "/MSGH001.BBS"); }, "h"},
      {"renamed to another case",
       [](const std::string& a) { fs::rename(a + "/msgh001.bbs", a + "/MsgH001.bbs"); }, "h"},
      {"an earlier twin in byte order",
       [](const std::string& a) { WriteFile(a + "/MSGh001.bbs", "earlier"); }, "earlier"},
      {"all gone",
       [](const std::string& a) {
         fs::remove(a + "/MsgH001.bbs");
         fs::remove(a + "/MSGh001.bbs");
       },
       "error " + std::to_string(kDosFileNotFound)},
      {"a directory of that name",
       [](const std::string& a) { fs::create_directory(a + "/MSGH001.BBS"); },
       "error " + std::to_string(kDosAccessDenied)},
      {"replaced by a file again",
       [](const std::string& a) {
         fs::remove(a + "/MSGH001.BBS");
         WriteFile(a + "/msgh001.bbs", "again");
       },
       "again"},
      {"directory renamed",
       [&](const std::string& a) { fs::rename(a, R("msg/Area1")); }, "again"},
      // Nothing in the folder's own directory changes: only the path to it
      // leads elsewhere now.
      {"its parent replaced by another tree",
       [&](const std::string&) {
         fs::rename(R("msg"), R("old"));
         WriteFile(R("msg/Area1/msgh001.bbs"), "new tree");
       },
       "new tree"},
  };
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled" : "fresh");
    fs::remove_all(R("msg"));
    fs::remove_all(R("old"));
    WriteFile(R("msg/area1/msgh001.bbs"), "h");
    std::string area = R("msg/area1");
    for (const Step& step : steps) {
      step.change(area);
      if (!fs::exists(area)) area = R("msg/Area1");
      if (settled) Settle(area);
      EXPECT_EQ(ReadThrough(dos), step.expect) << step.what;
      EXPECT_EQ(ReadThrough(dos), step.expect) << step.what << ", again";
    }
  }
}

TEST_F(PathCacheTest, DirectorySearchSeesNamesAddedAndRemoved) {
  const std::string area = R("msg/area1");
  Settle(area);
  EXPECT_FALSE(FileExistsDos("C:\\MSG\\AREA1\\NEW*.TXT"));
  WriteFile(area + "/newer.txt", "n");
  EXPECT_TRUE(FileExistsDos("C:\\MSG\\AREA1\\NEW*.TXT"));
  Settle(area);
  EXPECT_TRUE(FileExistsDos("C:\\MSG\\AREA1\\NEW*.TXT"));
  fs::remove(area + "/newer.txt");
  EXPECT_FALSE(FileExistsDos("C:\\MSG\\AREA1\\NEW*.TXT"));
}

TEST_F(PathCacheTest, TwinsTakeTheExactMatchFirstWhateverWasLookedUpBefore) {
  WriteFile(R("dup/abc/f"), "lower dir");
  WriteFile(R("dup/ABC/f"), "upper dir");
  WriteFile(R("dup/ABC/x"), "upper file");
  WriteFile(R("dup/ABC/X"), "upper file, upper name");
  Settle(R("dup/ABC"));
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"C:\\DUP\\abc\\F", R("dup/abc/f")},
      {"C:\\DUP\\ABC\\F", R("dup/ABC/f")},
      {"C:\\DUP\\Abc\\F", R("dup/ABC/f")},  // no exact match: byte order decides
      {"C:\\DUP\\ABC\\x", R("dup/ABC/x")},
      {"C:\\DUP\\ABC\\X", R("dup/ABC/X")},
  };
  // Forwards and backwards: what an earlier lookup kept never decides.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[round == 0 ? i : std::size(cases) - 1 - i];
      EXPECT_EQ(Resolved(c.dos), c.host) << c.dos;
    }
  }
}

TEST_F(PathCacheTest, ADriveMappedElsewhereIsFollowed) {
  const std::string dos = "C:\\MSG\\AREA1\\MSGT001.BBS";
  ASSERT_EQ(Resolved(dos), R("msg/area1/msgt001.bbs"));
  WriteFile(R("msg/area1/msgt001.bbs"), "here");
  Settle(R("msg/area1"));
  // Opened often enough that everything about it is kept.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ReadThrough(dos), "here");
  TempDir other;
  WriteFile(other / "MSG/AREA1/MSGT001.BBS", "other");
  ScopedEnv moved("DOS_DRIVE_C", other.path());
  EXPECT_EQ(ReadThrough(dos), "other");
  EXPECT_EQ(ReadThrough(dos), "other");
  EXPECT_EQ(Resolved(dos), other / "MSG/AREA1/MSGT001.BBS");
}

}  // namespace
