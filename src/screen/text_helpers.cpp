/*
 * Pads, cuts and recases text, finds word starts, and converts numbers to and from text.
 * ParseNumberText is the strict integer reader under DecimalToInt, DecimalToLong and
 * LeadingNumber, while DecimalToReal checks its own syntax before converting. These converters
 * return 0 for text they reject, so a caller cannot tell that from a written zero. Positions in
 * text count from 1, and widths and positions passed in are taken as a byte.
 */
#include "screen/text_helpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ascii_case.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Length of the longest prefix that follows the number-text syntax as far as
// it goes: spaces, a sign, then decimal digits or $ and hex digits.
size_t NumberPrefixLength(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '$') {
    ++i;
    while (i < text.size() && HexValue(text[i]) >= 0) ++i;
  } else {
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  // The prefix can hold no digits at all, as with "abc" (length 0) or "-x" (length 1);
  // ParseNumberText then refuses it. "12abc" gives 2.
  return i;
}

}  // namespace

std::string FitLeft(const std::string& text, int width, char pad) {
  // Width is taken modulo 256, so -1 means 255. The cut comes before the padding, which keeps w -
  // out.size() from going below zero.
  const size_t w = static_cast<size_t>(width & 0xFF);
  std::string out = text.substr(0, w);
  out.append(w - out.size(), pad);
  return out;
}

std::string FitRight(const std::string& text, int width, char pad) {
  const size_t w = static_cast<size_t>(width & 0xFF);
  // A text that is too long keeps its beginning even though short ones are set to the right:
  // "12345" in width 3 gives "123".
  if (text.size() > w) return text.substr(0, w);
  return std::string(w - text.size(), pad) + text;
}

std::string FitCentre(const std::string& text, int width, char pad) {
  const size_t w = static_cast<size_t>(width & 0xFF);
  // Here the middle is kept: "abcdef" in width 3 gives "bcd". When padding instead, an odd spare
  // character goes to the right.
  if (text.size() > w) return text.substr((text.size() - w) / 2, w);
  const size_t left = (w - text.size()) / 2;
  return std::string(left, pad) + text + std::string(w - text.size() - left, pad);
}

std::string Cut(const std::string& text, size_t capacity) { return text.substr(0, capacity); }

std::string ToTitleCase(const std::string& text) {
  std::string out = LowerCaseAscii(text);
  bool wordStart = true;
  for (char& c : out) {
    // The flag waits for a letter, so digits and signs do not use it up, and only a space sets it
    // again: "3rd mary-ann" becomes "3Rd Mary-ann".
    if (c >= 'a' && c <= 'z' && wordStart) {
      c = UpperCaseAscii(c);
      wordStart = false;
    } else if (c == ' ' && !wordStart) {
      wordStart = true;
    }
  }
  return out;
}

std::string RemoveChar(char kind, char ch, const std::string& text) {
  std::string out = text;
  // L strips the start, R the end, B both and A every occurrence, in either case of the letter.
  // Any other kind returns the text unchanged.
  switch (UpperCaseAscii(kind)) {
    case 'L': {
      size_t n = 0;
      while (n < out.size() && out[n] == ch) ++n;
      return out.substr(n);
    }
    case 'R':
      while (!out.empty() && out.back() == ch) out.pop_back();
      return out;
    case 'B':
      return RemoveChar('R', ch, RemoveChar('L', ch, text));
    case 'A': {
      std::string kept;
      for (char c : out) {
        if (c != ch) kept.push_back(c);
      }
      return kept;
    }
    default:
      return out;
  }
}

int LastIndexOf(char ch, const std::string& text) {
  const size_t pos = text.rfind(ch);
  // The answer counts from 1 so that 0 can mean "not found": 'a' in "abca" gives 4.
  return pos == std::string::npos ? 0 : static_cast<int>((pos + 1) & 0xFF);
}

std::string LongToDecimal(int32_t value) { return std::to_string(value); }

// Accepts spaces, one sign, then decimal digits or $ with hex digits, up to the very end of the
// text; a trailing space already fails. Use value only when the result is true, since the last
// range check comes after it has been stored.
bool ParseNumberText(const std::string& text, int64_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i >= text.size()) return false;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checking after each digit keeps the magnitude within 32 bits before the next multiplication,
    // so a text of any length cannot overflow the 64-bit sum.
    if (magnitude > 0xFFFFFFFFull) return false;
  }
  int64_t v;
  if (hex) {
    v = static_cast<int32_t>(static_cast<uint32_t>(magnitude));  // a 32-bit pattern: $FFFFFFFF is -1
  } else {
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return false;
    v = static_cast<int64_t>(magnitude);
  }
  value = negative ? -v : v;
  if (value < INT32_MIN || value > INT32_MAX) return false;
  return true;
}

int16_t DecimalToInt(const std::string& text) {
  int64_t value = 0;
  if (!ParseNumberText(text, value)) return 0;
  // Keeps the low 16 bits as a signed number, so "65535" gives -1 and "70000" gives 4464.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF));
}

int32_t DecimalToLong(const std::string& text) {
  int64_t value = 0;
  if (!ParseNumberText(text, value)) return 0;
  return static_cast<int32_t>(value);
}

double DecimalToReal(const std::string& text) {
  if (text.empty()) return 0;
  std::string t = text;
  // The syntax below wants digits on both sides of a point, so ".5" becomes "0.5", "-.5" becomes
  // "-0.5" and "5." becomes "5". Only the very first characters are looked at: " .5" is not
  // completed and gives 0.
  if (t[0] == '.') t.insert(t.begin(), '0');
  if (t.size() >= 2 && t[0] == '-' && t[1] == '.') t.insert(t.begin() + 1, '0');
  if (t.back() == '.') t.pop_back();
  // Real syntax: spaces, sign, digits, optionally a point and digits, then
  // optionally E, a sign and digits. Nothing may follow.
  size_t i = 0;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  auto digits = [&]() {
    const size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > start;
  };
  if (!digits()) return 0;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!digits()) return 0;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return 0;
  }
  if (i != t.size()) return 0;
  // By now the whole text is known to be a plain decimal number; strtod alone would also take
  // "inf" or hex and ignore trailing text. "1e999" passes the syntax but overflows to infinity,
  // which becomes 0.
  const double value = std::strtod(t.c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

std::string RealToDecimal(double value, int decimals) {
  const int d = decimals & 0xFF;
  // 255 (also reached by passing -1) asks for 11 decimals with the trailing zeros removed: 2.5
  // gives "2.5" and 100 gives "100", as the trimming stops at the point.
  const bool trim = d == 255;
  const int shown = d > 11 ? 11 : d;
  // Room for the largest double: 309 digits before the point, plus sign, point, 11 decimals and
  // the final zero.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", shown, value);
  std::string out = buffer;
  size_t start = 0;
  while (start < out.size() && out[start] == ' ') ++start;
  out.erase(0, start);
  if (trim && out.find('.') != std::string::npos) {
    while (!out.empty() && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
  }
  return out;
}

uint16_t LeadingNumber(const std::string& text) {
  int64_t value = 0;
  // The result is the low 16 bits without a sign, so "-1" gives 65535. Text with something after
  // the number fails here and is tried again by its prefix: "12abc" gives 12.
  if (ParseNumberText(text, value)) return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
  if (ParseNumberText(text.substr(0, NumberPrefixLength(text)), value)) {
    return static_cast<uint16_t>(static_cast<uint64_t>(value) & 0xFFFF);
  }
  return 0;
}

std::string UpperNoTrail(const std::string& text) {
  std::string out = text;
  DropTrailingSpaces(out);
  return UpperCaseAscii(out);
}

void DropTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

int PrevWordStart(const std::string& text, int position) {
  int p = position & 0xFF;
  const int length = static_cast<int>(text.size());
  if (p > length) p = length;
  if (p <= 2) return 1;
  // Steps back at least once, so a position already on a word's start moves to the word before. In
  // "one two", 7 leads to 5 and 5 leads to 1. In a run of spaces it stops after each one.
  do {
    --p;
  } while (p > 1 && text[static_cast<size_t>(p - 2)] != ' ');
  return p;
}

int NextWordStart(const std::string& text, int position) {
  int p = position & 0xFF;
  const int length = static_cast<int>(text.size());
  if (p > length) return p + 1;
  while (p < length && (p < 1 || text[static_cast<size_t>(p - 1)] != ' ')) ++p;
  return p + 1;
}

int ShownWidth(const std::string& text) {
  int width = 0;
  // A byte of code 3 or 8 takes one column away instead of adding one, so "abc" followed by one
  // code 8 counts 2. The sum can be negative.
  for (char c : text) width += (c == 3 || c == 8) ? -1 : 1;
  return static_cast<int16_t>(width);
}

std::string HexDigits8(uint32_t value, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s(8, '0');
  // Fills from the right, lowest four bits first, and runs all eight places, so small values keep
  // their leading zeros: 255 gives "000000FF".
  for (int i = 7; i >= 0; --i, value >>= 4) s[static_cast<size_t>(i)] = digits[value & 0xF];
  return s;
}
