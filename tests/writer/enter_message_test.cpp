/*
 * Covers the steps that turn edited text into a message: importing the editor's temporary file,
 * limiting the text's size, completing the header and confirming it. The import tests write a file
 * into the test directory, then compare both the returned length and the bytes. The confirmation
 * tests queue keys before calling the hook and require that it reads exactly those keys.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "reader/reader_state.h"
#include "msgbase/records.h"
#include "screen/services_support.h"
#include "writer/enter_message.h"
#include "writer/system_dir_test_base.h"
#include "writer/temp_import.h"

namespace {

// Shows bytes outside 32 to 126 as hex in angle brackets, so that a failure message stays
// readable: CR becomes <0D> and A1h becomes <A1>.
std::string Printable(const std::string& bytes) {
  std::string out;
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "<";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
      out += ">";
    }
  }
  return out;
}

class TempImportTest : public SystemDirTest {
 protected:
  void WriteTemp(const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // an import opens the file.
    std::ofstream(dir_ + "/" + TempFileName().substr(g_config.systemPath.size()), std::ios::binary) << bytes;
  }
  std::string Import(uint32_t capacity, uint32_t& length) {
    // Eight extra bytes of 0xEE act as a fence behind the capacity; an overrun changes one of
    // them.
    std::vector<uint8_t> buffer(capacity + 8, 0xEE);
    length = ImportTempFile(buffer.data(), capacity);
    // Nothing is written past the capacity.
    for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
    return std::string(buffer.begin(), buffer.begin() + length);
  }
};

TEST_F(TempImportTest, ConvertsTheEditorsFileIntoAMessageText) {
  struct Case {
    std::string file;
    std::string text;
  };
  // CR ends a line and LF is dropped, so a bare LF joins its neighbours: "lf\nonly\n" gives
  // "lfonly". 1Ah ends the text, but NUL does not. The split literal after \x8D stops the hex
  // escape from taking in the b of "break".
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one\rtwo\r"},
      {"", ""},
      {"\r\n\r\n", "\r\r"},
      {"lf\nonly\n", "lfonly"},
      {"Mart\xA1n\r\n", "Mart\xA1n\r"},  // A1h is the letter, never a line end
      {"soft\x8D\nbreak\r\n", "soft\x8D" "break\r"},
      {"end\r\n\x1A" "after the mark", "end\r"},
      {"\x1A", ""},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
      {"box \xC9\xCD\xBB\r\n", "box \xC9\xCD\xBB\r"},
  };
  for (const Case& c : cases) {
    WriteTemp(c.file);
    uint32_t length = 0;
    const std::string text = Import(1000, length);
    EXPECT_EQ(Printable(text), Printable(c.text)) << "file: " << Printable(c.file);
    EXPECT_EQ(length, c.text.size()) << "file: " << Printable(c.file);
  }
}

TEST_F(TempImportTest, StopsAtTheCapacityAcrossReadChunks) {
  // Longer than one read of the file, with LF bytes that do not count.
  std::string file;
  for (int i = 0; i < 3000; ++i) file += "abc\r\n";
  WriteTemp(file);
  uint32_t length = 0;
  // Each five-byte line stores four bytes, so 2250 lines fill 9000 and the last free byte takes
  // the next line's "a". Counting LFs against the capacity would stop the import too early.
  const std::string text = Import(9001, length);
  std::string expected;
  for (int i = 0; i < 2250; ++i) expected += "abc\r";
  expected += "a";
  EXPECT_EQ(length, 9001u);
  EXPECT_EQ(text, expected);
}

TEST_F(TempImportTest, AMissingFileIsARunTimeError) {
  // The call ends the process, so it runs in a child process, which must exit with code 2; the
  // empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        uint8_t buffer[16];
        ImportTempFile(buffer, sizeof buffer);
      },
      ::testing::ExitedWithCode(2), "");
}

TEST(TextRoomTest, LeavesAppendRoomInNetmailAndEchomail) {
  EXPECT_EQ(TextRoom(kFolderLocal), 32000u);
  EXPECT_EQ(TextRoom(kFolderLocal5), 32000u);
  // Netmail and echomail give up 319 of the 32000 bytes for what is appended later.
  EXPECT_EQ(TextRoom(kFolderNetmail), 31681u);
  EXPECT_EQ(TextRoom(kFolderEchomail), 31681u);
}

TEST(CompleteNewHeaderTest, AttributesFollowTheFolderKind) {
  struct Case {
    uint8_t kind;
    bool isPrivate;
    uint8_t msgAttr;
  };
  // Every kind gets 0x40; netmail adds 0x02, echomail 0x20, and the private bit 0x08 is carried
  // over. Private netmail is thus 0x40 + 0x02 + 0x08 = 0x4A.
  const Case cases[] = {
      {kFolderLocal, false, 0x40},     {kFolderLocal, true, 0x48},     {kFolderLocal5, false, 0x40},
      {kFolderNetmail, false, 0x42},   {kFolderNetmail, true, 0x4A},   {kFolderEchomail, false, 0x60},
      {kFolderEchomail, true, 0x68},
  };
  for (const Case& c : cases) {
    MsgHeader h;
    ClearMsgHeader(h);
    SetBit(kAttrPrivate, c.isPrivate, h.MsgAttr);
    h.NetAttr = 0x14;
    CompleteNewHeader(h, c.kind, 1234);
    EXPECT_EQ(h.MsgAttr, c.msgAttr) << "kind " << int(c.kind) << " private " << c.isPrivate;
    EXPECT_EQ(h.NetAttr, 0x14) << "kind " << int(c.kind);
    EXPECT_EQ(h.TextLength, 1234) << "kind " << int(c.kind);
  }
}

// The confirmation of a local or echomail folder, when the user leaves a field.
class HeaderHookTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The folder record is global, so it is saved here and put back in TearDown.
    savedRecord_ = g_reader.folderRecord;
    g_reader.folderRecord.kind = kFolderLocal;
  }
  void TearDown() override {
    g_reader.folderRecord = savedRecord_;
    ServicesTest::TearDown();
  }
  FolderRecord savedRecord_;
};

TEST_F(HeaderHookTest, OnlyTheSubjectFieldAsksAndYOrEnterAccepts) {
  struct Case {
    uint8_t field;
    std::vector<KeyCode> keys;
    uint8_t action;
  };
  // Keys that are no answer are read and ignored: x, ESC and 1 pass before n decides. Fields 1 and
  // 2 get no keys because the hook must return there without asking.
  const Case cases[] = {
      {3, {'Y'}, 99}, {3, {'y'}, 99}, {3, {13}, 99}, {3, {'N'}, 0}, {3, {'n'}, 0},
      {3, {'x', 27, '1', 'n'}, 0}, {3, {'q', 'Y'}, 99}, {1, {}, 0}, {2, {}, 0},
  };
  for (const Case& c : cases) {
    for (KeyCode k : c.keys) StuffKey(k);
    uint8_t field = c.field, action = 0;
    HeaderFormHook(field, action);
    EXPECT_EQ(action, c.action) << "field " << int(c.field) << " keys " << c.keys.size();
    EXPECT_EQ(field, c.field);
    // Keys left over are reported, then drained so that they cannot answer the next case's
    // question.
    EXPECT_FALSE(KeyPressed()) << "field " << int(c.field) << ": keys left unread";
    while (KeyPressed()) ReadKey();
  }
}

}  // namespace
