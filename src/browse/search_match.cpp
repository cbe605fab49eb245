#include "browse/search_match.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBRIND_X86_BLOCKS 1
#endif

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

// How common a folded byte is in ordinary text, higher for more common; a
// byte not named here (digits, punctuation, accented letters) counts as
// rare. Only the filter's speed depends on it, never what matches.
size_t Commonness(uint8_t folded) {
  constexpr std::string_view kByFrequency = "zqjxkvbpygfwmucldrhsnioate \r";
  const size_t at = kByFrequency.find(static_cast<char>(folded));
  return at == std::string_view::npos ? 0 : at + 1;
}

TextMatcher::Probe MakeProbe(const std::string& folded, size_t offset) {
  TextMatcher::Probe p;
  p.offset = offset;
  const uint8_t f = static_cast<uint8_t>(folded[offset]);
  p.raw[0] = p.raw[1] = f;
  for (int b = 0; b < 256; ++b)
    if (kFold[static_cast<size_t>(b)] == f && b != f) p.raw[1] = static_cast<uint8_t>(b);
  return p;
}

#ifdef TOBRIND_X86_BLOCKS
// The starts whose two probed bytes fit, 16 (SSE2) or 32 (AVX2) starts a
// step: a few vector compares per block in place of a table fold per
// byte, in the order of the starts. True when a start matched; otherwise
// every start below `next` has been looked at.
template <class Check>
bool Sse2Blocks(const uint8_t* data, size_t size, const TextMatcher::Probe& a, const TextMatcher::Probe& b,
                  const Check& check, size_t& next) {
  const size_t reach = std::max(a.offset, b.offset) + 16;
  const __m128i a0 = _mm_set1_epi8(static_cast<char>(a.raw[0])), a1 = _mm_set1_epi8(static_cast<char>(a.raw[1]));
  const __m128i b0 = _mm_set1_epi8(static_cast<char>(b.raw[0])), b1 = _mm_set1_epi8(static_cast<char>(b.raw[1]));
  size_t at = 0;
  for (; at + reach <= size; at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + a.offset));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + b.offset));
    const __m128i hitA = _mm_or_si128(_mm_cmpeq_epi8(x, a0), _mm_cmpeq_epi8(x, a1));
    const __m128i hitB = _mm_or_si128(_mm_cmpeq_epi8(y, b0), _mm_cmpeq_epi8(y, b1));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(hitA, hitB))); mask != 0; mask &= mask - 1)
      if (check(at + static_cast<size_t>(__builtin_ctz(mask)))) return true;
  }
  next = at;
  return false;
}

// The AVX2 starts that fit at `p` (a.offset and b.offset on from it): one
// bit a start.
__attribute__((target("avx2"))) inline __m256i Avx2Hits(const uint8_t* p, const TextMatcher::Probe& a,
                                                         const TextMatcher::Probe& b) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + a.offset));
  const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + b.offset));
  const __m256i hitA = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(a.raw[0]))),
                                       _mm256_cmpeq_epi8(x, _mm256_set1_epi8(static_cast<char>(a.raw[1]))));
  const __m256i hitB = _mm256_or_si256(_mm256_cmpeq_epi8(y, _mm256_set1_epi8(static_cast<char>(b.raw[0]))),
                                       _mm256_cmpeq_epi8(y, _mm256_set1_epi8(static_cast<char>(b.raw[1]))));
  return _mm256_and_si256(hitA, hitB);
}

template <class Check>
__attribute__((target("avx2"))) bool Avx2Blocks(const uint8_t* data, size_t size, const TextMatcher::Probe& a,
                                                  const TextMatcher::Probe& b, const Check& check, size_t& next) {
  const size_t reach = std::max(a.offset, b.offset) + 32;
  size_t at = 0;
  // Two blocks a step, with one test for both: most steps find nothing.
  for (; at + 32 + reach <= size; at += 64) {
    const __m256i low = Avx2Hits(data + at, a, b), high = Avx2Hits(data + at + 32, a, b);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) continue;
    const uint64_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
                          uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
    for (uint64_t m = mask; m != 0; m &= m - 1)
      if (check(at + static_cast<size_t>(__builtin_ctzll(m)))) return true;
  }
  for (; at + reach <= size; at += 32)
    for (auto m = static_cast<uint32_t>(_mm256_movemask_epi8(Avx2Hits(data + at, a, b))); m != 0; m &= m - 1)
      if (check(at + static_cast<size_t>(__builtin_ctz(m)))) return true;
  next = at;
  return false;
}

const int kWidestBlock = __builtin_cpu_supports("avx2") ? 32 : 16;
#else
constexpr int kWidestBlock = 0;
#endif
int g_blockWidth = kWidestBlock;

}  // namespace

uint8_t FoldCp437(uint8_t b) { return kFold[b]; }

int SetMatchBlockWidth(int bytes) {
  const int before = g_blockWidth;
  g_blockWidth = bytes >= 32 ? kWidestBlock : bytes >= 16 ? std::min(16, kWidestBlock) : 0;
  return before;
}

TextMatcher::TextMatcher(const std::string& text) {
  folded_.reserve(text.size());
  for (char c : text) folded_.push_back(static_cast<char>(kFold[static_cast<uint8_t>(c)]));
  const size_t m = folded_.size();
  std::array<size_t, 256> byFolded{};
  byFolded.fill(m);
  for (size_t i = 0; i + 1 < m; ++i) byFolded[static_cast<uint8_t>(folded_[i])] = m - 1 - i;
  for (int b = 0; b < 256; ++b) shift_[static_cast<size_t>(b)] = byFolded[kFold[static_cast<size_t>(b)]];
  if (m == 0) return;
  // The rarest letter, then the rarest other letter; a one-letter text
  // probes its letter twice.
  size_t rare = 0;
  for (size_t i = 1; i < m; ++i)
    if (Commonness(static_cast<uint8_t>(folded_[i])) < Commonness(static_cast<uint8_t>(folded_[rare]))) rare = i;
  size_t other = rare == 0 && m > 1 ? 1 : 0;
  for (size_t i = 0; i < m; ++i)
    if (i != rare && Commonness(static_cast<uint8_t>(folded_[i])) < Commonness(static_cast<uint8_t>(folded_[other])))
      other = i;
  rare_ = MakeProbe(folded_, rare);
  other_ = MakeProbe(folded_, other);
}

bool TextMatcher::MatchesAt(const uint8_t* p) const {
  const auto* want = reinterpret_cast<const uint8_t*>(folded_.data());
  for (size_t k = 0; k < folded_.size(); ++k)
    if (kFold[p[k]] != want[k]) return false;
  return true;
}

size_t TextMatcher::ScanFrom(const uint8_t* data, size_t size, size_t from) const {
  const size_t m = folded_.size();
  const auto* want = reinterpret_cast<const uint8_t*>(folded_.data());
  const uint8_t last = want[m - 1];
  for (size_t at = from + m - 1; at < size; at += shift_[data[at]]) {
    if (kFold[data[at]] != last) continue;
    size_t k = 1;
    while (k < m && kFold[data[at - k]] == want[m - 1 - k]) ++k;
    if (k == m) return at + 1 - m;
  }
  return size;
}

size_t TextMatcher::FirstStart(const uint8_t* data, size_t size) const {
  const size_t m = folded_.size();
  if (m == 0) return 0;
  if (size < m) return size;
  size_t from = 0;
#ifdef TOBRIND_X86_BLOCKS
  // A start near the end may see its probes fit where the text would run
  // past the data; it cannot match.
  size_t first = size;
  const auto check = [&](size_t start) {
    if (start + m > size || !MatchesAt(data + start)) return false;
    first = start;
    return true;
  };
  if (g_blockWidth == 32 ? Avx2Blocks(data, size, rare_, other_, check, from)
      : g_blockWidth == 16 ? Sse2Blocks(data, size, rare_, other_, check, from)
                           : false)
    return first;
#endif
  return ScanFrom(data, size, from);
}

bool TextMatcher::FoundIn(const uint8_t* data, size_t size) const {
  return folded_.empty() || FirstStart(data, size) < size;
}

bool TextMatcher::FoundBeforeZero(const uint8_t* data, size_t size) const {
  if (folded_.empty()) return true;
  // Starts are tried in order, so a later one would end past the zero too.
  const size_t first = FirstStart(data, size);
  return first < size && std::memchr(data, 0, first + folded_.size()) == nullptr;
}
