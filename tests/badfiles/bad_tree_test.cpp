// The bad-files corpus: a table of malformed BBS trees, each made from the
// demo BBS by one change, on which the real program reads every message of
// a folder, lists it, scans for mail and replies. Whatever the files hold,
// the program must not crash, trip a sanitizer or go silent, must end only
// by a stop that says why, and may change only what its commands change
// (tree_state.h says what that is).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "badfiles/tree_state.h"
#include "msgbase/records.h"
#include "support/scenario.h"

namespace badfiles {
namespace {

// Byte offsets of the header fields the cases break.
constexpr size_t kSeeAlso = 2, kTextStart = 4, kTextLength = 8, kToName = 41, kFromName = 77, kSubject = 113;
constexpr uintmax_t kTwoGiB = uintmax_t{1} << 31;

const fs::path kHeaders = "MSG/AREA1/MSGH001.BBS";
const fs::path kTexts = "MSG/AREA1/MSGT001.BBS";
const fs::path kFast = "MSG/MSGFAST.BBS";
const fs::path kCount = "MSG/MSGCOUNT.BBS";
const fs::path kExport = "MSG/MSGEXPRT.BBS";
const fs::path kLastRead = "QXLRP.Dat";

// The changes a case makes to the tree, relative to its directory.
class Tree {
 public:
  explicit Tree(fs::path dir) : dir_(std::move(dir)) {}

  std::string Bytes(const fs::path& rel) const { return test_support::ReadFile(dir_ / rel); }
  void Write(const fs::path& rel, const std::string& bytes) const {
    std::ofstream(dir_ / rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  void Append(const fs::path& rel, const std::string& bytes) const {
    std::ofstream(dir_ / rel, std::ios::binary | std::ios::app) << bytes;
  }
  void Patch(const fs::path& rel, size_t at, const std::string& bytes) const {
    std::string all = Bytes(rel);
    if (all.size() < at + bytes.size()) all.resize(at + bytes.size(), '\0');
    all.replace(at, bytes.size(), bytes);
    Write(rel, all);
  }
  // Patches a field of header record n (from 1) of folder 1.
  void Header(int n, size_t field, const std::string& bytes) const {
    Patch(kHeaders, static_cast<size_t>(n - 1) * kMsgHeaderSize + field, bytes);
  }
  // Grows (sparsely) or cuts the file to the size.
  void Resize(const fs::path& rel, uintmax_t size) const { fs::resize_file(dir_ / rel, size); }
  // A directory takes the place of the file.
  void Directory(const fs::path& rel) const {
    fs::remove(dir_ / rel);
    fs::create_directory(dir_ / rel);
  }
  void Unreadable(const fs::path& rel) const { fs::permissions(dir_ / rel, fs::perms::none); }
  const fs::path& Dir() const { return dir_; }

 private:
  fs::path dir_;
};

std::string Word(uint16_t v) {
  std::string s(2, '\0');
  PutWord(reinterpret_cast<uint8_t*>(s.data()), v);
  return s;
}
std::string Long(uint32_t v) {
  std::string s(4, '\0');
  PutLong(reinterpret_cast<uint8_t*>(s.data()), v);
  return s;
}
// The same bytes every run: a small linear congruential generator.
std::string Garbage(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 23);
  }
  return s;
}
std::string FastRecord(uint16_t folder, uint16_t message) {
  std::string s(kFastIndexRecordSize, '\0');
  EncodeFastIndex({NameKey("Ann Reader"), folder, message}, reinterpret_cast<uint8_t*>(s.data()));
  return s;
}

struct BadCase {
  const char* name;
  std::function<void(const Tree&)> make;
  bool needsNonRoot = false;  // chmod stops nothing for root
  bool noScan = false;        // the scan reads the whole index, whatever its size
};

const std::vector<BadCase>& Cases() {
  static const std::vector<BadCase> cases = {
      // The demo as it is: shows that the keys do what they are meant to.
      {"Unchanged", [](const Tree&) {}},
      // Header records.
      {"HeaderShortRecord", [](const Tree& t) { t.Resize(kHeaders, 7 * kMsgHeaderSize + 100); }},
      {"HeaderLongTail", [](const Tree& t) { t.Append(kHeaders, std::string(50, '\xEE')); }},
      {"HeaderGarbage", [](const Tree& t) { t.Write(kHeaders, Garbage(8 * kMsgHeaderSize, 11)); }},
      {"LengthBytesAboveCapacity",
       [](const Tree& t) {
         for (size_t field : {kToName, kFromName, kSubject}) t.Header(1, field, "\xFF");
         t.Header(2, kToName, "\x24");  // one above 35
       }},
      {"TextStartOutsideFile", [](const Tree& t) { t.Header(2, kTextStart, Long(0x7FFFFF00)); }},
      {"TextStartNegative", [](const Tree& t) { t.Header(2, kTextStart, Long(0xFFFFFFF0)); }},
      {"TextLengthHuge",
       [](const Tree& t) {
         t.Header(2, kTextLength, Long(0x7FFFFFFF));
         t.Header(3, kTextLength, Long(0xFFFFFFFF));
         t.Header(4, kTextLength, Long(0));
       }},
      {"TextWithoutZeroBytes",
       [](const Tree& t) {
         std::string text = t.Bytes(kTexts);
         for (char& c : text) c = c == 0 ? 'x' : c;
         t.Write(kTexts, text.substr(0, text.size() - 7));
       }},
      {"ChainLoopOfTwo",
       [](const Tree& t) {
         t.Header(2, kSeeAlso, Word(3));
         t.Header(3, kSeeAlso, Word(2));
         t.Header(2, 0, Word(3));
         t.Header(4, kSeeAlso, Word(4));
       }},
      {"ChainLoopThroughAll",
       [](const Tree& t) {
         for (int k = 1; k <= 8; ++k) {
           t.Header(k, kSeeAlso, Word(static_cast<uint16_t>(k % 8 + 1)));
           t.Header(k, 0, Word(static_cast<uint16_t>((k + 6) % 8 + 1)));
         }
       }},
      {"ChainPastTheEnd",
       [](const Tree& t) {
         t.Header(2, kSeeAlso, Word(60000));
         t.Header(3, 0, Word(65535));
       }},
      // The message-base index files.
      {"FastIndexNamesMissingFoldersAndMessages",
       [](const Tree& t) {
         t.Append(kFast, FastRecord(0, 1) + FastRecord(5, 1) + FastRecord(8, 1) + FastRecord(11, 1) +
                             FastRecord(999, 1) + FastRecord(65535, 65535) + FastRecord(1, 0) +
                             FastRecord(1, 60000) + FastRecord(7, 1));
       }},
      {"FastIndexPartialRecord", [](const Tree& t) { t.Append(kFast, "\x01\x02\x03\x04\x05"); }},
      {"FastIndexGarbage", [](const Tree& t) { t.Write(kFast, Garbage(4096, 21)); }},
      {"CountAndExportEmpty",
       [](const Tree& t) {
         t.Write(kCount, "");
         t.Write(kExport, "");
       }},
      // The BBS's configuration and user files.
      {"ConfigEmpty", [](const Tree& t) { t.Write("CONFIG.BRX", ""); }},
      {"ConfigGarbage", [](const Tree& t) { t.Write("CONFIG.BRX", Garbage(kSystemConfigSize, 31)); }},
      {"ConfigShort", [](const Tree& t) { t.Resize("CONFIG.BRX", 1000); }},
      {"ConstantEmpty", [](const Tree& t) { t.Write("CONSTANT.BRX", ""); }},
      {"ConstantGarbage", [](const Tree& t) { t.Write("CONSTANT.BRX", Garbage(2048, 41)); }},
      {"ConstantWithoutDomains", [](const Tree& t) { t.Resize("CONSTANT.BRX", kConstantRecordSize); }},
      {"FolderCountBeyondTheFolders", [](const Tree& t) { t.Patch("CONSTANT.BRX", 159, Word(65535)); }},
      {"FolderCountZero", [](const Tree& t) { t.Patch("CONSTANT.BRX", 159, Word(0)); }},
      {"FoldersEmpty", [](const Tree& t) { t.Write("MESSAGES.BRX", ""); }},
      {"FoldersGarbage", [](const Tree& t) { t.Write("MESSAGES.BRX", Garbage(10 * kFolderRecordSize, 51)); }},
      {"FoldersShort", [](const Tree& t) { t.Resize("MESSAGES.BRX", 3 * kFolderRecordSize + 50); }},
      {"LastReadEmpty", [](const Tree& t) { t.Write(kLastRead, ""); }},
      {"LastReadGarbage", [](const Tree& t) { t.Write(kLastRead, Garbage(11 * kLastReadRecordSize + 3, 61)); }},
      {"UsersEmpty", [](const Tree& t) { t.Write("USERS.BBS", ""); }},
      {"UsersGarbage", [](const Tree& t) { t.Write("USERS.BBS", Garbage(4 * kUserRecordSize, 71)); }},
      // Directories where files should be.
      {"DirectoryForHeaders", [](const Tree& t) { t.Directory(kHeaders); }},
      {"DirectoryForTexts", [](const Tree& t) { t.Directory(kTexts); }},
      {"DirectoryForFastIndex", [](const Tree& t) { t.Directory(kFast); }},
      {"DirectoryForCount", [](const Tree& t) { t.Directory(kCount); }},
      {"DirectoryForLastRead", [](const Tree& t) { t.Directory(kLastRead); }},
      {"DirectoryForFolders", [](const Tree& t) { t.Directory("MESSAGES.BRX"); }},
      {"DirectoryForUsers", [](const Tree& t) { t.Directory("USERS.BBS"); }},
      {"DirectoryForConstant", [](const Tree& t) { t.Directory("CONSTANT.BRX"); }},
      // Files this user may not read (only meaningful when not root).
      {"UnreadableHeaders", [](const Tree& t) { t.Unreadable(kHeaders); }, true},
      {"UnreadableFastIndex", [](const Tree& t) { t.Unreadable(kFast); }, true},
      // Giants, made sparse.
      {"GiantHeaders", [](const Tree& t) { t.Resize(kHeaders, kTwoGiB); }},
      {"GiantTexts", [](const Tree& t) { t.Resize(kTexts, kTwoGiB + 100); }},
      // The scan reads every record of the index, so 2 GiB of it take as long
      // as the disk needs (its speed is measured in bench/); a big but
      // plausible index is scanned instead.
      {"GiantFastIndex", [](const Tree& t) { t.Resize(kFast, kTwoGiB); }, false, true},
      {"BigFastIndex", [](const Tree& t) { t.Resize(kFast, uintmax_t{16} << 20); }},
      {"GiantLastRead", [](const Tree& t) { t.Resize(kLastRead, kTwoGiB); }},
      {"GiantConfig", [](const Tree& t) { t.Resize("CONFIG.BRX", kTwoGiB); }},
  };
  return cases;
}

// What the program does on the tree: each is its own run.
struct Activity {
  const char* name;
  std::vector<std::string> keys;
};

const std::vector<Activity>& Activities() {
  static const std::vector<Activity> activities = {
      {"Read",
       {"<Alt-F>", "<Enter>", "<Alt-B>", "<Right>", "<Right>", "<Right>", "<Right>", "<Right>", "<Right>", "<Right>",
        "<Right>", "<Right>", "<Left>", "<PgDn>", "<End>", "<Alt-Q>"}},
      {"List", {"<Alt-F>", "<Enter>", "<Alt-H>", "<End>", "<PgUp>", "<Down>", "<Enter>", "<Alt-Q>"}},
      {"Scan", {"<Alt-A>", "<PgDn>", "<Down>", "<Enter>", "<Right>", "<Alt-Q>"}},
      {"Reply",
       {"<Alt-F>", "<Enter>", "<Alt-B>", "<Right>", "<Alt-R>", "\"n\"", "\"A reply.\"", "<Alt-S>", "<Enter>",
        "<Alt-Q>"}},
  };
  return activities;
}

// A snapshot after every key, so that each wait for a key shows on the
// silence guard.
std::string Script(const Activity& a) {
  std::string script = "@snap start ";
  int n = 0;
  for (const auto& key : a.keys) script += key + " @snap k" + std::to_string(++n) + " ";
  return script;
}

struct Param {
  size_t bad;
  size_t activity;
};

void PrintTo(const Param& p, std::ostream* os) { *os << Cases()[p.bad].name << ", " << Activities()[p.activity].name; }

std::string ParamName(const ::testing::TestParamInfo<Param>& info) {
  return std::string(Cases()[info.param.bad].name) + "_" + Activities()[info.param.activity].name;
}

// Every case with every activity that can show something about it: root
// reads a file whatever its mode, so the unreadable-file cases need another
// user; a scan would read the whole giant index, which only costs time.
std::vector<Param> AllParams() {
  std::vector<Param> all;
  for (size_t b = 0; b < Cases().size(); ++b) {
    if (Cases()[b].needsNonRoot && geteuid() == 0) continue;
    for (size_t a = 0; a < Activities().size(); ++a) {
      if (Cases()[b].noScan && std::string(Activities()[a].name) == "Scan") continue;
      all.push_back({b, a});
    }
  }
  return all;
}

class BadTree : public ::testing::TestWithParam<Param> {};

TEST_P(BadTree, ProgramEndsCleanlyAndChangesOnlyItsOwn) {
  const BadCase& bad = Cases()[GetParam().bad];
  const Activity& activity = Activities()[GetParam().activity];
  SCOPED_TRACE(std::string("bad-file case ") + bad.name + ", " + activity.name);

  scenario::Scenario s;
  ASSERT_EQ(s.Demo().exitCode, 0) << s.Demo().err;
  // The last-read file exists as a first session leaves it.
  const scenario::RunResult first = s.Run("<Alt-F> <Enter>", {}, {{"TASK", "1"}});
  ASSERT_EQ(first.exitCode, 99) << first.out;
  const Tree tree(s.Bbs());
  bad.make(tree);
  const TreeState before = Capture(s.Bbs());

  const fs::path snaps = s.Root() / "snaps-bad";
  fs::create_directories(snaps);
  const fs::path script = s.Root() / "bad-keys.txt";
  std::ofstream(script, std::ios::binary) << Script(activity);
  std::map<std::string, std::string> env = scenario::InheritedEnvironment();
  env["BRX"] = s.Bbs().string();
  env["TASK"] = "1";
  env["LC_ALL"] = "C.UTF-8";
  env["TOBRIND_HEADLESS"] = script.string();
  env["TOBRIND_SNAPSHOT_DIR"] = snaps.string();
  env["TOBRIND_FAKE_TIME"] = "2026-12-16T10:30:00.00";
  const scenario::RunResult r = scenario::RunProgram({TOBRIND_BINARY}, env, s.Root(), 120, snaps, 10);

  const std::string how = "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) +
                          "\nstdout: " + r.out + "\nstderr: " + r.err;
  EXPECT_FALSE(r.silent) << "nothing new on the screen for 10 s; " << how;
  EXPECT_EQ(r.signal, 0) << how;
  EXPECT_NE(r.exitCode, -1) << how;
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << how;
  EXPECT_EQ(r.err.find("runtime error:"), std::string::npos) << how;
  if (r.exitCode != 99) {
    // It stopped before the keys ran out: the stop must say why.
    EXPECT_FALSE(r.out.empty()) << "a silent stop; " << how;
  }
  Checker checker(s.Bbs(), before);
  EXPECT_EQ(checker.Faults(), "") << how;
  if (std::string(bad.name) == "Unchanged") {
    EXPECT_EQ(r.exitCode, 99) << how;
    if (std::string(activity.name) == "Reply") {
      EXPECT_EQ(fs::file_size(s.Bbs() / kHeaders), before.at(kHeaders.string()).size + kMsgHeaderSize)
          << "the reply is stored";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadTree, ::testing::ValuesIn(AllParams()), ParamName);

}  // namespace
}  // namespace badfiles
