// The base checker on a demo tree, clean and with one fault each: it names
// the fault in its class, and allows kill leftovers only when told to.
#include "stress/base_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "msgbase/records.h"

namespace {

namespace fs = std::filesystem;
using base_check::StoredMessage;

// Returns the whole file byte for byte. Binary mode and the stream-buffer iterator keep carriage
// returns, NULs and blanks; a file that cannot be opened gives an empty string.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole file. The temporary stream closes at the end of the statement, so a Read
// straight after sees the new bytes. Appending is done by passing Read's result plus the extra
// bytes, which is evaluated before the file is truncated.
void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The cases below spoil the tree through these helpers, so they are public.
class BaseCheck : public ::testing::Test {
 public:
  // Safe to call repeatedly: the old tree is removed before the generator builds a new one, and
  // the table test relies on this to start each case afresh.
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's tree.
    root_ = fs::temp_directory_path() / ("tobrind_base_check_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    ASSERT_EQ(std::system((std::string(DEMOGEN_BINARY) + " " + Bbs().string() + " > /dev/null").c_str()), 0);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path Bbs() const { return root_ / "bbs"; }
  fs::path Msg(const std::string& name) const { return Bbs() / "MSG" / name; }
  fs::path Headers(int folder) const { return Msg("AREA1") / Name("MSGH", folder); }
  fs::path Texts(int folder) const { return Msg("AREA1") / Name("MSGT", folder); }
  // Pads the folder number to three digits: Name("MSGH", 1) gives "MSGH001.BBS".
  static std::string Name(const char* kind, int folder) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d.BBS", kind, folder);
    return name;
  }

  // Message numbers start at 1, so message 9 is decoded from byte 8 * kMsgHeaderSize. The message
  // must exist in the folder's header file.
  MsgHeader Header(int folder, int n) const {
    const std::string bytes = Read(Headers(folder));
    return DecodeMsgHeader(reinterpret_cast<const uint8_t*>(bytes.data()) + (n - 1) * kMsgHeaderSize);
  }
  // Overwrites one existing header record and leaves text, index and count alone, so a case can
  // make the header disagree with just those files.
  void Put(int folder, int n, const MsgHeader& h) {
    std::string bytes = Read(Headers(folder));
    EncodeMsgHeader(h, reinterpret_cast<uint8_t*>(bytes.data()) + (n - 1) * kMsgHeaderSize);
    Write(Headers(folder), bytes);
  }
  // Stores a message as a well-behaved writer does: text, header, index, count.
  void Add(int folder, const std::string& subject, const std::string& text) {
    std::string texts = Read(Texts(folder)), headers = Read(Headers(folder));
    MsgHeader h;
    // The new text goes at the end of the file, so its start is the size before the append.
    h.TextStart = static_cast<int32_t>(texts.size());
    // The extra byte is the NUL written after the text: "TOK:A1 new\r" has 11 characters and gets
    // length 12.
    h.TextLength = static_cast<int32_t>(text.size() + 1);
    h.ToName = "All";
    h.Subject = subject;
    std::string raw(kMsgHeaderSize, '\0');
    EncodeMsgHeader(h, reinterpret_cast<uint8_t*>(raw.data()));
    Write(Texts(folder), texts + text + std::string(1, '\0'));
    Write(Headers(folder), headers + raw);
    // The new message's number is the header count after the append. Folder 1 of the demo tree
    // holds 8, so the first Add there makes message 9 and the second message 10.
    const uint16_t n = static_cast<uint16_t>((headers.size() + raw.size()) / kMsgHeaderSize);
    std::string fast(kFastIndexRecordSize, '\0');
    // The key must come from the same name as ToName, or the checker would report a key that is
    // not the recipient's.
    EncodeFastIndex({NameKey("All"), static_cast<uint16_t>(folder), n}, reinterpret_cast<uint8_t*>(fast.data()));
    Write(Msg("MSGFAST.BBS"), Read(Msg("MSGFAST.BBS")) + fast);
    std::string counts = Read(Msg("MSGCOUNT.BBS"));
    // The count file holds one two-byte word per folder: folder 1 at byte 0, folder 10 at byte 18.
    PutWord(reinterpret_cast<uint8_t*>(counts.data()) + 2 * (folder - 1), n);
    Write(Msg("MSGCOUNT.BBS"), counts);
  }

  fs::path root_;
};

TEST_F(BaseCheck, EachFaultIsNamedInItsClass) {
  // One fault and its exact outcome: spoil changes a fresh tree, stored lists the messages the
  // checker is told were written, and the three numbers are the expected totals. An empty finding
  // skips the text comparison.
  struct Case {
    const char* name;
    std::function<void(BaseCheck&)> spoil;
    std::vector<StoredMessage> stored;
    size_t lost, mixed, corrupt;
    const char* finding;  // a part of the first finding
  };
  const std::vector<Case> cases = {
      {"demo tree as written", [](BaseCheck&) {}, {}, 0, 0, 0, ""},
      {"recorded messages in place", [](BaseCheck& t) { t.Add(1, "One", "TOK:A1 new\rbody\r"); },
       {{1, "A1", "One"}}, 0, 0, 0, ""},
      {"a message that never arrived", [](BaseCheck&) {}, {{1, "A9", "Nine"}}, 1, 0, 0, "lost: A9"},
      {"a text under another subject",
       [](BaseCheck& t) {
         t.Add(1, "One", "TOK:A1 new\r");
         t.Add(1, "Two", "TOK:A2 new\r");
         // Only the subjects change places; each header still points at its own text. Both
         // recorded tokens then sit under the wrong subject, hence two mixed.
         MsgHeader one = t.Header(1, 9), two = t.Header(1, 10);
         std::swap(one.Subject, two.Subject);
         t.Put(1, 9, one);
         t.Put(1, 10, two);
       },
       {{1, "A1", "One"}, {1, "A2", "Two"}}, 0, 2, 0, "mixed: A1 is the text of folder 1 message 9 under \"Two\""},
      {"two texts in one", [](BaseCheck& t) { t.Add(1, "One", "TOK:A1 new\rTOK:A2 new\r"); },
       {{1, "A1", "One"}}, 0, 1, 0, "holds the texts of A1 and A2"},
      {"a quotation is not the text", [](BaseCheck& t) { t.Add(1, "RE: One", "  >> TOK:A1 new\rfine\r"); },
       {{1, "A1", "One"}}, 1, 0, 0, "lost: A1"},
      {"header pointing into another text",
       [](BaseCheck& t) {
         // Message 2 now claims the text of message 1, and its own former text is left without an
         // owner; the case expects two corrupt findings.
         MsgHeader h = t.Header(1, 2);
         h.TextStart = t.Header(1, 1).TextStart;
         h.TextLength = t.Header(1, 1).TextLength;
         t.Put(1, 2, h);
       },
       {}, 0, 0, 2, "overlaps the text of message"},
      {"text beyond the file",
       [](BaseCheck& t) {
         MsgHeader h = t.Header(2, 1);
         h.TextLength += 100000;
         t.Put(2, 1, h);
       },
       {}, 0, 0, 2, "outside the text file"},
      {"a text tail nobody owns", [](BaseCheck& t) { Write(t.Texts(1), Read(t.Texts(1)) + "orphan"); }, {}, 0, 0, 1,
       "belongs to no message"},
      {"index record missing",
       [](BaseCheck& t) {
         const std::string fast = Read(t.Msg("MSGFAST.BBS"));
         // Cuts exactly one record off the end, so the remaining records stay aligned.
         Write(t.Msg("MSGFAST.BBS"), fast.substr(0, fast.size() - kFastIndexRecordSize));
       },
       {}, 0, 0, 1, "has no MSGFAST.BBS record"},
      {"index record twice",
       [](BaseCheck& t) {
         const std::string fast = Read(t.Msg("MSGFAST.BBS"));
         Write(t.Msg("MSGFAST.BBS"), fast + fast.substr(0, kFastIndexRecordSize));
       },
       {}, 0, 0, 1, "repeats an earlier record"},
      {"index key of another name",
       [](BaseCheck& t) {
         MsgHeader h = t.Header(1, 1);
         // The index is left as it was, so its key still belongs to the former recipient.
         h.ToName = "Somebody Else";
         t.Put(1, 1, h);
       },
       {}, 0, 0, 1, "key that is not the recipient's"},
      {"count behind the headers",
       [](BaseCheck& t) {
         std::string counts = Read(t.Msg("MSGCOUNT.BBS"));
         // The low byte comes first, so bytes 3 and 0 make folder 1's count 3.
         counts[0] = 3;
         counts[1] = 0;
         Write(t.Msg("MSGCOUNT.BBS"), counts);
       },
       {}, 0, 0, 1, "MSGCOUNT.BBS says 3, the header file holds 8"},
      {"chain link without its partner",
       [](BaseCheck& t) {
         MsgHeader h = t.Header(1, 3);
         // A chain link is kept at both ends: SeeAlso in one message must be answered by ReplyTo
         // in the other. Here only the forward end is set.
         h.SeeAlso = 5;
         t.Put(1, 3, h);
       },
       {}, 0, 0, 1, "SeeAlso 5 whose ReplyTo is 0"},
      {"chain link lost by a stale rewrite",
       [](BaseCheck& t) {
         MsgHeader h = t.Header(1, 2);
         // The reverse case: the forward end is cleared while a later reply still names message 2.
         h.SeeAlso = 0;
         t.Put(1, 2, h);
       },
       {}, 0, 0, 1, "ReplyTo 2 whose SeeAlso is 0"},
  };
  for (const Case& c : cases) {
    // Rebuilds the tree so that faults do not add up from case to case.
    SetUp();
    c.spoil(*this);
    const base_check::Report r = base_check::CheckBase(Bbs(), c.stored);
    EXPECT_EQ(r.lost, c.lost) << c.name;
    EXPECT_EQ(r.mixed, c.mixed) << c.name;
    EXPECT_EQ(r.corrupt, c.corrupt) << c.name;
    EXPECT_EQ(r.stored, c.stored.size()) << c.name;
    EXPECT_EQ(r.Clean(), c.lost + c.mixed + c.corrupt == 0) << c.name;
    if (*c.finding != '\0') {
      // Stops before findings[0] is read from an empty list.
      ASSERT_FALSE(r.findings.empty()) << c.name;
      EXPECT_NE(r.findings[0].find(c.finding), std::string::npos) << c.name << ": " << r.findings[0];
    }
  }
}

TEST_F(BaseCheck, KillLeftoversPassOnlyWhenAllowed) {
  // A node killed after writing a text, and one killed before the index and
  // the count: harmless, but still a breach where no node was killed.
  Write(Texts(1), Read(Texts(1)) + "half a text");
  Add(10, "Indexed late", "TOK:B1 new\r");
  const std::string fast = Read(Msg("MSGFAST.BBS"));
  // Add appended its index record last, so this removes the one for the new folder 10 message.
  Write(Msg("MSGFAST.BBS"), fast.substr(0, fast.size() - kFastIndexRecordSize));
  std::string counts = Read(Msg("MSGCOUNT.BBS"));
  // Byte 18 is the low byte of folder 10's count; one less is the value from before the Add.
  counts[2 * 9] = static_cast<char>(counts[2 * 9] - 1);
  Write(Msg("MSGCOUNT.BBS"), counts);
  const std::vector<StoredMessage> stored = {{10, "B1", "Indexed late"}};

  // One each for the ownerless text tail, the missing index record and the stale count.
  EXPECT_EQ(base_check::CheckBase(Bbs(), stored).corrupt, 3u);
  base_check::Allowances allow;
  allow.unreferencedText = allow.missingFastRecord = allow.staleCount = true;
  const base_check::Report r = base_check::CheckBase(Bbs(), stored, allow);
  EXPECT_TRUE(r.Clean()) << (r.findings.empty() ? "" : r.findings[0]);
}

TEST(StoredList, ReadsWhatWritersWrite) {
  const fs::path file = fs::temp_directory_path() / ("tobrind_stored_" + std::to_string(getpid()) + ".txt");
  std::string text;
  // A tab within the subject must survive the round trip, and the next line checks that an empty
  // subject still yields an entry.
  base_check::WriteStoredLine(text, {4, "N01R00001S1", "RE: Tabs\tand all"});
  base_check::WriteStoredLine(text, {10, "N02R00003S2", ""});
  Write(file, text);
  std::vector<StoredMessage> got;
  std::string error;
  ASSERT_TRUE(base_check::ReadStoredList(file, got, error)) << error;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].folder, 4);
  EXPECT_EQ(got[0].subject, "RE: Tabs\tand all");
  EXPECT_EQ(got[1].token, "N02R00003S2");
  // The first field is not a folder number, so the reader must refuse the list.
  Write(file, "x\ty\tz\n");
  EXPECT_FALSE(base_check::ReadStoredList(file, got, error));
  fs::remove(file);
}

}  // namespace
