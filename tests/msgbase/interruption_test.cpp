// Real program runs on the demo BBS, interrupted at one precise moment of a
// change to the message base (a signal, a kill, a full disk) or refused a
// file, through the test-only fault-injection library. Afterwards the files
// must be consistent and the program must have said what it did.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "msgbase/records.h"
#include "platform/dos_file.h"
#include "scenario/reading_scenario.h"
#include "support/fault_inject.h"

namespace reading {
namespace {

using fault::Fault;

// Local Chat, the first folder of the list.
const std::string kChooseFolder1 = "<Alt-F> <Enter> ";
// A reply to message 2 of Local Chat, whose chain runs 2 -> 3: the new
// message 9 gets ReplyTo 3, and message 3 gets SeeAlso 9.
const std::string kReply = kChooseFolder1 + "<Alt-B> <Right> <Alt-R> \"n\" <Alt-S> ";
constexpr int kMessagesBefore = 8;
constexpr long long kNewHeaderOffset = kMessagesBefore * kMsgHeaderSize;
constexpr long long kChainEndOffset = (3 - 1) * kMsgHeaderSize;
// A new message in Local Chat, not a reply.
const std::string kEnter = kChooseFolder1 + "<Alt-P> \"n\" <Down> \"Bob\" <Down> \"Later\" <Enter> \"Y\" \"Hi\" <Alt-S> ";

class Interruption : public ReadingScenario {
 protected:
  fs::path Msg(const std::string& name) const { return Bbs() / "MSG" / name; }
  int CountWord(int folder) const { return GetWord(ReadBytes(Msg("MSGCOUNT.BBS")).data() + 2 * (folder - 1)); }
  // The last fast-index record, as (folder, message).
  std::pair<int, int> LastIndexed() const {
    const auto fast = ReadBytes(Msg("MSGFAST.BBS"));
    if (fast.size() < kFastIndexRecordSize) return {0, 0};
    const FastIndexRecord r = DecodeFastIndex(fast.data() + fast.size() - kFastIndexRecordSize);
    return {r.folder, r.message};
  }
  // Every forward link of the folder leads to a message that answers the
  // one it comes from. (A message may name its predecessor while the chain
  // does not lead to it: that half link harms nobody.)
  void ExpectLinksAgree(int folder) const {
    const int n = HeaderCountOf(folder);
    for (int i = 1; i <= n; ++i) {
      const MsgHeader h = Header(folder, i);
      if (h.SeeAlso == 0) continue;
      ASSERT_LE(h.SeeAlso, n) << "message " << i << " links to a message that does not exist";
      EXPECT_EQ(Header(folder, h.SeeAlso).ReplyTo, i) << "message " << i << " links to an unrelated message";
    }
  }
  void ExpectReplyStoredWhole() const {
    ASSERT_EQ(HeaderCountOf(1), kMessagesBefore + 1);
    EXPECT_EQ(Header(1, 9).ReplyTo, 3);
    EXPECT_EQ(Header(1, 3).SeeAlso, 9);
    EXPECT_EQ(CountWord(1), kMessagesBefore + 1);
    EXPECT_EQ(LastIndexed(), std::make_pair(1, kMessagesBefore + 1));
    const MsgHeader h = Header(1, 9);
    EXPECT_EQ(static_cast<uintmax_t>(h.TextStart) + static_cast<uintmax_t>(h.TextLength), fs::file_size(TextFile(1)));
  }
};

// A hang-up or a request to stop that arrives while a reply is being stored
// ends the program only when the message and its indexes are complete, by
// the same signal.
struct SignalCase {
  const char* file;
  long long offset;
  int signal;
};

class SignalDuringAppend : public Interruption, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalDuringAppend, EndsWhenTheMessageIsWhole) {
  const SignalCase c = GetParam();
  RunResult r = Run(kReply + "@snap back", fault::Environment(Fault{c.file, "signal:" + std::to_string(c.signal),
                                                                      "write", c.offset}));
  EXPECT_EQ(r.signal, c.signal) << "exit " << r.exitCode << " " << r.out;
  EXPECT_FALSE(HasSnapshot("back")) << "the program went on";
  ExpectReplyStoredWhole();
  ExpectLinksAgree(1);
}

INSTANTIATE_TEST_SUITE_P(Moments, SignalDuringAppend,
                         ::testing::Values(SignalCase{"MSGT001.BBS", -1, SIGTERM},
                                           SignalCase{"MSGH001.BBS", kNewHeaderOffset, SIGHUP},
                                           SignalCase{"MSGH001.BBS", kChainEndOffset, SIGINT},
                                           SignalCase{"MSGFAST.BBS", -1, SIGTERM},
                                           SignalCase{"MSGCOUNT.BBS", -1, SIGHUP}));

TEST_F(Interruption, SignalDuringTheLastReadSaveEndsAfterIt) {
  Run(kChooseFolder1 + "<Alt-X>");  // makes the last-read file
  const auto before = ReadBytes(LastReadFile());
  RunResult r = Run(kChooseFolder1 + "<Alt-B> <Right> @snap shown",
                    fault::Environment(Fault{"QXLRP.Dat", "signal:" + std::to_string(SIGTERM), "write", -1, 2}));
  EXPECT_EQ(r.signal, SIGTERM) << r.out;
  // The second save (message 2) was written whole before the end.
  const auto after = ReadBytes(LastReadFile());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(GetWord(after.data() + kLastReadRecordSize), 2);
}

// SIGKILL cannot be held. Killed just before either header write of a reply,
// the chain never leads to a message that does not exist, and the next
// message stored, by any node, joins no conversation.
class KillDuringReply : public Interruption, public ::testing::WithParamInterface<long long> {};

TEST_P(KillDuringReply, LeavesNoLinkToAMissingMessage) {
  RunResult r = Run(kReply, fault::Environment(Fault{"MSGH001.BBS", "kill", "write", GetParam()}));
  EXPECT_EQ(r.signal, SIGKILL);
  ExpectLinksAgree(1);
  const int count = HeaderCountOf(1);

  RunResult next = Run(kEnter + "@snap stored");
  EXPECT_EQ(next.exitCode, 99) << next.out;
  ASSERT_EQ(HeaderCountOf(1), count + 1);
  EXPECT_EQ(Header(1, count + 1).ReplyTo, 0);
  ExpectLinksAgree(1);
}

INSTANTIATE_TEST_SUITE_P(BeforeEachWrite, KillDuringReply, ::testing::Values(kNewHeaderOffset, kChainEndOffset));

// A full disk after the message is stored: the message counts as stored, a
// box says which file was not updated, and the session goes on.
TEST_F(Interruption, FullDiskOnTheFastIndexReportsTheMessageStored) {
  const auto fastBefore = ReadBytes(Msg("MSGFAST.BBS"));
  RunResult r = Run(kReply + "@snap box <Enter> @snap after <Alt-Q>",
                    fault::Environment(Fault{"MSGFAST.BBS", "fail:ENOSPC"}));
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(r.out.find("Runtime error"), std::string::npos) << r.out;
  EXPECT_NE(Row("box", 10).find(" Message stored - MSGFAST.BBS: disk full - Press any key to continue "),
            std::string::npos)
      << Row("box", 10);
  EXPECT_EQ(Row("after", 10).find("MSGFAST"), std::string::npos) << "the box is gone";
  ASSERT_EQ(HeaderCountOf(1), kMessagesBefore + 1);
  EXPECT_EQ(Header(1, 3).SeeAlso, 9);
  EXPECT_EQ(CountWord(1), kMessagesBefore + 1);
  EXPECT_EQ(ReadBytes(Msg("MSGFAST.BBS")), fastBefore);
  EXPECT_FALSE(fs::exists(Bbs() / "QXTEMP.TMP")) << "a stored message leaves no text behind";
}

TEST_F(Interruption, FullDiskOnTheLastReadSaveIsReportedAndReadingGoesOn) {
  Run(kChooseFolder1 + "<Alt-X>");  // makes the last-read file
  const auto before = ReadBytes(LastReadFile());
  RunResult r = Run(kChooseFolder1 + "<Alt-B> @snap box <Enter> <Right> @snap next <Enter> @snap read",
                    fault::Environment(Fault{"QXLRP.Dat", "fail:ENOSPC"}));
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_NE(Row("box", 10).find(" Last message read not saved: disk full - Press any key to continue "),
            std::string::npos)
      << Row("box", 10);
  EXPECT_NE(Row("read", 2).find("Bob Smith"), std::string::npos) << "message 2 is shown";
  EXPECT_EQ(ReadBytes(LastReadFile()), before);
}

// A file that exists but may not be opened is never waited for: the program
// stops at once with the file and the reason.
struct RefusalCase {
  const char* file;
  const char* error;
  const char* reason;
  std::string keys;
};

class RefusedFile : public Interruption, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFile, StopsAtOnceNamingTheFile) {
  const RefusalCase c = GetParam();
  RunResult r = Run(c.keys + "@snap went-on", fault::Environment(Fault{c.file, std::string("fail:") + c.error, "open"}));
  EXPECT_EQ(r.exitCode, kDosAccessDenied) << r.out;
  EXPECT_NE(r.out.find(std::string(c.file) + " cannot be opened: " + c.reason), std::string::npos) << r.out;
  EXPECT_FALSE(HasSnapshot("went-on"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(RefusalCase{"CONSTANT.BRX", "EACCES", "permission denied", ""},
                      RefusalCase{"MSGH001.BBS", "EACCES", "permission denied", kChooseFolder1},
                      RefusalCase{"MSGH001.BBS", "EROFS", "read-only file system", kChooseFolder1},
                      RefusalCase{"MSGT001.BBS", "EISDIR", "is a directory", kChooseFolder1 + "<Alt-B> "}));

// A stop while a reply is being stored (its folder refused at the reopen for
// writing) keeps the text as a draft and leaves no temporary file behind.
class StopWhileStoring : public Interruption, public ::testing::WithParamInterface<long> {};

TEST_P(StopWhileStoring, KeepsTheTextAndNoTemporaryFile) {
  RunResult r = Run(kReply + "@snap back", fault::Environment(Fault{"MSGT001.BBS", "fail:EACCES", "open", -1, GetParam()}));
  EXPECT_EQ(r.exitCode, kDosAccessDenied) << r.out;
  EXPECT_NE(r.out.find("MSGT001.BBS cannot be opened: permission denied"), std::string::npos) << r.out;
  EXPECT_EQ(HeaderCountOf(1), kMessagesBefore);
  std::vector<std::string> drafts, temps;
  for (const auto& e : fs::directory_iterator(Bbs())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("QXD", 0) == 0) drafts.push_back(name);
    else if (name.size() == 12 && name.rfind("QX", 0) == 0 && name[8] == '.') temps.push_back(name);
  }
  EXPECT_EQ(drafts.size(), 1u) << "the reply's text is kept";
  EXPECT_TRUE(temps.empty()) << temps.front();
}

// The reply's seventh open of the text file opens the folder for writing, the
// eighth is the append's reopen that keeps other writers out.
INSTANTIATE_TEST_SUITE_P(Opens, StopWhileStoring, ::testing::Values(7L, 8L));

// Another node really holding a file is waited for, and the program goes on
// once it is free.
// Other nodes read and write MSGCOUNT.BBS under the DOS record lock, so the
// folder's word is written only while its record is locked. The check runs
// inside the real program at the moment of each write; the fast index, which
// is appended under a deny-write open and no record lock, shows that the
// check does catch an unlocked write.
struct LockedWriteCase {
  const char* file;
  bool locked;
};
void PrintTo(const LockedWriteCase& c, std::ostream* os) { *os << c.file; }

class WriteUnderRecordLock : public Interruption, public ::testing::WithParamInterface<LockedWriteCase> {};

TEST_P(WriteUnderRecordLock, OnlyTheCountWordIsWrittenLocked) {
  const LockedWriteCase c = GetParam();
  RunResult r = Run(kEnter + "@snap stored", fault::Environment(Fault{c.file, "locked"}));
  if (c.locked) {
    EXPECT_EQ(r.exitCode, 99) << "signal " << r.signal << " " << r.out;
    EXPECT_EQ(CountWord(1), kMessagesBefore + 1);
  } else {
    EXPECT_EQ(r.signal, SIGKILL) << "exit " << r.exitCode;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, WriteUnderRecordLock,
                         ::testing::Values(LockedWriteCase{"MSGCOUNT.BBS", true},
                                           LockedWriteCase{"MSGFAST.BBS", false}));

TEST_F(Interruption, AFileHeldByAnotherNodeIsWaitedFor) {
  DosFile holder;
  ASSERT_EQ(DosOpen(holder, HeaderFile(1).string(), kOpenReadWriteDenyWrite), kDosOk);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    DosClose(holder);
  });
  RunResult r = Run(kChooseFolder1 + "<Alt-B> @snap read");
  release.join();
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_TRUE(HasSnapshot("read"));
}

// The program as a door: keys from a pipe, the screen to a pipe.
class Door {
 public:
  explicit Door(const fs::path& bbs) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      setenv("BRX", bbs.c_str(), 1);
      setenv("TASK", "1", 1);
      unsetenv("TOBRIND_HEADLESS");
      unsetenv("TERM");
      execl(TOBRIND_BINARY, TOBRIND_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    keys_ = in[1];
    screen_ = out[0];
  }
  ~Door() {
    if (keys_ >= 0) close(keys_);
    if (screen_ >= 0) close(screen_);
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Reads the screen output until it holds the text (false after 60 s).
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 600 && output_.find(text) == std::string::npos; ++i) ReadSome(100);
    return output_.find(text) != std::string::npos;
  }
  void CloseKeys() {
    close(keys_);
    keys_ = -1;
  }
  // The wait status once the program has ended.
  int Wait() {
    while (ReadSome(1000)) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    return status;
  }
  const std::string& Output() const { return output_; }
  pid_t Pid() const { return pid_; }

 private:
  bool ReadSome(int ms) {
    struct pollfd p = {screen_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = read(screen_, buf, sizeof buf);
    if (n <= 0) return false;
    output_.append(buf, static_cast<size_t>(n));
    return true;
  }
  pid_t pid_ = -1;
  int keys_ = -1, screen_ = -1;
  bool ended_ = false;
  std::string output_;
};

constexpr char kLeaveScreen[] = "\x1b[?1049l";

TEST_F(Interruption, ADoorEndsByTheSignalThatReachesItsKeyWait) {
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    Door door(Bbs());
    ASSERT_TRUE(door.WaitFor("Tobrind V1.00")) << door.Output();
    kill(door.Pid(), sig);
    const int status = door.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    EXPECT_NE(door.Output().rfind(kLeaveScreen), std::string::npos) << "the screen is given back";
  }
}

TEST_F(Interruption, ADoorWhoseInputEndsExitsAsBefore) {
  Door door(Bbs());
  ASSERT_TRUE(door.WaitFor("Tobrind V1.00")) << door.Output();
  door.CloseKeys();
  const int status = door.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_NE(door.Output().rfind(kLeaveScreen), std::string::npos);
}

}  // namespace
}  // namespace reading
