// Pages of the mail scan's list.
#include "browse/mail_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
