#include "msgbase/last_read.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixture.h"
#include "support/files.h"

namespace {

using namespace msgbase_test;

TEST(LastRead, NewFileHasOneRecordPerFolder) {
  BbsTree tree;
  CreateLastReadFile(1);
  Bytes file = ReadBytes(tree.Sys() + "QXLRP.Dat");
  ASSERT_EQ(file.size(), 1280u);
  for (size_t k = 0; k < 10; ++k) {
    EXPECT_EQ(GetWord(file.data() + 128 * k), 1) << "record " << k;
    for (size_t i = 2; i < 128; ++i) ASSERT_EQ(file[128 * k + i], 0) << "record " << k;
  }
  // An existing file is left as it is.
  CreateLastReadFile(5);
  EXPECT_EQ(ReadBytes(tree.Sys() + "QXLRP.Dat"), file);
}

TEST(LastRead, LoadCorrectsTheCurrentMessage) {
  BbsTree tree;
  Bytes file(10 * 128, 0);
  PutWord(file.data() + 128 * 1, 0);
  PutWord(file.data() + 128 * 2, 7);
  PutWord(file.data() + 128 * 3, 50);
  PutWord(file.data() + 128 * 4, 1);
  file[128 * 2 + 100] = 0xAB;  // carried along
  WriteAll(tree.Sys() + "QXLRP.Dat", file);
  struct Case {
    uint16_t folder, count, current;
  } cases[] = {
      {1, 20, 1},   // 0 becomes 1
      {2, 20, 7},   // kept
      {3, 20, 20},  // above the count: the count
      {4, 0, 0},    // an empty folder: 1 lowered to 0
      {10, 5, 1},   // no record yet
      {200, 5, 1},  // far beyond the file
  };
  LastReadRecord rec;
  for (const Case& c : cases) {
    rec.SetCurrent(999);
    LoadLastRead(c.folder, c.count, rec);
    EXPECT_EQ(rec.Current(), c.current) << "folder " << c.folder;
  }
  LoadLastRead(2, 20, rec);
  EXPECT_EQ(rec.raw[100], 0xAB);
}

TEST(LastRead, SaveWritesTheRecordAndExtendsTheFile) {
  BbsTree tree;
  CreateLastReadFile(1);
  LastReadRecord rec;
  LoadLastRead(10, 30, rec);
  EXPECT_EQ(rec.Current(), 1);
  rec.SetCurrent(17);
  rec.raw[5] = 0x33;
  SaveLastRead(10, rec);
  Bytes file = ReadBytes(tree.Sys() + "QXLRP.Dat");
  ASSERT_EQ(file.size(), 11u * 128);
  EXPECT_EQ(GetWord(file.data() + 1280), 17);
  EXPECT_EQ(file[1285], 0x33);
  rec.SetCurrent(4);
  SaveLastRead(3, rec);
  LoadLastRead(3, 30, rec);
  EXPECT_EQ(rec.Current(), 4);
  EXPECT_EQ(ReadBytes(tree.Sys() + "QXLRP.Dat").size(), 11u * 128);
}

TEST(CheckUser, FindsTheUserWhateverTheCase) {
  BbsTree tree;
  // No name yet: the configured user's.
  for (const char* given : {"", "sYSOP smith"}) {
    std::string name = given;
    uint16_t record = 0;
    BaseFailure failure;
    EXPECT_TRUE(CheckUser(name, record, failure)) << given;
    EXPECT_EQ(record, 2) << given;
    EXPECT_EQ(name, *given ? given : "Sysop Smith");
    EXPECT_EQ(g_folderDefinitionName, tree.Sys() + "Messages.Brx");
  }
}

// An unknown user is no file failure: the caller stops with the user file
// named (its text is in the stop table's tests).
TEST(CheckUser, UnknownUserIsRefusedWithoutAFileFailure) {
  BbsTree tree;
  std::string name = "Nobody Here";
  uint16_t record = 0;
  BaseFailure failure;
  EXPECT_FALSE(CheckUser(name, record, failure));
  EXPECT_FALSE(failure.Failed());
}

}  // namespace
