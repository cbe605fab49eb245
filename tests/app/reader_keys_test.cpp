// The reader's F1 list against the command table: every key that starts a
// command inside the reader is listed, and no key is listed twice.
#include "reader/reader_keys.h"

#include <gtest/gtest.h>

#include <set>

#include "app/commands.h"

namespace {

TEST(ReaderKeyList, NamesEveryReaderKeyOnce) {
  std::set<KeyCode> listed;
  for (const ReaderKeyHelp& row : ReaderKeyList()) {
    for (KeyCode key : row.keys) {
      if (key == 0) continue;
      EXPECT_TRUE(listed.insert(key).second) << "key " << int{key} << " listed twice";
    }
  }
  for (const Command& c : Commands()) {
    if (c.readerKey == kNoKey) continue;
    EXPECT_EQ(listed.count(c.readerKey), 1u) << "reader key " << int{c.readerKey} << " not in the F1 list";
  }
  // The reader's own new keys start no command.
  for (KeyCode own : {KeyCode{'D'}, KeyCode{'K'}, KeyCode{'-'}, KeyCode{'+'}, kKeyF1})
    EXPECT_EQ(CommandForReaderKey(own), nullptr) << int{own};
}

}  // namespace
