// Pages of the mail scan's list; the index read in blocks; the folder kept
// open across a run of matches.
#include "browse/mail_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "msgbase/fixture.h"

namespace {

// Lines from a compact description: "F:name" a folder line, "n" a message.
std::vector<ScanLine> Lines(const std::vector<std::string>& spec) {
  std::vector<ScanLine> out;
  std::string folder;
  for (const std::string& s : spec) {
    ScanLine l;
    if (s.rfind("F:", 0) == 0) {
      folder = s.substr(2);
      l.folderLine = true;
    } else {
      l.message = static_cast<uint16_t>(std::stoi(s));
    }
    l.folderName = folder;
    out.push_back(l);
  }
  return out;
}

std::vector<std::vector<std::string>> Describe(const std::vector<std::vector<ScanLine>>& pages) {
  std::vector<std::vector<std::string>> out;
  for (const auto& page : pages) {
    std::vector<std::string> d;
    for (const ScanLine& l : page) d.push_back(l.folderLine ? "F:" + l.folderName : std::to_string(l.message));
    out.push_back(d);
  }
  return out;
}

TEST(PaginateScanLines, Table) {
  struct Case {
    std::string name;
    std::vector<std::string> lines;
    int rows;
    std::vector<std::vector<std::string>> pages;
  };
  const Case cases[] = {
      {"fits", {"F:a", "1", "2"}, 4, {{"F:a", "1", "2"}}},
      {"exactly full", {"F:a", "1", "2", "3"}, 4, {{"F:a", "1", "2", "3"}}},
      {"continued folder repeats its line", {"F:a", "1", "2", "3", "4", "5"}, 4,
       {{"F:a", "1", "2", "3"}, {"F:a", "4", "5"}}},
      {"folder line not left at the bottom", {"F:a", "1", "2", "F:b", "7"}, 4, {{"F:a", "1", "2"}, {"F:b", "7"}}},
      {"new folder starts the page", {"F:a", "1", "2", "3", "F:b", "9"}, 4, {{"F:a", "1", "2", "3"}, {"F:b", "9"}}},
      {"folder line alone at the end stays", {"F:a", "1", "2", "F:b"}, 4, {{"F:a", "1", "2", "F:b"}}},
      {"many pages", {"F:a", "1", "2", "3", "4", "5", "6", "7"}, 3,
       {{"F:a", "1", "2"}, {"F:a", "3", "4"}, {"F:a", "5", "6"}, {"F:a", "7"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(PaginateScanLines(Lines(c.lines), c.rows)), c.pages);
  }
}

TEST(PaginateScanLines, EveryMessageAppearsOnce) {
  std::vector<std::string> spec;
  for (int f = 0; f < 7; ++f) {
    spec.push_back("F:" + std::to_string(f));
    for (int m = 1; m <= f * 5; ++m) spec.push_back(std::to_string(f * 100 + m));
  }
  const auto pages = PaginateScanLines(Lines(spec), 22);
  std::vector<uint16_t> seen;
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), 22u);
    ASSERT_FALSE(page.empty());
    for (const ScanLine& l : page) {
      if (!l.folderLine) seen.push_back(l.message);
    }
  }
  std::vector<uint16_t> expected;
  for (const auto& l : Lines(spec)) {
    if (!l.folderLine) expected.push_back(l.message);
  }
  EXPECT_EQ(seen, expected);
}

TEST(ScanPageRows, AContinuedFolderPointsBackAtItsOwnLine) {
  const std::vector<std::vector<size_t>> pages = {{0, 1, 2, 3}, {0, 4, 5}, {6, 7}};
  EXPECT_EQ(ScanPageRows(Lines({"F:a", "1", "2", "3", "4", "5", "F:b", "9"}), 4), pages);
  EXPECT_EQ(ScanPageRows({}, 4), std::vector<std::vector<size_t>>{{}});
}

// The index: records for several keys, then `tail` bytes of a record cut
// short, which begin with the key looked for.
std::vector<uint8_t> IndexBytes(const std::vector<FastIndexRecord>& records, size_t tail) {
  std::vector<uint8_t> bytes;
  for (const FastIndexRecord& r : records) {
    uint8_t raw[kFastIndexRecordSize];
    EncodeFastIndex(r, raw);
    bytes.insert(bytes.end(), raw, raw + sizeof raw);
  }
  uint8_t cut[kFastIndexRecordSize];
  EncodeFastIndex({0x5C7CFCB7u, 9, 9}, cut);
  bytes.insert(bytes.end(), cut, cut + tail);
  return bytes;
}

TEST(ForEachIndexMatch, SameMatchesWhateverTheBlockSize) {
  msgbase_test::BbsTree tree;
  const uint32_t key = 0x5C7CFCB7u;  // the name key of "abc"
  std::vector<FastIndexRecord> records;
  std::vector<std::pair<uint16_t, uint16_t>> expected;
  for (uint16_t i = 1; i <= 41; ++i) {
    // Matches at the first and last record and where blocks meet; other keys
    // that share bytes with it in between.
    const bool match = i == 1 || i == 41 || i % 3 == 0;
    const uint32_t k = match ? key : (i % 2 ? key ^ 0xFF000000u : key ^ 1u);
    records.push_back({k, static_cast<uint16_t>(i % 4 + 1), i});
    if (match) expected.emplace_back(static_cast<uint16_t>(i % 4 + 1), i);
  }
  struct Case {
    size_t block, tail;
  } cases[] = {{8, 0}, {8, 5}, {20, 7}, {24, 4}, {24, 0}, {3, 3}, {256 * 1024, 6}, {328, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.block) + ", tail " + std::to_string(c.tail));
    const std::string path = tree.Msg("MSGFAST.BBS");
    msgbase_test::WriteAll(path, IndexBytes(records, c.tail));
    DosFile index;
    ASSERT_EQ(DosOpen(index, path, kOpenReadWriteDenyNone, kFastIndexRecordSize), kDosOk);
    std::vector<std::pair<uint16_t, uint16_t>> seen;
    EXPECT_EQ(ForEachIndexMatch(index, key, c.block,
                                [&](const FastIndexRecord& r) {
                                  EXPECT_EQ(r.nameKey, key);
                                  seen.emplace_back(r.folder, r.message);
                                }),
              kDosOk);
    DosClose(index);
    EXPECT_EQ(seen, expected);
  }
}

size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST(CandidateFolder, KeepsAFolderOpenAcrossItsRunAndClosesItAtAChange) {
  msgbase_test::BbsTree tree;
  for (int i = 0; i < 3; ++i) tree.AddRaw(1, "one", 0, 0, "Reader " + std::to_string(i + 1));
  tree.AddRaw(2, "two", 0, 0, "Netmail Reader");
  const size_t none = OpenDescriptors();
  CandidateFolder folder;
  MsgHeader h;

  ASSERT_TRUE(folder.Read(1, 1, h));
  EXPECT_EQ(h.ToName, "Reader 1");
  EXPECT_EQ(folder.OpenNumber(), 1);
  const size_t one = OpenDescriptors();
  EXPECT_GT(one, none);
  ASSERT_TRUE(folder.Read(1, 3, h));
  EXPECT_EQ(h.ToName, "Reader 3");
  // A record left behind by a pack names a message past the end: skipped,
  // and the folder stays open for the rest of its run.
  EXPECT_FALSE(folder.Read(1, 4, h));
  EXPECT_FALSE(folder.Read(1, 0, h));
  EXPECT_EQ(folder.OpenNumber(), 1);
  EXPECT_EQ(OpenDescriptors(), one);

  // Another folder: the first is closed before it opens.
  ASSERT_TRUE(folder.Read(2, 1, h));
  EXPECT_EQ(h.ToName, "Netmail Reader");
  EXPECT_EQ(folder.OpenNumber(), 2);
  EXPECT_EQ(OpenDescriptors(), one);
  // A message appended while the folder is held is found.
  tree.AddRaw(2, "later", 0, 0, "Late Reader");
  ASSERT_TRUE(folder.Read(2, 2, h));
  EXPECT_EQ(h.ToName, "Late Reader");

  // Folders that are not there: no number, past the configured count, no files.
  EXPECT_FALSE(folder.Read(0, 1, h));
  EXPECT_FALSE(folder.Read(11, 1, h));
  EXPECT_FALSE(folder.Read(10, 1, h));
  EXPECT_EQ(folder.OpenNumber(), 0);
  EXPECT_EQ(OpenDescriptors(), none);
  ASSERT_TRUE(folder.Read(1, 2, h));
  EXPECT_EQ(h.ToName, "Reader 2");
  folder.Close();
  EXPECT_EQ(folder.OpenNumber(), 0);
  EXPECT_EQ(OpenDescriptors(), none);
}

}  // namespace
