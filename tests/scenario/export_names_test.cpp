// Message to File with names a directory search would show cut to 8.3, and
// on a disk that fills up: an existing file is never lost.
#include <sys/resource.h>

#include <csignal>

#include "scenario/reading_scenario.h"

namespace reading {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

const std::string kQuestion = " File exists - Overwrte/Append/Cancel (OAC) ";

class ExportNamesScenario : public ReadingScenario {
 protected:
  void SetUp() override {
    ReadingScenario::SetUp();
    dir = Bbs().parent_path() / "TEMP";
    fs::create_directories(dir);
  }
  // Reads message n of Announcements and copies it to TEMP\name.
  std::string Keys(int n, const std::string& name) const {
    return ChooseFolder(10) + "<Alt-B> \"I\" \"" + std::to_string(n) + "\" <Enter> <Alt-C> \"TEMP\" <Enter> \"" +
           name + "\" <Enter> @snap asked ";
  }
  // What Message to File writes for Announcements 1.
  std::string CopyOfFirst() {
    const fs::path probe = dir / "probe.txt";
    Run(Keys(1, "probe.txt") + "<Alt-Q>");
    const std::string copy = Text(ReadBytes(probe));
    fs::remove(probe);
    return copy;
  }
  std::vector<std::string> FilesInDir() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir;
};

TEST_F(ExportNamesScenario, AnExistingFileIsFoundByItsWholeName) {
  const std::string copy = CopyOfFirst();
  ASSERT_NE(copy.find("New hours"), std::string::npos);
  for (const std::string name : {"archive.tar.gz", "my.notes.txt", ".bashrc.bak"}) {
    SCOPED_TRACE(name);
    WriteBytes(dir / name, {'o', 'l', 'd', '\r', '\n'});
    RunResult r = Run(Keys(1, name) + "\"a\" <Alt-Q>");
    EXPECT_EQ(r.exitCode, 99) << r.out;
    EXPECT_EQ(At("asked", 18, 10, 44), kQuestion);
    EXPECT_EQ(Text(ReadBytes(dir / name)), "old\r\n" + copy);
  }
}

TEST_F(ExportNamesScenario, ANewLongNameIsNotTakenForAnotherFilesShortForm) {
  const std::string copy = CopyOfFirst();
  WriteBytes(dir / "LONGFILE.TXT", {'o', 't', 'h', 'e', 'r'});
  RunResult r = Run(Keys(1, "longfilename.txt") + "@snap back <Alt-Q>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_FALSE(Row("asked", 10).find(kQuestion) != std::string::npos) << Row("asked", 10);
  EXPECT_EQ(Text(ReadBytes(dir / "longfilename.txt")), copy);
  EXPECT_EQ(Text(ReadBytes(dir / "LONGFILE.TXT")), "other");
  EXPECT_EQ(At("back", 3, 4, 19), "Subject : New hours");
}

// Files of the program's runs may grow to `limit` bytes only; a write past
// it fails with EFBIG instead of stopping the program with SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(ExportNamesScenario, AFullDiskLeavesTheFileAsItWas) {
  // A text larger than the disk has room for; the screen snapshots fit.
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::string(90, 'x') + "\r";
  const int big = AddMessage(10, "Sysop", "All", "Big", text);
  const std::vector<uint8_t> old = {'k', 'e', 'e', 'p', '\r', '\n'};
  struct Case {
    const char* name;
    const char* answer;  // to the question about the existing file
    bool exists;
  };
  const Case cases[] = {{"overwrite", "\"o\" ", true}, {"append", "\"a\" ", true}, {"create", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.exists) WriteBytes(dir / "KEEP.TXT", old);
    RunResult r;
    {
      FileSizeLimit limit(16 * 1024);
      r = Run(Keys(big, "KEEP.TXT") + c.answer + "@snap box <Space> @snap back <Alt-Q>");
    }
    EXPECT_EQ(r.exitCode, 99) << r.out;
    EXPECT_EQ(At("box", 18, 10, 48), " Disk full - Message not copied - Press any key ");
    EXPECT_EQ(At("back", 3, 4, 13), "Subject : Big");
    if (c.exists) {
      EXPECT_EQ(ReadBytes(dir / "KEEP.TXT"), old);
      EXPECT_EQ(FilesInDir(), std::vector<std::string>{"KEEP.TXT"});
    } else {
      EXPECT_TRUE(FilesInDir().empty());
    }
  }
}

}  // namespace
}  // namespace reading
