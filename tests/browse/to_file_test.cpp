// The text copy of a message that Message to File writes and Print Message
// prints.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "browse/message_to_file.h"
#include "platform/dos_file.h"
#include "support/files.h"

namespace {

MsgHeader SampleHeader() {
  MsgHeader h;
  h.FromName = "Bob Smith";
  h.ToName = "Ann Reader";
  h.Subject = "Re: modem";
  return h;
}

// The appended zero counts in the size passed on, as in a stored message text, so the copy has to
// stop at it. Without it, the zero itself would be copied into the result.
std::string Copy(const std::string& text, int width = 79) {
  std::string buffer = text;
  buffer.push_back('\0');
  return MessageCopyText(width, SampleHeader(), reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
}

// The five lines that stand before each body: separator, three fields, separator. Only the
// separators depend on the width; the labels are padded so that their colons line up.
std::string Head(int width) {
  const std::string sep(static_cast<size_t>(width), '-');
  return sep + "\r\n   From : Bob Smith\r\n     To : Ann Reader\r\nSubject : Re: modem\r\n" + sep + "\r\n";
}

TEST(ToFileCopy, TextConversion) {
  struct Case {
    const char* name;
    std::string text;
    std::string body;
  };
  // A soft break, 8Dh, goes without leaving a space, so the words on both sides close up. The last
  // text needs its explicit length of 10, as a plain literal would end at the zero and the bytes
  // behind it would not be tested.
  const Case cases[] = {
      {"empty text gives the five header lines", "", ""},
      {"CR becomes CR LF", "one\rtwo\r", "one\r\ntwo\r\n"},
      {"soft breaks join a paragraph", "a long\x8Dparagraph\x8Dhere\r", "a longparagraphhere\r\n"},
      {"control line in the middle leaves no line", "above\r\x01MSGID: 1:2/3 abc\rbelow\r", "above\r\nbelow\r\n"},
      {"control lines at the start", "\x01MSGID: x\r\x01PID: y\rHello\r", "Hello\r\n"},
      {"control line without CR ends the text", "text\r\x01PID: y", "text\r\n"},
      {"LF and high bytes pass unchanged", "a\nb\xB0\xFF\r", "a\nb\xB0\xFF\r\n"},
      {"a last line without CR is kept whole", "first\rlast word", "first\r\nlast word"},
      {"bytes after the zero are not copied", std::string("end\r\0more\r", 10), "end\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(c.text), Head(79) + c.body) << c.name;
  }
}

TEST(ToFileCopy, SeparatorWidthForThePrinter) {
  EXPECT_EQ(Copy("x\r", 77), Head(77) + "x\r\n");
}

TEST(ToFileCopy, TextFillingTheBufferWithoutZero) {
  // The copy stops at the buffer's end even when no zero byte comes.
  const std::string text = "abc";
  // The size given is 2 while the text has 3 characters, so a copy running one byte too far would
  // show a "c".
  const std::string out = MessageCopyText(3, SampleHeader(), reinterpret_cast<const uint8_t*>(text.data()), 2);
  EXPECT_EQ(out, Head(3) + "ab");
}

TEST(ToFileCopy, WriteMessageCopyWritesAtThePositionAndCloses) {
  // The process id keeps test runs that go on at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("tobrind_to_file_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "OUT.TXT").string();
  {
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before DosOpen opens it.
    std::ofstream(name, std::ios::binary) << "before\r\n";
  }
  DosFile f;
  ASSERT_EQ(DosOpen(f, name, kOpenWriteDenyNone), kDosOk);
  // "before" and its line end are 8 bytes, so the copy starts right behind them.
  ASSERT_EQ(DosSeek(f, 8), kDosOk);
  // Length 4 takes in the literal's own terminating zero, which ends the message text.
  const std::string text("hi\r", 4);
  EXPECT_EQ(WriteMessageCopy(f, 5, SampleHeader(), reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            kDosOk);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(test_support::ReadFile(name), "before\r\n" + Head(5) + "hi\r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
