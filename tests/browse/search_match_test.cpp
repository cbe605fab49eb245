// The search's matcher: case folded for ASCII and for the CP437 letters that
// have both cases, every place in a text, and nothing beyond its bytes.
#include "browse/search_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

namespace {

TEST(SearchMatch, CaseTable) {
  struct Case {
    const char* typed;
    std::string text;
    bool found;
  } cases[] = {
      {"modem", "FOR SALE: 2400 baud MODEM", true},
      {"MoDeM", "my modem", true},
      {"modems", "my modem", false},
      {"\x82t\x82", "L'\x90T\x90 dernier", true},       // e acute, both cases
      {"\x90T\x90", "l'\x82t\x82", true},
      {"\x81" "ber", "\x9A" "BER ALLES", true},          // u diaeresis
      {"\x84rger", "\x8E" "RGER", true},              // a diaeresis
      {"\x86s", "\x8F" "S", true},                    // a ring
      {"\x91", "\x92", true},                         // ae
      {"\x94l", "\x99L", true},                       // o diaeresis
      {"ma\xA4" "ana", "MA\xA5" "ANA", true},         // n tilde
      {"\x87" "a", "\x80" "A", true},                 // c cedilla
      {"\x82", "e", false},                           // an accent is not its base letter
      {"e", "\x90", false},
      {"\x83", "A", false},                           // a circumflex has no capital here
      {"[", "{", false},                              // only letters fold
      {"@", "`", false},
      {"abcab", "xxabcabcabx", true},                 // a shift past a partial match
      {"aab", "aaab", true},
      {"end", "the end", true},
      {"the", "the end", true},
      {"x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TextMatcher(c.typed).FoundIn(c.text), c.found) << c.text;
  }
}

TEST(SearchMatch, LooksOnlyAtTheBytesGiven) {
  const std::string text = "abc needle";
  const TextMatcher m("needle");
  EXPECT_TRUE(m.FoundIn(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_FALSE(m.FoundIn(reinterpret_cast<const uint8_t*>(text.data()), text.size() - 1));
  // Zero bytes are text like any other.
  const std::string withZero("ne\0edle needle", 14);
  EXPECT_TRUE(m.FoundIn(withZero));
}

TEST(SearchMatch, FoldsEveryLetterPairBothWays) {
  for (int b = 'A'; b <= 'Z'; ++b) EXPECT_EQ(FoldCp437(uint8_t(b)), FoldCp437(uint8_t(b - 'A' + 'a'))) << b;
  const uint8_t pairs[][2] = {{0x80, 0x87}, {0x9A, 0x81}, {0x90, 0x82}, {0x8E, 0x84},
                              {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0xA5, 0xA4}};
  int folded = 0;
  for (const auto& p : pairs) EXPECT_EQ(FoldCp437(p[0]), FoldCp437(p[1])) << int(p[0]);
  for (int b = 0; b < 256; ++b) folded += FoldCp437(uint8_t(b)) != b;
  EXPECT_EQ(folded, 26 + 8);
}


// Whether the typed text occurs, one start after another: what the
// matcher's block filter and scan must agree with.
bool FoundByEveryStart(const std::string& typed, const std::vector<uint8_t>& text) {
  for (size_t s = 0; s + typed.size() <= text.size(); ++s) {
    size_t k = 0;
    while (k < typed.size() && FoldCp437(text[s + k]) == FoldCp437(uint8_t(typed[k]))) ++k;
    if (k == typed.size()) return true;
  }
  return typed.empty();
}

// Texts of every length up to past three 64-byte steps, each in a buffer of
// its own size (so that a look past the end shows under AddressSanitizer),
// filled with near misses of the typed text, and the typed text in another
// case at every place: at the start, across each block edge, and ending
// on the last byte; cut by the end it is not there. Each block width the
// processor has, and the scan alone.
TEST(SearchMatch, EveryPlaceAcrossBlocksAndAtTheEnds) {
  const std::string typedTexts[] = {"q", "Ox", "wombat", "\x90t\x82", "zz", "a text longer than one block of 32 bytes"};
  const int widest = SetMatchBlockWidth(32);
  for (int width : {0, 16, 32}) {
    for (const std::string& typed : typedTexts) {
      SetMatchBlockWidth(width);
      SCOPED_TRACE(typed + " in blocks of " + std::to_string(width));
      const TextMatcher m(typed);
      std::string other;  // the typed text in the other case
      for (char c : typed) other.push_back(c == '\x90' ? '\x82' : c == '\x82' ? '\x90' : char(c ^ (std::isalpha(uint8_t(c)) ? 0x20 : 0)));
      // Near misses: the typed text with one letter changed, each in turn.
      std::string misses;
      for (size_t k = 0; k < typed.size() && misses.size() < 200; ++k) {
        std::string near = other;
        near[k] = '#';
        misses += near;
      }
      if (typed.size() == 1) misses = ".";
      for (size_t length = 0; length <= 200; ++length) {
        std::vector<uint8_t> text(length);
        for (size_t i = 0; i < length; ++i) text[i] = uint8_t(misses[i % misses.size()]);
        EXPECT_EQ(m.FoundIn(text.data(), text.size()), FoundByEveryStart(typed, text)) << "length " << length;
        for (size_t at = 0; at + typed.size() <= length; ++at) {
          std::vector<uint8_t> placed = text;
          std::copy(other.begin(), other.end(), placed.begin() + long(at));
          ASSERT_TRUE(m.FoundIn(placed.data(), placed.size())) << "length " << length << " at " << at;
          // A zero ends a message text: before, inside or just after it.
          for (size_t zero : {size_t{0}, at, at + typed.size() - 1, at + typed.size(), length - 1}) {
            if (zero >= length) continue;
            std::vector<uint8_t> ended = placed;
            ended[zero] = 0;
            const std::vector<uint8_t> shown(ended.begin(), ended.begin() + long(zero));
            EXPECT_EQ(m.FoundBeforeZero(ended.data(), ended.size()), FoundByEveryStart(typed, shown))
                << "length " << length << " at " << at << " zero at " << zero;
          }
        }
        if (length >= typed.size() && length > 0 && !FoundByEveryStart(typed, text)) {
          std::vector<uint8_t> cut = text;
          std::copy(other.begin(), other.end() - 1, cut.end() - long(typed.size() - 1));
          EXPECT_EQ(m.FoundIn(cut.data(), cut.size()), FoundByEveryStart(typed, cut)) << "length " << length;
        }
      }
    }
  }
  SetMatchBlockWidth(widest);
}

}  // namespace
