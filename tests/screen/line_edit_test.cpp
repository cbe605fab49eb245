#include "screen/line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A field of capacity 4; `before` and `after` show the text with the cursor
// as '|'.
struct Case {
  const char* before;
  bool insert;
  std::vector<int> keys;  // KeyCodes, or characters typed
  const char* after;
  bool insertAfter;
};

std::string Shown(const LineEdit& e) {
  std::string s = e.text;
  s.insert(static_cast<size_t>(e.cursor), 1, '|');
  return s;
}

TEST(LineEditTest, EditingKeysAndTyping) {
  const std::vector<Case> cases = {
      {"|ab", false, {kKeyRight, kKeyRight, kKeyRight}, "ab|", false},  // stops at the text's end
      {"abc|d", false, {kKeyRight}, "abc|d", false},                     // a full field: the last place
      {"a|b", false, {kKeyLeft, kKeyLeft}, "|ab", false},
      {"ab|cd", false, {kKeyHome}, "|abcd", false},
      {"|ab", false, {kKeyEnd}, "ab|", false},
      {"|abcd", false, {kKeyEnd}, "abc|d", false},
      {"a|bc", false, {kKeyDel}, "a|c", false},
      {"abc|", false, {kKeyDel}, "abc|", false},  // nothing under the cursor
      {"ab|c", false, {kKeyBackspace}, "a|c", false},
      {"|ab", false, {kKeyBackspace}, "|ab", false},
      {"abc|d", false, {kKeyBackspace}, "ab|d", false},
      {"a|b", false, {kKeyIns}, "a|b", true},
      {"a|b", true, {kKeyIns}, "a|b", false},
      {"a|bc", false, {'x'}, "ax|c", false},         // overwrite
      {"ab|", false, {'x', 'y', 'z'}, "abx|z", false},  // the cursor stays on the last place
      {"a|b", true, {'x'}, "ax|b", true},            // insert
      {"ab|c", true, {'x', 'y'}, "abx|c", true},      // a full field takes nothing more
      {"abc|", true, {'x'}, "abc|x", true},
  };
  for (const Case& c : cases) {
    std::string before = c.before;
    const size_t bar = before.find('|');
    std::string text = before.erase(bar, 1);
    LineEdit e{text, 4, static_cast<int>(bar), c.insert};
    for (int k : c.keys) {
      if (k >= 32 && k <= 126)
        e.Put(static_cast<char>(k));
      else
        EXPECT_TRUE(e.Apply(static_cast<KeyCode>(k))) << c.before;
    }
    EXPECT_EQ(Shown(e), c.after) << c.before;
    EXPECT_EQ(e.insert, c.insertAfter) << c.before;
  }
}

TEST(LineEditTest, OtherKeysChangeNothing) {
  std::string text = "ab";
  LineEdit e{text, 4, 1, false};
  for (KeyCode k : {kKeyEnter, kKeyEsc, kKeyAltD, kKeyUp, kKeyDown, static_cast<KeyCode>('x')}) EXPECT_FALSE(e.Apply(k));
  EXPECT_EQ(Shown(e), "a|b");
}

// A text longer than the field (a form keeps a longer start value whole):
// the cursor stays in the field and overwriting replaces the character.
TEST(LineEditTest, LongerTextThanTheField) {
  std::string text = "abcdef";
  LineEdit e{text, 4, 0, false};
  e.Apply(kKeyEnd);
  EXPECT_EQ(e.cursor, 3);
  e.Put('x');
  EXPECT_EQ(text, "abcxef");
  EXPECT_EQ(e.cursor, 3);
  e.insert = true;
  e.Put('y');
  EXPECT_EQ(text, "abcxef");
}

}  // namespace
