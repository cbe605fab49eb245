/*
 * Checks how folders are opened, read and appended to by running the real calls on a BbsTree and
 * comparing file bytes and returned values. A typical append test opens a folder into FolderFiles,
 * puts a body in a buffer with kAppendRoom to spare, describes it with NewHeader, calls
 * AppendMessage and then reads back text, header, fast index, count and export files. Other nodes
 * are played by a second DosFile in this process or by a forked child, and a write that fails part
 * way by a child under a file size limit. The tests share process-wide state: the clock, the ESC
 * test, the keyboard, g_config and g_folderDefinitionFile.
 */
#include "msgbase/message_base.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "fixture.h"
#include "platform/ascii_case.h"
#include "screen/keyboard.h"

namespace {

using namespace msgbase_test;
namespace fs = std::filesystem;

class MessageBase : public ::testing::Test {
 protected:
  // The fixed clock is what lets stored dates and MSGID serials be compared with kFixedPacked and
  // kFixedSerial. The ESC test is installed anew for each test because a test may put its own in
  // place, and a leftover one would end or prolong the waits of the next.
  void SetUp() override {
    FixClock();
    SetEscPressedTest(&EscTyped);
  }
  void TearDown() override { SetFakeNow(nullptr); }
  BbsTree tree;
};

// ---- opening ---------------------------------------------------------------

TEST_F(MessageBase, OpenFolderChecksKindNumberAndFiles) {
  struct Case {
    uint16_t folder;
    bool opens;
  } cases[] = {{1, true}, {2, true}, {3, true}, {4, false}, {5, true}, {10, false}, {0, false}};
  for (const Case& c : cases) {
    FolderFiles files;
    EXPECT_EQ(OpenFolder(c.folder, files), c.opens) << "folder " << c.folder;
    if (c.opens) {
      EXPECT_EQ(files.folder, c.folder);
      EXPECT_EQ(files.record.name, "Folder " + std::to_string(c.folder));
      EXPECT_EQ(HeaderCount(files), 0);
    }
    // Runs for refused folders too, so a failed OpenFolder has to leave the struct in a state
    // CloseFolder accepts.
    CloseFolder(files);
  }
}

TEST_F(MessageBase, FolderBeyondTheFolderCountIsRefused) {
  // MESSAGES.BRX has a record for folder 9, but the BBS says 8 folders.
  PutWord(g_config.constant.raw.data() + 159, 8);
  FolderFiles files;
  EXPECT_FALSE(OpenFolder(9, files));
  // The count is inclusive: with 8 folders configured, folder 8 still opens and 9 does not,
  // although both have a definition record.
  EXPECT_TRUE(OpenFolder(8, files));
  CloseFolder(files);
}

// Headers are useless without the text they point into. Opening such a folder for reading
// therefore fails and removes the header file, and opening it for writing starts again with two
// empty files.
TEST_F(MessageBase, MissingTextFileDeletesHeaderFileThenWritingCreatesBoth) {
  tree.AddRaw(1, "hello");
  fs::remove(tree.Text(1));
  FolderFiles files;
  EXPECT_FALSE(OpenFolder(1, files));
  EXPECT_FALSE(fs::exists(tree.Header(1)));
  EXPECT_TRUE(OpenFolderForWriting(1, files));
  EXPECT_EQ(HeaderCount(files), 0);
  CloseFolder(files);
  EXPECT_EQ(fs::file_size(tree.Header(1)), 0u);
  EXPECT_EQ(fs::file_size(tree.Text(1)), 0u);
}

TEST_F(MessageBase, OpenFolderForWritingEmptiesTheSurvivorAndKeepsWholeFolders) {
  tree.AddRaw(2, "one");
  FolderFiles files;
  ASSERT_TRUE(OpenFolderForWriting(2, files));  // both exist: left alone
  EXPECT_EQ(HeaderCount(files), 1);
  CloseFolder(files);
  // The opposite half of a pair: with the headers gone nothing says where a text starts, so the
  // surviving text file is cut to zero bytes instead of being appended to.
  fs::remove(tree.Header(2));
  ASSERT_TRUE(OpenFolderForWriting(2, files));
  CloseFolder(files);
  EXPECT_EQ(fs::file_size(tree.Text(2)), 0u);
}

// If the caller already has the definition file open, OpenFolder reads the folder's record through
// that handle and leaves it open; closing it stays the caller's job.
TEST_F(MessageBase, OpenFolderReadsThroughAnOpenDefinitionHandle) {
  BaseFailure ignored;
  ASSERT_TRUE(OpenShared(g_folderDefinitionFile, kFolderRecordSize, kOpenReadDenyNone, tree.Sys() + "messages.brx", ignored));
  EXPECT_EQ(g_folderDefinitionFile.name, UpperCaseAscii(tree.Sys() + "messages.brx"));
  FolderFiles files;
  EXPECT_TRUE(OpenFolder(3, files));
  EXPECT_TRUE(g_folderDefinitionFile.IsOpen());
  CloseFolder(files);
  DosClose(g_folderDefinitionFile);
  // Open for writing only: the folder cannot be read.
  ASSERT_TRUE(OpenShared(g_folderDefinitionFile, kFolderRecordSize, kOpenWriteDenyNone, tree.Sys() + "MESSAGES.BRX", ignored));
  // The refusal proves that the global handle is really the one used: a handle of OpenFolder's own
  // would have read the record without trouble.
  EXPECT_FALSE(OpenFolder(3, files));
  DosClose(g_folderDefinitionFile);
}

// A missing file is not waited for. OpenShared returns at once with the DOS error and the
// upper-case path, whereas giving up a wait leaves the failure empty.
TEST(OpenSharedFailure, MissingFileIsHandedUpWithItsName) {
  BbsTree tree;
  DosFile f;
  BaseFailure failure;
  EXPECT_FALSE(OpenShared(f, 1, kOpenReadDenyNone, tree.Sys() + "nothere.bbs", failure));
  EXPECT_EQ(failure.dosError, kDosFileNotFound);
  EXPECT_EQ(failure.path, UpperCaseAscii(tree.Sys() + "nothere.bbs"));
}

TEST_F(MessageBase, OpenSharedGivesUpOnEscWhileHeld) {
  BaseFailure ignored;
  DosFile holder;
  ASSERT_EQ(DosOpen(holder, tree.Msg("MSGFAST.BBS"), kOpenWriteDenyWrite, 8), kDosOk);
  // The key has to be there before the call: the holder belongs to this same thread and cannot let
  // go while OpenShared waits, so ESC is the one way out. It also shows that deny modes apply
  // between two opens of a single process.
  StuffKey(kKeyEsc);
  DosFile f;
  EXPECT_FALSE(OpenShared(f, 8, kOpenWriteDenyWrite, tree.Msg("MSGFAST.BBS"), ignored));
  EXPECT_FALSE(f.IsOpen());
  DosClose(holder);
  EXPECT_TRUE(OpenShared(f, 8, kOpenWriteDenyWrite, tree.Msg("MSGFAST.BBS"), ignored));
}

// The wait polls the test it was handed and reads no key itself: a key typed
// meanwhile stays for whoever reads the keyboard next.
TEST_F(MessageBase, OpenSharedGivesUpWhenTheHandedTestSaysSo) {
  DosFile holder;
  ASSERT_EQ(DosOpen(holder, tree.Msg("MSGFAST.BBS"), kOpenWriteDenyWrite, 8), kDosOk);
  // The lambda captures nothing, so the counter is static, and it is set to zero separately
  // because a static initializer runs once per process. The test answers no on the first poll and
  // yes on the second, so exactly two polls must be counted.
  static int polls = 0;
  polls = 0;
  SetEscPressedTest([] { return ++polls == 2; });
  StuffKey('x');
  DosFile f;
  BaseFailure failure;
  EXPECT_FALSE(OpenShared(f, 8, kOpenWriteDenyWrite, tree.Msg("MSGFAST.BBS"), failure));
  EXPECT_FALSE(failure.Failed()) << "giving up is no failure";
  EXPECT_EQ(polls, 2);
  ASSERT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'x');
  DosClose(holder);
}

// ---- reading ---------------------------------------------------------------

TEST_F(MessageBase, ReadHeaderAndCount) {
  tree.AddRaw(1, "a");
  tree.AddRaw(1, "b", 0, 0, "Second");
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(1, files));
  MsgHeader h;
  uint32_t count = 99;
  EXPECT_TRUE(ReadHeader(files.header, 2, h, count));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(h.ToName, "Second");
  // Message numbers run from 1 to the count. With two messages stored, both 3 and 0 are refused.
  EXPECT_FALSE(ReadHeader(files.header, 3, h, count));
  EXPECT_FALSE(ReadHeader(files.header, 0, h, count));
  CloseFolder(files);
}

TEST_F(MessageBase, ReadMessageWholeAndCut) {
  tree.AddRaw(1, "first line\rsecond");
  tree.AddRaw(1, "next");
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(1, files));
  MsgHeader h;
  uint8_t buf[64];
  uint32_t got = 0;
  ASSERT_TRUE(ReadMessage(files, 1, h, buf, sizeof buf, got));
  // The read is bounded by the buffer and the end of the file, not by the message's own length: 17
  // characters and a zero make 18 bytes, "next" and its zero another 5, together 23. The
  // terminator is what ends the first text for the reader.
  EXPECT_EQ(got, 23u);  // both texts: the file ends first
  EXPECT_STREQ(reinterpret_cast<char*>(buf), "first line\rsecond");
  // A buffer smaller than the text: the last two bytes read are CR and zero.
  std::memset(buf, 0x55, sizeof buf);
  // Eight bytes are read, "first li", and since no zero is among them the last two are overwritten
  // with CR and zero, which leaves "first " and a CR.
  ASSERT_TRUE(ReadMessage(files, 1, h, buf, 8, got));
  EXPECT_EQ(got, 8u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "first \r");
  EXPECT_EQ(buf[8], 0x55);  // nothing written past the bytes asked for
  // A size above the limit is refused outright, not lowered to what is allowed.
  EXPECT_FALSE(ReadMessage(files, 1, h, buf, 65001, got));
  EXPECT_FALSE(ReadMessage(files, 3, h, buf, sizeof buf, got));
  CloseFolder(files);
}

// Writes one header record straight into folder 1's header file.
void RawHeader(const BbsTree& tree, int32_t start, int32_t length) {
  uint8_t rec[kMsgHeaderSize] = {};
  // Offsets 4 and 8 hold the text's start and length. Negative values pass through the unsigned
  // cast bit for bit, so -5 is stored as 0xFFFFFFFB and read back as -5.
  PutLong(rec + 4, static_cast<uint32_t>(start));
  PutLong(rec + 8, static_cast<uint32_t>(length));
  AppendAll(tree.Header(1), Bytes(rec, rec + sizeof rec));
}

TEST_F(MessageBase, ReadMessageWithHeadersPointingAnywhere) {
  AppendAll(tree.Text(1), Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'});  // no zero anywhere
  // In these rows `got` is the smaller of `size` and the bytes the file has after `start`, and 0
  // when `start` lies outside the file. Row one: 8 bytes are read for a length of 9, no zero is
  // found, and "gh" gives way to CR and zero. A single byte leaves room for the zero alone, hence
  // the empty text. A damaged header is no failure: ReadMessage still returns true.
  struct Case {
    int32_t start, length;
    uint32_t size;
    uint32_t got;
    std::string text;
  } cases[] = {
      {0, 9, 64, 8, "abcdef\r"},        // length past the end of the file
      {100, 5, 64, 0, ""},              // start past the end
      {-5, 5, 64, 0, ""},               // negative start
      {0, -1, 64, 8, "abcdef\r"},       // negative length, no terminator in the file
      {0, 0x7FFFFFFF, 64, 8, "abcdef\r"},
      {7, 3, 64, 1, ""},                // one byte read: empty text
      {0, 4, 4, 4, "ab\r"},             // the length says 4 but no zero within it
      {2, 3, 0, 0, ""},                 // no room at all
  };
  for (size_t i = 0; i < std::size(cases); ++i) RawHeader(tree, cases[i].start, cases[i].length);
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(1, files));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // One byte more than ReadMessage is told about serves as a guard. The 0x77 fill also shows
    // that an empty result is really terminated, since a buffer left untouched would not read as
    // "".
    std::vector<uint8_t> buf(c.size + 1, 0x77);
    MsgHeader h;
    uint32_t got = 0;
    ASSERT_TRUE(ReadMessage(files, static_cast<uint16_t>(i + 1), h, buf.data(), c.size, got))
        << "start " << c.start << " length " << c.length;
    EXPECT_EQ(got, c.got) << "start " << c.start << " length " << c.length;
    EXPECT_EQ(buf[c.size], 0x77) << "written past the buffer: start " << c.start;
    // With size 0 the buffer is just the guard byte and holds no terminator, so it must not be
    // read as a string.
    if (c.size > 0) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data())), c.text) << "start " << c.start;
    }
  }
  CloseFolder(files);
}

TEST_F(MessageBase, WriteHeaderRewritesOneRecord) {
  tree.AddRaw(1, "a");
  tree.AddRaw(1, "b");
  Bytes before = ReadBytes(tree.Header(1));
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(1, files));
  MsgHeader h;
  uint32_t count;
  ASSERT_TRUE(ReadHeader(files.header, 2, h, count));
  SetBit(kAttrReceived, true, h.MsgAttr);
  h.RecvDate = 0x12345678;
  WriteHeader(files, 2, h);
  CloseFolder(files);
  Bytes after = ReadBytes(tree.Header(1));
  ASSERT_EQ(after.size(), before.size());
  // The expected change is made by hand in the second record, which starts at kMsgHeaderSize: the
  // received bit at offset 30 and the date at offset 37. Comparing whole files then shows that
  // decoding and encoding a header loses nothing and that record 1 is untouched.
  before[kMsgHeaderSize + 30] |= 0x10;
  PutLong(before.data() + kMsgHeaderSize + 37, 0x12345678);
  EXPECT_EQ(after, before);
}

// ---- appending -------------------------------------------------------------

// The expected header record of an appended message, built from the offsets.
Bytes ExpectedHeader(uint16_t replyTo, int32_t start, int32_t length, NetAddress dest, NetAddress orig,
                     uint8_t msgAttr, const std::string& to, const std::string& subject) {
  // The record is laid out with literal offsets rather than the program's own header encoder, so a
  // wrong offset there cannot cancel itself out. Bytes not set here, such as the SeeAlso word at
  // offset 2, are expected to be zero.
  uint8_t rec[kMsgHeaderSize] = {};
  PutWord(rec, replyTo);
  PutLong(rec + 4, static_cast<uint32_t>(start));
  PutLong(rec + 8, static_cast<uint32_t>(length));
  PutAddress(rec + 12, dest);
  PutAddress(rec + 20, orig);
  rec[30] = msgAttr;
  PutLong(rec + 33, kFixedPacked);
  PutStr(rec + 41, to);
  PutStr(rec + 77, "Sysop Smith");
  PutStr(rec + 113, subject);
  return Bytes(rec, rec + sizeof rec);
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// What one append must produce. `exported` says whether the folder's byte in MSGEXPRT.BBS is set
// to 1.
struct AppendCase {
  uint16_t folder;
  std::string text;     // expected text bytes, with the terminator
  NetAddress dest, orig;
  uint8_t msgAttr;
  bool exported;
};

TEST_F(MessageBase, AppendToEachFolderKindByteForByte) {
  const std::string body = "Hello\rWorld\r";
  const std::string tear = "\r--- Tobrind V1.00 \r";
  // The folder decides what goes round the body. Folders 1 and 5 get just the terminator, folder 2
  // a MSGID line in front, and 3 and 6 also a tear line and an origin line behind it. The
  // destination given below survives in folder 2 alone. Folder 6 shows an address put in quotes,
  // its domain holding a space.
  const AppendCase cases[] = {
      {1, body + '\0', {}, {}, 0x40, false},
      {5, body + '\0', {}, {}, 0x40, false},
      {2, "\x01MSGID: 3:712/404 " + std::string(kFixedSerial) + "\r" + body + '\0', {3, 2, 3, 0}, kAka1, 0x42,
       true},
      {3,
       "\x01MSGID: 2:280/1.5@fidonet " + std::string(kFixedSerial) + "\r" + body + tear +
           " * Origin: Echo Origin (2:280/1.5)\r" + '\0',
       {}, kAka2, 0x60, true},
      {6,
       "\x01MSGID: \"1:2/3.4@fido net\" " + std::string(kFixedSerial) + "\r" + body + tear +
           " * Origin: Default Origin (1:2/3.4)\r" + '\0',
       {}, kAka3, 0x60, true},
  };
  uint32_t fastRecords = 0;
  for (const AppendCase& c : cases) {
    SCOPED_TRACE("folder " + std::to_string(c.folder));
    Bytes exportBefore = ReadBytes(tree.Msg("MSGEXPRT.BBS"));
    FolderFiles files;
    ASSERT_TRUE(OpenFolder(c.folder, files));
    // AppendMessage builds the stored text in the caller's buffer, so kAppendRoom must follow the
    // body. The 0xEE fill makes sure that the terminator found later was written by the append.
    std::vector<uint8_t> buffer(body.size() + kAppendRoom, 0xEE);
    std::copy(body.begin(), body.end(), buffer.begin());
    MsgHeader h = NewHeader("Anna Bell", "Greetings", body.size());
    h.DestAddress = {3, 2, 3, 0};  // kept in netmail only; the folder's own zone
    h.OrigAddress = {9, 9, 9, 9};  // replaced everywhere
    EXPECT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), 1);
    EXPECT_EQ(static_cast<size_t>(h.TextLength), c.text.size());
    EXPECT_EQ(0, std::memcmp(buffer.data(), c.text.data(), c.text.size()));
    // Appending reopens the text file in a mode that keeps other writers out. Afterwards it has to
    // be back in the shared reading mode, or other nodes could not store in this folder while it
    // stays open here.
    EXPECT_EQ(files.text.mode, kOpenReadDenyNone);
    CloseFolder(files);

    EXPECT_EQ(ReadBytes(tree.Text(c.folder)), Str(c.text));
    EXPECT_EQ(ReadBytes(tree.Header(c.folder)),
              ExpectedHeader(0, 0, static_cast<int32_t>(c.text.size()), c.dest, c.orig, c.msgAttr, "Anna Bell",
                             "Greetings"));
    Bytes fast = ReadBytes(tree.Msg("MSGFAST.BBS"));
    // One fast index serves all folders, so it grows by 8 bytes with each case, while the message
    // number in the record starts at 1 in each folder.
    ASSERT_EQ(fast.size(), 8u * ++fastRecords);
    FastIndexRecord r = DecodeFastIndex(fast.data() + fast.size() - 8);
    // The key comes from the upper-case name although the header says "Anna Bell", so a search by
    // name need not care about case.
    EXPECT_EQ(r.nameKey, NameKey("ANNA BELL"));
    EXPECT_EQ(r.folder, c.folder);
    EXPECT_EQ(r.message, 1);
    Bytes count = ReadBytes(tree.Msg("MSGCOUNT.BBS"));
    ASSERT_EQ(count.size(), 20u);
    EXPECT_EQ(GetWord(count.data() + 2 * (c.folder - 1)), 1);
    Bytes exportAfter = ReadBytes(tree.Msg("MSGEXPRT.BBS"));
    if (c.exported) exportBefore[c.folder - 1] = 1;
    EXPECT_EQ(exportAfter, exportBefore);
  }
}

// A netmail leaves from the address closest to its destination: same zone
// and net, then same zone, then the folder's own (aka 1, 3:712/404). The
// MSGID names that address with its own domain; INTL follows it when the
// zones differ, FMPT and TOPT where a point sends or receives.
TEST_F(MessageBase, NetmailLeavesFromTheClosestAddress) {
  const std::string body = "Hi\r";
  const std::string serial = std::string(kFixedSerial) + "\r";
  struct Case {
    NetAddress dest;
    NetAddress orig;
    std::string lines;  // in front of the body
  };
  // An all-zero destination brings no INTL line, although its zone differs from the folder's. Zone
  // 4 matches none of the addresses, so the folder's own is used and INTL is needed. The literals
  // with FMPT are split because F is a hex digit and would otherwise be taken into the \x01
  // escape.
  const Case cases[] = {
      {{0, 0, 0, 0}, kAka1, "\x01MSGID: 3:712/404 " + serial},
      {{3, 712, 1, 7}, kAka1, "\x01MSGID: 3:712/404 " + serial + "\x01TOPT 7\r"},
      {{3, 100, 5, 0}, kAka1, "\x01MSGID: 3:712/404 " + serial},
      {{2, 280, 9, 0}, kAka2, "\x01MSGID: 2:280/1.5@fidonet " + serial + "\x01" "FMPT 5\r"},
      {{2, 999, 1, 0}, kAka2, "\x01MSGID: 2:280/1.5@fidonet " + serial + "\x01" "FMPT 5\r"},
      {{1, 2, 3, 0}, kAka3, "\x01MSGID: \"1:2/3.4@fido net\" " + serial + "\x01" "FMPT 4\r"},
      {{4, 1, 1, 0}, kAka1, "\x01MSGID: 3:712/404 " + serial + "\x01INTL 4:1/1 3:712/404\r"},
      {{4, 1, 1, 2}, kAka1, "\x01MSGID: 3:712/404 " + serial + "\x01INTL 4:1/1 3:712/404\r\x01TOPT 2\r"},
  };
  uint16_t number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(AddressText(c.dest));
    FolderFiles files;
    ASSERT_TRUE(OpenFolder(2, files));
    std::vector<uint8_t> buffer(body.size() + kAppendRoom, 0xEE);
    std::copy(body.begin(), body.end(), buffer.begin());
    MsgHeader h = NewHeader("Anna Bell", "Greetings", body.size());
    h.DestAddress = c.dest;
    // All cases append to the same folder, so the returned number rises by one each time. The new
    // message is the last, which is why its text can be taken from TextStart to the end of the
    // file.
    EXPECT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), ++number);
    CloseFolder(files);
    const MsgHeader stored = DecodeMsgHeader(ReadBytes(tree.Header(2)).data() + kMsgHeaderSize * (number - 1u));
    EXPECT_EQ(stored.OrigAddress, c.orig);
    EXPECT_EQ(stored.DestAddress, c.dest);
    const Bytes text = ReadBytes(tree.Text(2));
    EXPECT_EQ(std::string(text.begin() + stored.TextStart, text.end()), c.lines + body + '\0');
  }
}

// Echomail keeps the folder's address whatever the header says.
TEST_F(MessageBase, EchomailKeepsTheFolderAddress) {
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(9, files));
  std::vector<uint8_t> buffer(3 + kAppendRoom, 0);
  std::memcpy(buffer.data(), "Hi\r", 3);
  MsgHeader h = NewHeader("All", "Echo", 3);
  // In netmail this destination would select kAka2 as the sender. Here it must have no effect on
  // the origin address or on the MSGID.
  h.DestAddress = kAka2;
  ASSERT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), 1);
  CloseFolder(files);
  EXPECT_EQ(h.OrigAddress, kAka1);
  // The 26 characters are the control byte, the 17 of "MSGID: 3:712/404 " and the 8 of the serial.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 26), "\x01MSGID: 3:712/404 " + std::string(kFixedSerial));
}

TEST_F(MessageBase, AppendKeepsPositionsAndNumbersInOrder) {
  tree.AddRaw(9, "existing");
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(9, files));
  // Both files are moved to positions an append would not leave them at by chance. AppendMessage
  // has to put them back, so a caller in the middle of reading can carry on.
  DosSeek(files.header, 0);
  DosSeek(files.text, 3);
  std::vector<uint8_t> buffer(400, 0);
  std::memcpy(buffer.data(), "x", 1);
  MsgHeader h = NewHeader("Bob", "s", 1);
  EXPECT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), 2);
  // "existing" takes 8 bytes and its terminator one more, so the new text starts at offset 9.
  EXPECT_EQ(h.TextStart, 9);
  uint64_t pos = 99;
  DosPosition(files.header, pos);
  EXPECT_EQ(pos, 0u);
  DosPosition(files.text, pos);
  EXPECT_EQ(pos, 3u);
  // The echomail of folder 9 has its own origin.
  std::string text(reinterpret_cast<char*>(buffer.data()));
  EXPECT_NE(text.find(" * Origin: Nine (3:712/404)\r"), std::string::npos) << text;
  CloseFolder(files);
}

TEST_F(MessageBase, AppendLengthLimits) {
  struct Case {
    int32_t length;
    uint16_t number;
  } cases[] = {{0, 0}, {65001, 0}, {-1, 0}, {65000, 1}};
  for (const Case& c : cases) {
    Bytes textBefore = ReadBytes(tree.Text(1)), headerBefore = ReadBytes(tree.Header(1));
    FolderFiles files;
    ASSERT_TRUE(OpenFolder(1, files));
    std::vector<uint8_t> buffer(65001 + kAppendRoom, 'q');
    MsgHeader h = NewHeader("Bob", "long", 0);
    // On entry TextLength counts the body without its terminator, with 1 to 65000 allowed; on
    // success it includes what was added. In this local folder that is just the zero, so 65000
    // becomes 65001. A refused length must leave text and headers untouched.
    h.TextLength = c.length;
    EXPECT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), c.number) << c.length;
    CloseFolder(files);
    if (c.number == 0) {
      EXPECT_EQ(ReadBytes(tree.Text(1)), textBefore) << c.length;
      EXPECT_EQ(ReadBytes(tree.Header(1)), headerBefore) << c.length;
    } else {
      EXPECT_EQ(ReadBytes(tree.Text(1)).size(), 65001u);
      EXPECT_EQ(h.TextLength, 65001);
    }
  }
  // Of the four attempts one was stored, so the index holds a single record.
  EXPECT_EQ(ReadBytes(tree.Msg("MSGFAST.BBS")).size(), 8u);
}

TEST_F(MessageBase, TearLineIsCutAt79) {
  std::string id(120, 'I');
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(3, files));
  std::vector<uint8_t> buffer(2 + kAppendRoom, 0);
  buffer[0] = 'x';
  MsgHeader h = NewHeader("Bob", "s", 1);
  ASSERT_EQ(AppendMessage(files, h, buffer.data(), id), 1);
  CloseFolder(files);
  std::string text(reinterpret_cast<char*>(buffer.data()));
  size_t tear = text.find("\r--- ");
  ASSERT_NE(tear, std::string::npos);
  // The 79 characters include the leading CR: 5 for "\r--- " and 74 of the 120 in the id. The
  // blank and CR that normally end the line fall to the cut, so the origin line follows directly.
  EXPECT_EQ(text.substr(tear, 79 + 11), "\r--- " + std::string(74, 'I') + " * Origin: ");
}

TEST_F(MessageBase, TearAndOriginLinesAreCutTo255) {
  PutStr(g_config.system.raw.data() + 4784, std::string(250, 'O'));  // folder 6 uses the default origin
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(6, files));
  std::vector<uint8_t> buffer(2 + kAppendRoom, 0xEE);
  buffer[0] = 'x';
  MsgHeader h = NewHeader("Bob", "s", 1);
  ASSERT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), 1);
  CloseFolder(files);
  std::string text(reinterpret_cast<char*>(buffer.data()));
  size_t tear = text.find("\r--- ");
  ASSERT_NE(tear, std::string::npos);
  // The limit covers tear and origin line together, from the first CR on. The tear line takes 20
  // characters and " * Origin: " 11, which leaves 255 - 31 = 224 for the origin text; the address
  // in brackets no longer fits.
  EXPECT_EQ(text.size() - tear, 255u);
  EXPECT_EQ(text.substr(tear), "\r--- Tobrind V1.00 \r * Origin: " + std::string(255 - 31, 'O'));
  EXPECT_EQ(static_cast<size_t>(h.TextLength), text.size() + 1);
}

TEST_F(MessageBase, ReplyLinksAfterTheEndOfTheChain) {
  // Folder of 20: chain 5 -> 9 -> 12.
  for (uint16_t i = 1; i <= 20; ++i) {
    uint16_t replyTo = i == 9 ? 5 : i == 12 ? 9 : 0;
    uint16_t seeAlso = i == 5 ? 9 : i == 9 ? 12 : 0;
    tree.AddRaw(1, "m" + std::to_string(i), replyTo, seeAlso);
  }
  Bytes before = ReadBytes(tree.Header(1));
  MsgHeader h;
  // The reply names message 5, but the append follows SeeAlso from 5 to 9 to 12 and links there.
  // Header 21 gets ReplyTo 12 and header 12 gets SeeAlso 21, so the conversation stays one line
  // without branches.
  ASSERT_EQ(Append(1, "Bob", "reply", 5, &h), 21);
  EXPECT_EQ(h.ReplyTo, 12);
  Bytes after = ReadBytes(tree.Header(1));
  ASSERT_EQ(after.size(), 21 * kMsgHeaderSize);
  EXPECT_EQ(GetWord(after.data() + 11 * kMsgHeaderSize + 2), 21);  // header 12
  EXPECT_EQ(GetWord(after.data() + 20 * kMsgHeaderSize), 12);      // header 21
  // Nothing else in the first twenty records changed.
  PutWord(before.data() + 11 * kMsgHeaderSize + 2, 21);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

// The walk along SeeAlso stops at the message whose link is zero, points past the last message or
// leads back to one already visited. In "loop behind the start" it goes 1, 3, 5 and would return
// to 3, so 5 is the end; comparing with the starting message alone would never stop there. The new
// link then replaces the odd one.
TEST_F(MessageBase, ChainsThatEndOddlyOrLoop) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint16_t>> links;  // (message, SeeAlso)
    uint16_t replyTo;
    uint16_t end;  // the message that gets linked
  } cases[] = {
      {"self", {{3, 3}}, 3, 3},
      {"past the last", {{2, 4}, {4, 200}}, 2, 4},
      {"loop of three", {{2, 4}, {4, 6}, {6, 2}}, 2, 6},
      {"loop of two", {{5, 7}, {7, 5}}, 7, 5},
      {"loop behind the start", {{1, 3}, {3, 5}, {5, 3}}, 1, 5},
      {"none", {}, 8, 8},
  };
  for (const Case& c : cases) {
    // Each case gets its own tree, so ten fresh messages carry just the links of that case and the
    // reply is number 11.
    BbsTree t;
    FixClock();
    for (uint16_t i = 1; i <= 10; ++i) {
      uint16_t see = 0;
      for (auto [m, s] : c.links) {
        if (m == i) see = s;
      }
      t.AddRaw(1, "m", 0, see);
    }
    MsgHeader h;
    ASSERT_EQ(Append(1, "Bob", "reply", c.replyTo, &h), 11) << c.what;
    EXPECT_EQ(h.ReplyTo, c.end) << c.what;
    Bytes headers = ReadBytes(t.Header(1));
    EXPECT_EQ(GetWord(headers.data() + (c.end - 1) * kMsgHeaderSize + 2), 11) << c.what;
  }
}

TEST_F(MessageBase, ReplyToAMessageThatDoesNotExistLinksNothing) {
  tree.AddRaw(1, "only");
  Bytes before = ReadBytes(tree.Header(1));
  MsgHeader h;
  ASSERT_EQ(Append(1, "Bob", "reply", 7, &h), 2);
  // The message is stored all the same, as one that answers nothing, and no existing header is
  // touched.
  EXPECT_EQ(h.ReplyTo, 0);
  Bytes after = ReadBytes(tree.Header(1));
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}

TEST_F(MessageBase, GivingUpOnTheExportFileStillStoresAndCounts) {
  DosFile holder;  // another node holds MSGEXPRT.BBS deny-write
  ASSERT_EQ(DosOpen(holder, tree.Msg("MSGEXPRT.BBS"), kOpenReadWriteDenyWrite, 1), kDosOk);
  Bytes exportBefore = ReadBytes(tree.Msg("MSGEXPRT.BBS"));
  // The ESC is meant for the wait on MSGEXPRT.BBS, the one file held here. Giving up there skips
  // the export mark but not the rest: the message keeps its number, and the fast index and the
  // count are still written.
  StuffKey(kKeyEsc);
  FolderFiles files;
  ASSERT_TRUE(OpenFolder(2, files));
  std::vector<uint8_t> buffer(400, 0);
  std::memcpy(buffer.data(), "net", 3);
  MsgHeader h = NewHeader("Bob", "s", 3);
  EXPECT_EQ(AppendMessage(files, h, buffer.data(), "Tobrind V1.00"), 1);
  EXPECT_EQ(files.text.mode, kOpenReadDenyNone);  // not left held for writing
  CloseFolder(files);
  DosClose(holder);
  EXPECT_EQ(ReadBytes(tree.Msg("MSGEXPRT.BBS")), exportBefore);
  EXPECT_EQ(ReadBytes(tree.Msg("MSGFAST.BBS")).size(), 8u);
  EXPECT_EQ(GetWord(ReadBytes(tree.Msg("MSGCOUNT.BBS")).data() + 2), 1);
  // Another node can append to the folder at once.
  EXPECT_EQ(Append(2, "Carl", "next"), 2);
}

TEST_F(MessageBase, AppendWaitsForAnotherNodeHoldingTheText) {
  DosFile holder;
  ASSERT_EQ(DosOpen(holder, tree.Text(1), kOpenReadWriteDenyWrite, 1), kDosOk);
  // The fork comes after the open, so both processes share one open file description, and the lock
  // lasts until both copies are closed. If the parent kept its copy, the append below would wait
  // for itself.
  pid_t child = fork();
  if (child == 0) {
    usleep(700000);
    DosClose(holder);
    _exit(0);
  }
  DosClose(holder);  // the child's copy of the description keeps the lock
  EXPECT_EQ(Append(1, "Bob", "waited"), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(ReadBytes(tree.Text(1)), Str(std::string("waited") + '\0'));
}

TEST_F(MessageBase, KilledNodeHoldingTheTextDoesNotBlockOthers) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    DosFile f;
    char ok = DosOpen(f, tree.Text(1), kOpenReadWriteDenyWrite, 1) == kDosOk ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  char ok = 0;
  // The byte from the pipe tells that the child has the file open. Without it the probe and the
  // kill could come before there was a lock to test.
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  DosFile probe;
  EXPECT_EQ(DosOpen(probe, tree.Text(1), kOpenReadWriteDenyWrite, 1), kDosSharingViolation);
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child makes sure it is gone and the kernel has closed its files, so the append
  // finds the text file free.
  waitpid(child, &status, 0);
  EXPECT_EQ(Append(1, "Bob", "after the kill"), 1);
  close(ready[0]);
  close(ready[1]);
}

TEST_F(MessageBase, LockRecordsExcludesOtherNodesFromTheRecord) {
  DosFile a, b;
  ASSERT_EQ(DosOpen(a, tree.Msg("MSGCOUNT.BBS"), kOpenWriteDenyNone, 2), kDosOk);
  ASSERT_EQ(DosOpen(b, tree.Msg("MSGCOUNT.BBS"), kOpenWriteDenyNone, 2), kDosOk);
  // Both handles are opened deny-none, so the record lock is all that separates them. Records are
  // counted in the 2 bytes given at the open: a lock on record 3 leaves its neighbour 4 free, and
  // unlocking lets the other handle take it.
  EXPECT_TRUE(LockRecords(a, 3, 1));
  EXPECT_FALSE(LockRecords(b, 3, 1));
  EXPECT_TRUE(LockRecords(b, 4, 1));
  EXPECT_TRUE(UnlockRecords(a, 3, 1));
  EXPECT_TRUE(LockRecords(b, 3, 1));
}

// ---- failed writes ---------------------------------------------------------

// Runs one append in a child whose files may not grow past `limit` bytes and
// returns its result.
int AppendUnderSizeLimit(uint16_t folder, const std::string& body, uint16_t replyTo, rlim_t limit) {
  // A child is needed because a lowered hard limit cannot normally be raised again. Ignoring
  // SIGXFSZ turns the oversized write into an error the program can handle instead of a fatal
  // signal. The limit applies to each file's size, and the result travels in the exit status, so
  // it holds message numbers up to 255.
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {limit, limit};
    setrlimit(RLIMIT_FSIZE, &rl);
    _exit(Append(folder, "Bob", body, replyTo));
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The contents of the five files an append may change. The defaulted comparison covers them all,
// so a single leftover byte in one of them shows.
struct Snapshot {
  Bytes header, text, fast, count, exprt;
  bool operator==(const Snapshot&) const = default;
};
Snapshot Take(const BbsTree& t, uint16_t folder) {
  return {ReadBytes(t.Header(folder)), ReadBytes(t.Text(folder)), ReadBytes(t.Msg("MSGFAST.BBS")),
          ReadBytes(t.Msg("MSGCOUNT.BBS")), ReadBytes(t.Msg("MSGEXPRT.BBS"))};
}

TEST_F(MessageBase, TextWriteFailingPartWayLeavesEveryFileAsBefore) {
  tree.AddRaw(3, "first message");
  Snapshot before = Take(tree, 3);
  // Room for 20 more text bytes: the write stops part way.
  EXPECT_EQ(AppendUnderSizeLimit(3, std::string(500, 'z'), 1, before.text.size() + 20), 0);
  EXPECT_TRUE(Take(tree, 3) == before);
  EXPECT_EQ(Append(3, "Bob", "fine"), 2);  // and the folder is not left held
}

TEST_F(MessageBase, HeaderWriteFailingPartWayUndoesTheTextAndTheLink) {
  // Twenty short messages: the header file outgrows the text file.
  for (uint16_t i = 1; i <= 20; ++i) tree.AddRaw(8, "m", i == 3 ? 2 : 0, i == 2 ? 3 : 0);
  Snapshot before = Take(tree, 8);
  ASSERT_LT(before.text.size() + 100, before.header.size());
  // The texts are so short that the text write stays well below the limit, which the assertion
  // above makes sure of. The header file then stops 90 bytes into record 21, so the stored text
  // has to be taken back and message 3, the end of the chain 2 -> 3, must not point to 21.
  EXPECT_EQ(AppendUnderSizeLimit(8, "reply text", 2, before.header.size() + 90), 0);
  EXPECT_TRUE(Take(tree, 8) == before);
  MsgHeader h;
  EXPECT_EQ(Append(8, "Bob", "reply text", 2, &h), 21);
  EXPECT_EQ(h.ReplyTo, 3);
}

TEST_F(MessageBase, FailedAppendGivesTheCallerBackItsHeaderAndText) {
  tree.AddRaw(2, "x");
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl = {3, 3};
    setrlimit(RLIMIT_FSIZE, &rl);
    FolderFiles files;
    if (!OpenFolder(2, files)) _exit(2);
    std::vector<uint8_t> buffer(400, 0);
    std::memcpy(buffer.data(), "body", 4);
    MsgHeader h = NewHeader("Bob", "s", 4);
    const MsgHeader original = h;
    uint16_t n = AppendMessage(files, h, buffer.data(), "Tobrind V1.00");
    // In a netmail folder the append puts a MSGID line before the body and fills in attributes and
    // date. After a failure all of this must be undone, so the caller still has its plain body,
    // with the old length, to try again or to keep.
    bool same = n == 0 && std::memcmp(buffer.data(), "body\0", 5) == 0 && h.TextLength == 4 &&
                h.MsgAttr == original.MsgAttr && h.PostDate == 0;
    char r = same ? 'y' : 'n';
    if (write(fds[1], &r, 1) != 1) _exit(3);
    _exit(0);
  }
  char r = 0;
  ASSERT_EQ(read(fds[0], &r, 1), 1);
  waitpid(child, nullptr, 0);
  EXPECT_EQ(r, 'y');
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
