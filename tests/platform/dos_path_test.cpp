/*
 * Checks how DOS paths become host paths on a case-sensitive file system and how paths are
 * completed from the current directory, along with replacing a file and mapping errno to DOS
 * codes. The path tests are mostly tables run against a small mixed-case tree mapped as drive C:.
 * Lookups consult that tree and return the names found there, while FullyQualified works on the
 * text and keeps names as typed. Drive mappings and the current directory are set through scoped
 * objects before the calls that depend on them.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/dos_file.h"
#include "platform/path_internal.h"
#include "platform/platform_test_util.h"

using platform_test::ScopedCwd;
using platform_test::ScopedEnv;
using platform_test::TempDir;
using platform_test::WriteFile;

namespace {

class DosPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_ / "Msg/Area1/msgh001.bbs", "h");
    WriteFile(dir_ / "Msg/Area1/MSGT001.BBS", "t");
    // Twins that differ in case: an exact match wins, and otherwise the lower one in byte order
    // does, which is ABC because capitals come before small letters.
    WriteFile(dir_ / "Dup/abc", "lower");
    WriteFile(dir_ / "Dup/ABC", "upper");
    WriteFile(dir_ / "plain.txt", "p");
    // A file and a directory whose names differ only in case: a path that
    // goes through it must take the directory.
    WriteFile(dir_ / "Mixed/SUB", "file");
    WriteFile(dir_ / "Mixed/sub/inner.txt", "i");
  }
  TempDir dir_;
  ScopedEnv drive_{"DOS_DRIVE_C", dir_.path()};
  // Q: is unset on purpose, so the unmapped-drive case does not depend on the environment of
  // whoever runs the tests.
  ScopedEnv noQ_{"DOS_DRIVE_Q", std::nullopt};
};

TEST_F(DosPathTest, ResolveExistingTable) {
  const std::string r = dir_.path();
  // A missing last name gives file-not-found; a missing directory, a file used as a directory or
  // an unmapped drive gives path-not-found. The entry with a NUL passes length 14, which is 12 for
  // C:\PLAIN.TXT plus the NUL and X; without it the string would end at the NUL and name an
  // existing file.
  struct Case {
    std::string dos;
    int rc;
    std::string host;  // expected when rc is 0
  } cases[] = {
      {"C:\\MSG\\AREA1\\MSGH001.BBS", 0, r + "/Msg/Area1/msgh001.bbs"},
      {"c:/msg/area1/msgt001.bbs", 0, r + "/Msg/Area1/MSGT001.BBS"},
      {"C:\\MSG\\\\AREA1//MSGH001.BBS", 0, r + "/Msg/Area1/msgh001.bbs"},
      {"C:\\DUP\\ABC", 0, r + "/Dup/ABC"},
      {"C:\\DUP\\abc", 0, r + "/Dup/abc"},
      {"C:\\DUP\\Abc", 0, r + "/Dup/ABC"},  // no exact match: byte order decides
      {"C:\\MIXED\\SUB\\INNER.TXT", 0, r + "/Mixed/sub/inner.txt"},
      {"C:\\MSG\\AREA1\\", 0, r + "/Msg/Area1"},
      {"C:\\", 0, r},
      {"C:\\MSG\\..\\PLAIN.TXT", 0, r + "/plain.txt"},
      {"C:\\..\\..\\PLAIN.TXT", 0, r + "/plain.txt"},  // ".." stops at the drive's root
      {r + "/MSG\\AREA1\\MSGH001.BBS", 0, r + "/Msg/Area1/msgh001.bbs"},
      {"C:\\MSG\\AREA2\\MSGH001.BBS", kDosPathNotFound, ""},
      {"C:\\MSG\\AREA1\\MSGH999.BBS", kDosFileNotFound, ""},
      {"C:\\PLAIN.TXT\\X", kDosPathNotFound, ""},
      {"Q:\\ANY", kDosPathNotFound, ""},
      {"", kDosFileNotFound, ""},
      {std::string("C:\\PLAIN.TXT\0X", 14), kDosPathNotFound, ""},
  };
  for (const Case& c : cases) {
    std::string host;
    int rc = ResolveExisting(c.dos, host);
    EXPECT_EQ(rc, c.rc) << "path: " << c.dos;
    if (rc == 0 && c.rc == 0) {
      EXPECT_EQ(host, c.host) << "path: " << c.dos;
    }
  }
}

TEST_F(DosPathTest, ResolveForCreateTable) {
  const std::string r = dir_.path();
  // Directories take the case found on the host, while a new last name stays as typed; an existing
  // file is matched in its own case, so no twin is created. Wildcards are refused, and an empty
  // path gives path-not-found here rather than file-not-found.
  struct Case {
    std::string dos;
    int rc;
    std::string host;
  } cases[] = {
      {"C:\\MSG\\AREA1\\MSGH002.BBS", 0, r + "/Msg/Area1/MSGH002.BBS"},
      {"C:\\MSG\\AREA1\\MSGH001.BBS", 0, r + "/Msg/Area1/msgh001.bbs"},
      {"C:\\NODIR\\NEW.TXT", kDosPathNotFound, ""},
      {"C:\\MSG\\*.TXT", kDosPathNotFound, ""},
      {"C:\\MSG\\A?.TXT", kDosPathNotFound, ""},
      {"", kDosPathNotFound, ""},
  };
  for (const Case& c : cases) {
    std::string host;
    int rc = ResolveForCreate(c.dos, host);
    EXPECT_EQ(rc, c.rc) << "path: " << c.dos;
    if (rc == 0 && c.rc == 0) {
      EXPECT_EQ(host, c.host) << "path: " << c.dos;
    }
  }
}

TEST_F(DosPathTest, CurrentDirectoryInDosFormUnderAMappedDrive) {
  ScopedCwd cwd(dir_ / "Msg/Area1");
  EXPECT_EQ(CurrentDirectory(), "C:\\Msg\\Area1");
  {
    ScopedCwd root(dir_.path());
    EXPECT_EQ(CurrentDirectory(), "C:\\");
  }
  // Outside every mapped drive it is the host path.
  ScopedEnv unmapped("DOS_DRIVE_C", std::nullopt);
  EXPECT_EQ(CurrentDirectory(), std::filesystem::canonical(dir_ / "Msg/Area1").string());
}

TEST_F(DosPathTest, FullyQualifiedTable) {
  ScopedCwd cwd(dir_ / "Msg");
  // The current directory supplies C:\Msg for names without a root, including C:AREA1. C:\A need
  // not exist, since .. is folded in the text. A trailing separator is kept.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"AREA1\\X.BBS", "C:\\Msg\\AREA1\\X.BBS"},
      {"C:AREA1", "C:\\Msg\\AREA1"},
      {"C:", "C:\\Msg"},
      {"C:\\A\\..\\B\\", "C:\\B\\"},
      {"C:\\A\\.\\B", "C:\\A\\B"},
      {"C:\\..\\..", "C:\\"},
      {"c:/bbs/", "C:\\bbs\\"},
      {"/srv/x/../y", "/srv/y"},
      {"/SRV/BBS\\", "/SRV/BBS\\"},
      {"..\\PLAIN.TXT", "C:\\PLAIN.TXT"},
      {"D:REL", "D:\\REL"},  // another drive: its root stands for its current directory
  };
  for (const Case& c : cases) EXPECT_EQ(FullyQualified(c.in), c.out) << "path: " << c.in;
}

TEST_F(DosPathTest, RelativeHostPathOutsideDrives) {
  ScopedEnv unmapped("DOS_DRIVE_C", std::nullopt);
  ScopedCwd cwd(dir_.path());
  std::string real = std::filesystem::canonical(dir_.path()).string();
  // Inner separators become slashes but the trailing backslash stays, and MSG keeps its typed
  // case; the lookup below finds Msg.
  EXPECT_EQ(FullyQualified("MSG\\AREA1\\"), real + "/MSG/AREA1\\");
  std::string host;
  ASSERT_EQ(ResolveExisting("MSG\\AREA1\\MSGT001.BBS", host), 0);
  EXPECT_EQ(host, real + "/Msg/Area1/MSGT001.BBS");
}

TEST_F(DosPathTest, ProgramPathCaseKeepsHostPathsAsTyped) {
  // Capitals are applied to paths with a drive letter, rooted or not; the others come back
  // unchanged because case matters in host names.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"c:\\bbs\\", "C:\\BBS\\"},
      {"C:bbs", "C:BBS"},
      {"/srv/bbs", "/srv/bbs"},
      {"/srv/BBS/", "/srv/BBS/"},
      {"bbs\\node1", "bbs\\node1"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramPathCase(c.in), c.out) << "path: " << c.in;
}

TEST_F(DosPathTest, ExistingForCreateTable) {
  WriteFile(dir_ / "Long/archive.tar.gz", "a");
  WriteFile(dir_ / "Long/.bashrc.bak", "b");
  // The whole name has to match apart from case: ARCHIVE.TAR does not reach archive.tar.gz. A
  // directory of the name asked for gives access-denied.
  struct Case {
    std::string dos;
    int rc;
  } cases[] = {
      {"C:\\LONG\\archive.tar.gz", kDosOk},
      {"C:\\LONG\\ARCHIVE.TAR.GZ", kDosOk},
      {"C:\\LONG\\.bashrc.bak", kDosOk},
      {"C:\\LONG\\ARCHIVE.TAR", kDosFileNotFound},
      {"C:\\LONG\\archive.tar.gz.old", kDosFileNotFound},
      {"C:\\MSG\\AREA1", kDosAccessDenied},
      {"C:\\NODIR\\NEW.TXT", kDosPathNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ExistingForCreate(c.dos), c.rc) << "path: " << c.dos;
}

TEST_F(DosPathTest, ReplaceFileKeepsTheModeAndFollowsALink) {
  namespace fs = std::filesystem;
  const fs::path d = fs::path(dir_.path()) / "Repl";
  WriteFile(d / "target.txt", "old");
  // Mode 0640 is given to the target alone, so finding it after the replacement shows it was
  // carried over from the old file.
  fs::permissions(d / "target.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  WriteFile(d / "new.tmp", "new");
  ASSERT_EQ(DosReplaceFile("C:\\REPL\\new.tmp", "C:\\REPL\\TARGET.TXT"), kDosOk);
  EXPECT_EQ(platform_test::ReadFile(d / "target.txt"), "new");
  EXPECT_FALSE(fs::exists(d / "new.tmp"));
  EXPECT_EQ(fs::status(d / "target.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  fs::create_symlink("target.txt", d / "link.txt");
  WriteFile(d / "second.tmp", "second");
  ASSERT_EQ(DosReplaceFile("C:\\REPL\\second.tmp", "C:\\REPL\\link.txt"), kDosOk);
  // Replacing the link itself would have left a plain file here and the old text in target.txt.
  EXPECT_TRUE(fs::is_symlink(d / "link.txt"));
  EXPECT_EQ(platform_test::ReadFile(d / "target.txt"), "second");

  // A new name is simply taken; a missing source changes nothing.
  WriteFile(d / "third.tmp", "third");
  ASSERT_EQ(DosReplaceFile("C:\\REPL\\third.tmp", "C:\\REPL\\fresh.txt"), kDosOk);
  EXPECT_EQ(platform_test::ReadFile(d / "fresh.txt"), "third");
  EXPECT_EQ(DosReplaceFile("C:\\REPL\\gone.tmp", "C:\\REPL\\fresh.txt"), kDosFileNotFound);
  EXPECT_EQ(platform_test::ReadFile(d / "fresh.txt"), "third");
}

TEST(DosErrorFromErrnoTest, Table) {
  // Several errno values share a code: the four kinds of refusal give 5, and a full disk or a file
  // too big both give 101.
  struct Case {
    int err, dos;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EROFS, 5}, {EISDIR, 5},
      {EBADF, 6},  {EMFILE, 4},  {ENFILE, 4}, {ENOSPC, 101}, {EFBIG, 101},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.dos) << "errno " << c.err;
}

}  // namespace
