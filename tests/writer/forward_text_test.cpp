/*
 * Checks the text and header of a forwarded message. ForwardText puts two lines naming the
 * forwarder and the source area, then an empty line, before the text, and leaves out control
 * lines. ForwardHeader returns a changed copy that keeps names and addresses but drops links and
 * delivery state.
 */
#include <gtest/gtest.h>

#include <string>

#include "writer/forward.h"

namespace {

// The length passed includes the NUL and the bytes behind it, so the copy is right only if
// ForwardText stops at the NUL by itself.
std::string Copy(const std::string& source) {
  std::string buffer = source;
  buffer.push_back('\0');
  buffer += "FOLLOWING MESSAGE";
  return ForwardText(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<uint32_t>(buffer.size()),
                     "Ann Reader", "Local Chat");
}

TEST(ForwardText, HeadLinesThenTheTextWithoutControlLines) {
  const std::string head = "* Message Forwarded By Ann Reader\r* From area : Local Chat\r\r";
  const struct {
    const char* name;
    std::string source, body;
  } cases[] = {
      {"kludge in the middle", "Hello\r\x01PID: X\rWorld\r", "Hello\rWorld\r"},
      {"soft breaks stay", "one\x8dtwo\r", "one\x8dtwo\r"},
      {"leading kludges", "\x01MSGID: 1:2/3 0\rText\r", "Text\r"},
      {"unended last line kept", "a\rlast", "a\rlast"},
      {"unended kludge at the end", "a\r\x01PATH: 1", "a\r"},
      {"LF dropped", "a\r\nb\r\n", "a\rb\r"},
      {"A1h and 1Ah are text, not line ends", "aqu\xa1 \x1a x\r", "aqu\xa1 \x1a x\r"},
      {"empty text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Copy(c.source), head + c.body) << c.name;
}

TEST(ForwardHeader, KeepsNamesAddressesAndPrivacy) {
  MsgHeader s;
  // A recognisable fill in the raw bytes shows at the end that they are copied too.
  s.raw.fill(0x33);
  s.ReplyTo = 4;
  s.SeeAlso = 6;
  s.Reserved1 = 9;
  s.Reserved2 = 8;
  s.DestAddress = {1, 2, 3, 4};
  s.OrigAddress = {5, 6, 7, 8};
  s.NetAttr = 0xFF;
  s.ToName = "To";
  s.FromName = "From";
  s.Subject = "Subj";
  // 0x60 is set in every copy, and of the source bits only 0x08 and 0x04 survive: 0xFF becomes
  // 0x60 + 0x0C = 0x6C.
  const struct {
    uint8_t source, copy;
  } attrs[] = {
      {0x00, 0x60}, {0xFF, 0x6C}, {0x09, 0x68},  // deleted and private: arrives undeleted, still private
      {0x12, 0x60},                              // net pending and received are cleared
  };
  for (const auto& a : attrs) {
    s.MsgAttr = a.source;
    const MsgHeader c = ForwardHeader(s);
    EXPECT_EQ(c.MsgAttr, a.copy) << int(a.source);
    EXPECT_EQ(c.ReplyTo, 0);
    EXPECT_EQ(c.SeeAlso, 0);
    EXPECT_EQ(c.Reserved1, 0);
    EXPECT_EQ(c.NetAttr, 0);
    EXPECT_EQ(c.Reserved2, 8);
    EXPECT_EQ(c.DestAddress, s.DestAddress);
    EXPECT_EQ(c.OrigAddress, s.OrigAddress);
    EXPECT_EQ(c.ToName, "To");
    EXPECT_EQ(c.FromName, "From");
    EXPECT_EQ(c.Subject, "Subj");
    EXPECT_EQ(c.raw, s.raw);
  }
}

}  // namespace
