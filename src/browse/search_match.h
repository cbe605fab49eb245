// Case-insensitive matching of a typed text in CP437 message texts and
// header fields. Letters are folded to one case: a..z with A..Z, and the
// CP437 accented letters that have both cases in the code page (e with
// acute, u and o and a with diaeresis, a with ring, ae, n with tilde,
// c with cedilla). Accented letters without a capital in CP437 match only
// themselves, as do all other bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The byte's letter folded to its lower-case form; other bytes unchanged.
uint8_t FoldCp437(uint8_t b);

// The block filter's width in bytes: 32 where the processor has AVX2, 16
// on other x86 processors, 0 (the scan alone) elsewhere. The tests set a
// narrower one to try each; a width the processor lacks is taken as the
// widest it has. Returns the width in use before.
int SetMatchBlockWidth(int bytes);

class TextMatcher {
 public:
  explicit TextMatcher(const std::string& text);
  bool Empty() const { return folded_.empty(); }
  // True when the text occurs in the `size` bytes at `data`.
  bool FoundIn(const uint8_t* data, size_t size) const;
  bool FoundIn(const std::string& s) const {
    return FoundIn(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  // True when the text occurs before the first zero byte of the `size`
  // bytes at `data` (a message text ends at its first zero). The zero is
  // looked for only where the text was found, so a text without the
  // typed one is read once.
  bool FoundBeforeZero(const uint8_t* data, size_t size) const;

  // The block filter: two places of the typed text (the two letters least
  // common in ordinary text) and, for each, the raw bytes that fold to its
  // letter. A start is looked at only where both places hold one of them.
  struct Probe {
    size_t offset = 0;
    uint8_t raw[2] = {0, 0};
  };

 private:
  bool MatchesAt(const uint8_t* p) const;
  // The first start at which the text occurs, or `size` when none.
  size_t FirstStart(const uint8_t* data, size_t size) const;
  // Horspool's scan of the starts from `from` on.
  size_t ScanFrom(const uint8_t* data, size_t size, size_t from) const;

  std::string folded_;
  Probe rare_, other_;
  // Horspool's shift for every raw byte, taken through its folded form, so
  // that the scan never folds a byte it skips.
  std::array<size_t, 256> shift_{};
};
