// Files that hold a user's text (the temporary file, drafts) are opened only
// as what they are: a symbolic link put in their place by someone who can
// write the system directory is never followed, so neither their file nor
// one of ours is written or passed off as the user's text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "msgbase/bbs_config.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "support/files.h"
#include "writer/drafts.h"
#include "writer/system_dir_test_base.h"

namespace {

class PrivateFiles : public SystemDirTest {
 protected:
  void TearDown() override {
    RemoveTempFile();
    SystemDirTest::TearDown();
  }
  static std::string Host(const std::string& dosPath) {
    std::string host;
    EXPECT_EQ(ResolveForCreate(dosPath, host), kDosOk);
    return host;
  }
  static Draft AnnsDraft() {
    Draft d;
    d.kind = DraftKind::kNewMessage;
    d.folder = 3;
    d.header.ToName = "Bob";
    d.text = "Ann's own words\r";
    return d;
  }
};

struct LinkCase {
  const char* what;
  // Returns the host path where the link is planted.
  std::function<std::string()> place;
  // Uses the file; returns whether the use succeeded.
  std::function<bool()> use;
  bool useSucceeds;
};

TEST_F(PrivateFiles, ALinkInThePlaceOfAPrivateFileIsNeverFollowed) {
  const LinkCase cases[] = {
      {"temporary file written", [] { return ReserveTempFile() == kDosOk ? Host(TempFileName()) : ""; },
       [] {
         DosFile f;
         return CreateTempFile(f) == kDosOk && DosWrite(f, "x", 1) == kDosOk;
       },
       false},
      {"temporary file read", [] { return ReserveTempFile() == kDosOk ? Host(TempFileName()) : ""; },
       [] {
         DosFile f;
         return OpenTempFile(f) == kDosOk;
       },
       false},
      // The part file a draft is written under first: a stale link of that
      // name is replaced, and the draft is still saved.
      {"draft being written", [] { return Host(DraftFileName("Ann", 3)) + "." + std::to_string(getpid()) + ".NEW"; },
       [] { return SaveDraft("Ann", AnnsDraft()); }, true},
      // A link to a file that holds a valid draft of Ann's is not her draft.
      {"draft read", [] { return Host(DraftFileName("Ann", 3)); },
       [] {
         Draft d;
         return LoadDraft("Ann", 3, d);
       },
       false},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string victim = dir_ + "/victim";
    const std::string before = EncodeDraft("Ann", AnnsDraft());
    std::ofstream(victim, std::ios::binary) << before;
    const std::string link = c.place();
    ASSERT_FALSE(link.empty());
    unlink(link.c_str());
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);

    EXPECT_EQ(c.use(), c.useSucceeds);
    EXPECT_EQ(test_support::ReadFile(victim), before);
    if (c.useSucceeds) {
      struct stat st {};
      ASSERT_EQ(lstat(Host(DraftFileName("Ann", 3)).c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    RemoveTempFile();
    unlink(link.c_str());
    unlink(Host(DraftFileName("Ann", 3)).c_str());
  }
}

}  // namespace
