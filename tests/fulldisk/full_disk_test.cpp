// Every write path of the real program on a disk that fills part way: the
// write of one named file (or of files matching a pattern) writes half its
// bytes, and every later write to it fails with ENOSPC (the fault-injection
// library's "full" action, which needs no mount and no file size limit, so
// it runs the same as root in CI and as a user here). A rewrite in place
// needs no new room, so a header or last-read rewrite instead fails whole
// (ENOSPC, nothing written), as a file system that copies on write would.
//
// Each path must leave the message base as it was (a message stored whole
// or not at all), the user's files as they were, no temporary file, a box
// that says what failed, and a program that takes the next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "badfiles/tree_state.h"
#include "support/fault_inject.h"
#include "support/scenario.h"

namespace fulldisk {
namespace {

namespace fs = std::filesystem;
using badfiles::Capture;
using badfiles::TreeState;

// Folder list positions of the demo BBS (number 5 is undefined).
std::string ChooseFolder(int folder) {
  std::string keys = "<Alt-F> ";
  for (int i = 1; i < (folder < 5 ? folder : folder - 1); ++i) keys += "<Down> ";
  return keys + "<Enter> ";
}
std::string Enter(int folder) {
  const std::string netmail = folder == 3 ? "<Enter> <Enter> <Enter> <Enter> <Enter> " : "";
  return ChooseFolder(folder) + "<Alt-P> <Enter> <Down> \"All\" <Down> \"Kinds\" <Enter> " + netmail +
         "\"Y\" \"Text\" <Alt-S> ";
}
const std::string kReply = ChooseFolder(1) + "<Alt-B> <Right> <Alt-R> \"n\" <Alt-S> ";
const std::string kToFile = ChooseFolder(1) + "<Alt-B> <Alt-C> \"TEMP\" <Enter> \"MSG.TXT\" <Enter> ";
const std::string kPrint = ChooseFolder(1) + "<Alt-B> <Alt-I> ";
constexpr long long kNewReplyHeader = 8 * kMsgHeaderSize;  // Local Chat holds 8 messages

constexpr const char* kNotWritten = " Disk error - Message not written - Press any key to continue ";
constexpr const char* kNotChanged = " Message not changed: disk full - Press any key to continue ";
constexpr const char* kNotCopied = " Disk full - Message not copied - Press any key ";

enum class UserFile { kNone, kAbsent, kOld };

// The MSG.TXT* pattern takes in the new copy written beside the file.
struct Path {
  const char* name;
  std::string keys;
  fault::Fault fault;
  const char* box;  // the box text on row 10
  UserFile userFile = UserFile::kNone;
  bool lastReadKept = false;  // the last-read file stays as it was
  bool noDraft = false;       // a draft that could not be written whole is not left
  const char* notShown = "";  // a change the screen must not show afterwards
};

const std::vector<Path>& Paths() {
  static const std::vector<Path> paths = {
      {"AppendLocal", Enter(1), {"MSGT001.BBS", "full"}, kNotWritten},
      {"AppendEchomail", Enter(4), {"MSGT004.BBS", "full"}, kNotWritten},
      {"AppendNetmail", Enter(3), {"MSGT003.BBS", "full"}, kNotWritten},
      {"ReplyText", kReply, {"MSGT001.BBS", "full"}, kNotWritten},
      {"ReplyHeader", kReply, {"MSGH001.BBS", "full", "write", kNewReplyHeader}, kNotWritten},
      {"Forward", ChooseFolder(1) + "<Alt-B> <Right> <Alt-O> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Enter> ",
       {"MSGT010.BBS", "full"}, kNotWritten},
      {"HeaderEdit", ChooseFolder(1) + "<Alt-B> <Alt-Q> <Esc> <Left> <Enter> \" x\" <F10> ",
       {"MSGH001.BBS", "fail:ENOSPC"}, kNotChanged, UserFile::kNone, false, false, "Sysop x"},
      {"TextEdit", ChooseFolder(1) + "<Alt-B> <Right> <Alt-Q> <Esc> <Left> <Down> <Enter> \"changed \" <Alt-S> ",
       {"MSGT001.BBS", "full"}, kNotWritten},
      {"Delete", ChooseFolder(1) + "<Alt-B> <Right> <Del> ", {"MSGH001.BBS", "fail:ENOSPC"}, kNotChanged,
       UserFile::kNone, false, false, "*** Deleted ***"},
      {"Undelete", ChooseFolder(1) + "<Alt-B> \"I\" \"6\" <Enter> <Ins> ", {"MSGH001.BBS", "fail:ENOSPC"}, kNotChanged},
      // Message 4 is to the user: showing it marks it received.
      {"ReceivedFlag", ChooseFolder(1) + "<Alt-B> \"I\" \"4\" <Enter> ", {"MSGH001.BBS", "fail:ENOSPC"}, kNotChanged},
      {"LastRead", ChooseFolder(1) + "<Alt-B> ", {"QXLRP.Dat", "full"},
       " Last message read not saved: disk full - Press any key to continue ", UserFile::kNone, true},
      // The quotes go to the temporary file before the editor starts.
      {"TemporaryFile", ChooseFolder(1) + "<Alt-B> <Right> <Alt-R> \"n\" ", {"QX??????.???", "full"},
       " Cannot write the temporary file - Press any key to continue "},
      // The store fails, and then the draft that would keep the text.
      {"Draft", Enter(1), {"MSGT001.BBS|QXD*", "full"}, kNotWritten, UserFile::kNone, false, true},
      {"ToFileNew", kToFile, {"MSG.TXT*", "full"}, kNotCopied, UserFile::kAbsent},
      {"ToFileOverwrite", kToFile + "\"o\" ", {"MSG.TXT*", "full"}, kNotCopied,
       UserFile::kOld},
      {"ToFileAppend", kToFile + "\"a\" ", {"MSG.TXT*", "full"}, kNotCopied,
       UserFile::kOld},
      {"PrintToFile", kPrint, {"lpt.out", "full"}, " Printer error - Message not printed - Press any key "},
      {"PrintTemporaryFile", kPrint, {"QX??????.???", "full"},
       " Cannot write the temporary file - Message not printed - Press any key "},
  };
  return paths;
}

// A draft or the last-read file may change where the path allows it; the
// rest of the tree stays byte for byte.
std::string Differences(const TreeState& before, const TreeState& after, bool lastReadKept) {
  std::string faults;
  for (const auto& [rel, f] : after) {
    const std::string base = badfiles::Base(rel);
    if (base.rfind("QXD", 0) == 0) continue;
    if (base == "QXLRP.DAT" && !lastReadKept) continue;
    // The folder a run chooses is recorded for the next session, disk full
    // or not; a part of it left behind would show as a file that appeared.
    if (base == "QXSTATE.DAT") continue;
    auto it = before.find(rel);
    if (it == before.end()) {
      faults += rel + " appeared\n";
    } else if (it->second.size != f.size || it->second.bytes != f.bytes) {
      faults += rel + " changed\n";
    }
  }
  for (const auto& [rel, f] : before) {
    if (after.count(rel) == 0) faults += rel + " is gone\n";
  }
  return faults;
}

void PrintTo(const Path& p, std::ostream* os) { *os << p.name; }

class FullDisk : public ::testing::TestWithParam<Path> {};

TEST_P(FullDisk, LeavesTheFilesAsTheyWereAndTheProgramGoesOn) {
  const Path& p = GetParam();
  scenario::Scenario s;
  ASSERT_EQ(s.Demo().exitCode, 0) << s.Demo().err;
  const fs::path root = s.Root();
  fs::create_directories(root / "TEMP");
  const fs::path userFile = root / "TEMP" / "MSG.TXT";
  if (p.userFile == UserFile::kOld) std::ofstream(userFile, std::ios::binary) << "old\r\n";
  const std::vector<std::pair<std::string, std::string>> common = {
      {"TASK", "1"}, {"LC_ALL", "C.UTF-8"}, {"DOS_DRIVE_C", root.string()}, {"LPT1", (root / "lpt.out").string()}};
  // A first session makes the last-read file.
  ASSERT_EQ(s.Run(ChooseFolder(1), {}, common).exitCode, 99);
  const TreeState before = Capture(s.Bbs());
  const std::string userBefore = test_support::ReadFile(userFile);

  auto env = common;
  const auto faultEnv = fault::Environment(p.fault);
  env.insert(env.end(), faultEnv.begin(), faultEnv.end());
  const scenario::RunResult r = s.Run(p.keys + "@snap box <Enter> @snap after", {}, env);
  const scenario::Snapshot box = s.Snap("box"), after = s.Snap("after");
  const std::string how = "exit " + std::to_string(r.exitCode) + " signal " + std::to_string(r.signal) +
                          "\nstdout: " + r.out + "\nstderr: " + r.err + "\nbox:\n" + box.Text();

  EXPECT_EQ(r.exitCode, 99) << "the program took every key; " << how;
  EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << how;
  EXPECT_NE(box.Row(10).find(p.box), std::string::npos) << "the box says what failed; " << how;
  EXPECT_EQ(after.Row(10).find(p.box), std::string::npos) << "the box is gone:\n" << after.Text();
  // A temporary file left behind shows here as a file that appeared.
  EXPECT_EQ(Differences(before, Capture(s.Bbs()), p.lastReadKept), "") << how;
  if (*p.notShown != 0) {
    EXPECT_FALSE(after.Contains(p.notShown)) << after.Text();
  }
  if (p.noDraft) {
    for (const auto& e : fs::directory_iterator(s.Bbs())) {
      EXPECT_NE(e.path().filename().string().rfind("QXD", 0), 0u) << "a part of a draft is left: " << e.path();
    }
  }
  switch (p.userFile) {
    case UserFile::kAbsent:
      EXPECT_FALSE(fs::exists(userFile)) << "a copy that could not be written leaves no file";
      break;
    case UserFile::kOld:
      EXPECT_EQ(test_support::ReadFile(userFile), userBefore) << "the user's file is as it was";
      break;
    case UserFile::kNone:
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(WritePaths, FullDisk, ::testing::ValuesIn(Paths()),
                         [](const ::testing::TestParamInfo<Path>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fulldisk
