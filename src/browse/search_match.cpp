#include "browse/search_match.h"

namespace {

// CP437's upper-case letters beside their lower-case partners.
constexpr std::array<std::array<uint8_t, 2>, 8> kAccentedPairs = {{
    {0x80, 0x87},  // C with cedilla
    {0x9A, 0x81},  // U with diaeresis
    {0x90, 0x82},  // E with acute
    {0x8E, 0x84},  // A with diaeresis
    {0x8F, 0x86},  // A with ring
    {0x92, 0x91},  // AE
    {0x99, 0x94},  // O with diaeresis
    {0xA5, 0xA4},  // N with tilde
}};

constexpr std::array<uint8_t, 256> MakeFoldTable() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[static_cast<size_t>(b)] = static_cast<uint8_t>(b);
  for (int b = 'A'; b <= 'Z'; ++b) t[static_cast<size_t>(b)] = static_cast<uint8_t>(b - 'A' + 'a');
  for (const auto& p : kAccentedPairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

}  // namespace

uint8_t FoldCp437(uint8_t b) { return kFold[b]; }

TextMatcher::TextMatcher(const std::string& text) {
  folded_.reserve(text.size());
  for (char c : text) folded_.push_back(static_cast<char>(kFold[static_cast<uint8_t>(c)]));
  const size_t m = folded_.size();
  std::array<size_t, 256> byFolded{};
  byFolded.fill(m);
  for (size_t i = 0; i + 1 < m; ++i) byFolded[static_cast<uint8_t>(folded_[i])] = m - 1 - i;
  for (int b = 0; b < 256; ++b) shift_[static_cast<size_t>(b)] = byFolded[kFold[static_cast<size_t>(b)]];
}

bool TextMatcher::FoundIn(const uint8_t* data, size_t size) const {
  const size_t m = folded_.size();
  if (m == 0) return true;
  if (size < m) return false;
  const auto* want = reinterpret_cast<const uint8_t*>(folded_.data());
  const uint8_t last = want[m - 1];
  for (size_t at = m - 1; at < size; at += shift_[data[at]]) {
    if (kFold[data[at]] != last) continue;
    size_t k = 1;
    while (k < m && kFold[data[at - k]] == want[m - 1 - k]) ++k;
    if (k == m) return true;
  }
  return false;
}
