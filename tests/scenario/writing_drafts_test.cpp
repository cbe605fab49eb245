// Texts that could not be stored: drafts kept after a failed store and
// offered again, and a full disk under the temporary file of a reply or a
// printout. A full disk is a limit on the size of the files the program
// writes.
#include <signal.h>
#include <sys/stat.h>

#include <future>

#include "scenario/reading_scenario.h"
#include "scenario/writing_support.h"

namespace reading {
namespace {

class Drafts : public ReadingScenario {
 protected:
  static std::string Keys(const std::string& text) { return "\"" + text + "\" "; }
  static constexpr long kLimitBlocks = 24;  // 12 KB: room for snapshots, none for the big texts below

  void SetUp() override {
    ReadingScenario::SetUp();
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Line " + std::to_string(i) + " of a long message, long enough to quote.\r";
    big_ = AddMessage(1, "Sysop", kUser, "Big", text);
    ASSERT_GT(fs::file_size(TextFile(1)), static_cast<uintmax_t>(kLimitBlocks * 512));
  }
  scenario::RunResult RunNode(const std::string& name, const std::string& script, bool fullDisk,
                              std::map<std::string, std::string> env = {}) {
    writing::NodeRun run;
    run.bbs = Bbs();
    run.dir = Bbs().parent_path() / name;
    run.fileSizeLimitBlocks = fullDisk ? kLimitBlocks : 0;
    run.extraEnv = std::move(env);
    snaps_ = run.Snapshots();
    return run.Run(script);
  }
  std::string SnapRow(const std::string& snap, int y) const { return Columns(scenario::ReadSnapshot(snaps_, snap).Row(y)); }
  std::vector<std::string> DraftFiles() const { return writing::FilesLike(Bbs(), writing::IsDraftName); }
  // A new message to Bob whose store fails on the full disk.
  void LeaveADraft(const std::string& name) {
    const int before = HeaderCountOf(1);
    scenario::RunResult r =
        RunNode(name, ChooseFolder(1) + "<Alt-P> <Enter> <Down> " + Keys("Bob") + "<Down> " + Keys("Draft subject") +
                          "<Enter> " + Keys("Y") + Keys("Kept text") + "<Alt-S> @snap failed <Space> <Alt-X>",
                true);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(SnapRow("failed", 10).find(" Disk error - Message not written - Press any key to continue "),
              std::string::npos);
    EXPECT_EQ(HeaderCountOf(1), before);
  }

  int big_ = 0;
  fs::path snaps_;
};

TEST_F(Drafts, FailedStoreKeepsADraftThatEnterOffersAndResumes) {
  LeaveADraft("fail");
  const auto drafts = DraftFiles();
  ASSERT_EQ(drafts.size(), 1u);
  struct stat st {};
  ASSERT_EQ(stat((Bbs() / drafts[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));

  // The next Enter Message offers it first; Y opens the editor with it.
  const int before = HeaderCountOf(1);
  scenario::RunResult r = RunNode("resume", ChooseFolder(1) + "<Alt-P> @snap offer \"y\" @snap editor <Alt-S> <Alt-X>", false);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(SnapRow("offer", 10).find(" Resume your unsent message to Bob? (Y/n) "), std::string::npos)
      << SnapRow("offer", 10);
  EXPECT_EQ(SnapRow("editor", 6).substr(0, 9), "Kept text");
  EXPECT_EQ(SnapRow("editor", 3).substr(12, 3), "Bob");
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  const MsgHeader h = Header(1, before + 1);
  EXPECT_EQ(h.ToName, "Bob");
  EXPECT_EQ(h.FromName, kUser);
  EXPECT_EQ(h.Subject, "Draft subject");
  EXPECT_EQ(StoredText(1, before + 1), std::string("Kept text\r") + '\0');
  EXPECT_TRUE(DraftFiles().empty());
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(Drafts, AHangUpInTheEditorKeepsTheTextAsADraft) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sig);
    const int before = HeaderCountOf(1);
    writing::NodeRun run;
    run.bbs = Bbs();
    run.dir = Bbs().parent_path() / ("hangup" + std::to_string(sig));
    run.pidFile = run.dir / "pid";
    std::future<scenario::RunResult> running;  // outlives the stop point, which lets it end
    writing::StopPoint typing(run, "typing");
    // The keys after the stop point would store the message: they must never be read.
    const std::string script = ChooseFolder(1) + "<Alt-P> <Enter> <Down> " + Keys("Bob") + "<Down> " +
                               Keys("Cut off") + "<Enter> " + Keys("Y") + Keys("Half a thought") + typing.Script() +
                               Keys(" lost") + "<Alt-S> <Alt-X>";
    running = std::async(std::launch::async, [&run, script] { return run.Run(script); });
    ASSERT_TRUE(typing.Reached());
    std::string pid;
    std::ifstream(run.pidFile) >> pid;
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), sig), 0);
    typing.ReleaseUntil([&running] { return running.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    scenario::RunResult r = running.get();
    EXPECT_EQ(r.signal, sig) << "exit " << r.exitCode << " " << r.out;
    EXPECT_EQ(HeaderCountOf(1), before) << "a draft never reaches the message base by itself";
    EXPECT_EQ(DraftFiles().size(), 1u);
    EXPECT_FALSE(writing::TempFileLeft(Bbs()));

    // The next Enter Message offers it with its header.
    r = RunNode("resume" + std::to_string(sig), ChooseFolder(1) + "<Alt-P> @snap offer \"y\" @snap editor <Alt-S> <Alt-X>", false);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(SnapRow("offer", 10).find(" Resume your unsent message to Bob? (Y/n) "), std::string::npos)
        << SnapRow("offer", 10);
    EXPECT_EQ(SnapRow("editor", 6).substr(0, 14), "Half a thought");
    ASSERT_EQ(HeaderCountOf(1), before + 1);
    EXPECT_EQ(Header(1, before + 1).Subject, "Cut off");
    EXPECT_EQ(StoredText(1, before + 1), std::string("Half a thought\r") + '\0');
    EXPECT_TRUE(DraftFiles().empty());
  }
}

TEST_F(Drafts, NDeletesTheDraftAndReplyOffersItToo) {
  LeaveADraft("fail");
  ASSERT_EQ(DraftFiles().size(), 1u);
  const auto headers = ReadBytes(HeaderFile(1));
  // Reply offers it as well; N deletes it and the reply goes on as usual.
  scenario::RunResult r =
      RunNode("refuse", ChooseFolder(1) + "<Alt-B> <Alt-R> @snap offer \"n\" @snap private \"n\" <Alt-A> \"y\" <Alt-Q> <Alt-X>", false);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(SnapRow("offer", 10).find(" Resume your unsent message to Bob? (Y/n) "), std::string::npos);
  EXPECT_NE(SnapRow("private", 10).find(" Is this message private ? y/N "), std::string::npos);
  EXPECT_TRUE(DraftFiles().empty());
  EXPECT_EQ(ReadBytes(HeaderFile(1)), headers);
  // Without a draft there is no question.
  r = RunNode("none", ChooseFolder(1) + "<Alt-P> @snap private \"n\" <Esc> <Alt-X>", false);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(SnapRow("private", 10).find(" Is this message private ? y/N "), std::string::npos);
}

TEST_F(Drafts, FullDiskUnderTheReplysTemporaryFileIsReported) {
  // The quotation of the big message does not fit on the disk.
  scenario::RunResult r = RunNode("reply", ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(big_) +
                                               "\" <Enter> <Alt-R> \"n\" @snap full <Space> @snap back <Alt-Q> <Alt-X>",
                                  true);
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(SnapRow("full", 10).find(" Cannot write the temporary file - Press any key to continue "),
            std::string::npos)
      << SnapRow("full", 10);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

TEST_F(Drafts, FullDiskUnderThePrintsTemporaryFileIsReported) {
  const fs::path lpt = Bbs().parent_path() / "lpt.out";
  scenario::RunResult r =
      RunNode("print",
              ChooseFolder(1) + "<Alt-B> \"I\" \"" + std::to_string(big_) + "\" <Enter> <Alt-I> @snap full <Space> <Alt-Q> <Alt-X>",
              true, {{"LPT1", lpt.string()}});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(SnapRow("full", 10).find(" Cannot write the temporary file - Message not printed - Press any key "),
            std::string::npos)
      << SnapRow("full", 10);
  EXPECT_FALSE(fs::exists(lpt) && fs::file_size(lpt) > 0);
  EXPECT_FALSE(writing::TempFileLeft(Bbs()));
}

}  // namespace
}  // namespace reading
