// The lines of the message list.
#include "browse/message_list.h"

#include <gtest/gtest.h>

namespace {

MsgHeader Make(const std::string& from, const std::string& to, const std::string& subject) {
  MsgHeader h;
  h.FromName = from;
  h.ToName = to;
  h.Subject = subject;
  return h;
}

TEST(MessageListLine, Table) {
  struct Case {
    uint16_t number;
    std::string from, to, subject, line;
  };
  const Case cases[] = {
      {1, "Sysop", "All", "Hello", "1   Sysop               All              Hello                         "},
      // Sender cut at 20, recipient at 17, subject at 30 characters.
      {7, "Abcdefghijklmnopqrstuvwxyz", "Recipient Name Long", "A subject of more than thirty characters",
       "7   AbcdefghijklmnopqrstRecipient Name LoA subject of more than thirty "},
      {9999, "", "", "", "9999" + std::string(67, ' ')},
      // Five digits take a column from the sender rather than losing one.
      {65535, "Sysop", "All", "Hi", "65535Sysop              All              Hi                            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.from);
    const std::string line = MessageListLine(c.number, Make(c.from, c.to, c.subject));
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 71u);
  }
}

}  // namespace
