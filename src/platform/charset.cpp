#include "platform/charset.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

bool CharsetSetting(Charset& charset) {
  const char* value = std::getenv("TOBRIND_CHARSET");
  if (value == nullptr) return false;
  const std::string v = UpperCaseAscii(value);
  if (v == "UTF-8" || v == "UTF8") {
    charset = Charset::kUtf8;
  } else if (v == "CP437" || v == "IBMPC" || v == "437" || v == "IBM437") {
    charset = Charset::kCp437;
  } else if (v == "ASCII" || v == "US-ASCII") {
    charset = Charset::kAscii;
  } else {
    return false;
  }
  return true;
}

namespace {
bool g_stdoutChosen = false;
Charset g_stdoutCharset = Charset::kUtf8;
}  // namespace

void SetStdoutCharset(Charset charset) {
  g_stdoutCharset = charset;
  g_stdoutChosen = true;
}

bool StdoutCharset(Charset& charset) {
  if (g_stdoutChosen) charset = g_stdoutCharset;
  return g_stdoutChosen;
}

uint8_t Cp437DoorByte(uint8_t b) {
  if (b >= 0x20 && b != 0x7F) return b;
  switch (b) {
    case 0x00: return ' ';
    case 0x07: return 0xF9;  // bullet: the small centred dot
    case 0x09: return 'o';
    case 0x0F: return '*';
    case 0x10: case 0x1A: return '>';
    case 0x11: case 0x1B: return '<';
    case 0x18: case 0x1E: return '^';
    case 0x19: case 0x1F: return 'v';
    case 0x12: case 0x17: return 0xB3;  // up-down arrows: a vertical line
    case 0x1D: return '-';
    case 0x16: return 0xFE;  // the bar: the small square
    default: return '?';
  }
}

uint8_t UnicodeToCp437(char32_t cp) {
  if (cp < 0x80) return static_cast<uint8_t>(cp);
  // Built once: the upper half's letters sorted by code point, so that each
  // letter of a long message in another set is found in a few steps.
  using Letter = std::pair<char32_t, uint8_t>;
  static const std::array<Letter, 128> byCodePoint = [] {
    std::array<Letter, 128> t{};
    for (int b = 0; b < 128; ++b) {
      const auto byte = static_cast<uint8_t>(b + 0x80);
      t[static_cast<size_t>(b)] = Letter{Cp437ToUnicode(byte), byte};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  const auto it = std::lower_bound(byCodePoint.begin(), byCodePoint.end(), Letter{cp, 0});
  return it != byCodePoint.end() && it->first == cp ? it->second : 0;
}

bool SingleCellLetter(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  // Controls, combining marks, zero-width and format characters, the
  // surrogates and private use, and the East Asian wide and full-width
  // blocks: none of them fills exactly one cell.
  static constexpr Range kNot[] = {
      {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00AD, 0x00AD}, {0x0300, 0x036F}, {0x0483, 0x0489},
      {0x0591, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED},
      {0x0900, 0x0903}, {0x093A, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0E31, 0x0E31},
      {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1100, 0x115F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
      {0x200B, 0x200F}, {0x2028, 0x202E}, {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0x231A, 0x231B},
      {0x2329, 0x232A}, {0x23E9, 0x23EC}, {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE},
      {0x2614, 0x2615}, {0x2648, 0x2653}, {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1},
      {0x26AA, 0x26AB}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4},
      {0x26EA, 0x26EA}, {0x26F2, 0x26F5}, {0x26FA, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B},
      {0x2728, 0x2728}, {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757},
      {0x2795, 0x2797}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50},
      {0x2B55, 0x2B55}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xD800, 0xF8FF}, {0xF900, 0xFAFF},
      {0xFE00, 0xFE0F}, {0xFE10, 0xFE19}, {0xFE20, 0xFE2F}, {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF},
      {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0xFFF0, 0xFFFF},
  };
  if (cp > 0xFFFF) return false;
  for (const Range& r : kNot) {
    if (cp < r.first) return true;  // the table is in order
    if (cp <= r.last) return false;
  }
  return true;
}

namespace {

// The usual spellings of the sets a message may name, as iconv knows them.
std::string IconvName(const std::string& name) {
  static const std::pair<const char*, const char*> kNames[] = {
      {"UTF-8", "UTF-8"},        {"UTF8", "UTF-8"},         {"CP866", "CP866"},        {"IBM866", "CP866"},
      {"866", "CP866"},          {"+7_FIDO", "CP866"},      {"+7", "CP866"},           {"CP850", "CP850"},
      {"IBM850", "CP850"},       {"850", "CP850"},          {"CP852", "CP852"},        {"IBM852", "CP852"},
      {"852", "CP852"},          {"KOI8-R", "KOI8-R"},      {"KOI8R", "KOI8-R"},       {"KOI8-U", "KOI8-U"},
      {"LATIN-1", "ISO-8859-1"}, {"LATIN1", "ISO-8859-1"},  {"LATIN-2", "ISO-8859-2"}, {"LATIN2", "ISO-8859-2"},
  };
  for (const auto& [spelling, iconvName] : kNames) {
    if (name == spelling) return iconvName;
  }
  // CP1250-CP1258 (also WINDOWS-125x), ISO-8859-1 to -16 (also ISO8859-x).
  auto number = [&](const std::string& prefix, int low, int high) {
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 4)
      return -1;
    int n = 0;
    for (size_t i = prefix.size(); i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return -1;
      n = n * 10 + (name[i] - '0');
    }
    return n >= low && n <= high ? n : -1;
  };
  for (const char* prefix : {"CP", "WINDOWS-", "WIN"}) {
    if (const int n = number(prefix, 1250, 1258); n > 0) return "CP" + std::to_string(n);
  }
  for (const char* prefix : {"ISO-8859-", "ISO8859-", "ISO_8859-", "ISO8859"}) {
    if (const int n = number(prefix, 1, 16); n > 0 && n != 12) return "ISO-8859-" + std::to_string(n);
  }
  return "";  // CP437 (IBMPC, CP437, ASCII) or not known: the text as it stands
}

size_t TextLength(const uint8_t* text, size_t size) {
  const void* zero = std::memchr(text, 0, size);
  return zero == nullptr ? size : static_cast<size_t>(static_cast<const uint8_t*>(zero) - text);
}

// The iconv name of the set the text (up to its first zero byte or size)
// names; empty for CP437 and for a name not known here.
std::string MessageCharset(const uint8_t* text, size_t size) {
  size = TextLength(text, size);
  for (size_t i = 0; i < size; ++i) {
    if (text[i] != 0x01) continue;
    size_t p = i + 1;
    std::string kludge;
    while (p < size && text[p] != 0x0D && text[p] != ':' && kludge.size() < 8) kludge += static_cast<char>(text[p++]);
    kludge = UpperCaseAscii(kludge);
    if (p >= size || text[p] != ':' || (kludge != "CHRS" && kludge != "CHARSET")) continue;
    ++p;
    while (p < size && text[p] == ' ') ++p;
    std::string name;
    while (p < size && text[p] != ' ' && text[p] != 0x0D && text[p] != 0x01 && name.size() < 32)
      name += static_cast<char>(text[p++]);
    return IconvName(UpperCaseAscii(name));  // the first such line counts
  }
  return "";
}

// The text (up to its first zero byte or size) in the named set, as code
// points; a byte that is no character of the set becomes U+FFFD and the
// conversion goes on. False when iconv does not know the set.
bool DecodeText(const uint8_t* text, size_t size, const std::string& charset, std::u32string& out) {
  out.clear();
  iconv_t cd = iconv_open("UTF-32LE", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  size = TextLength(text, size);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
  size_t inLeft = size;
  char buffer[4096];
  auto take = [&](const char* end) {
    for (const char* q = buffer; q + 4 <= end; q += 4) {
      const auto* u = reinterpret_cast<const uint8_t*>(q);
      out.push_back(static_cast<char32_t>(u[0] | u[1] << 8 | u[2] << 16 | static_cast<uint32_t>(u[3]) << 24));
    }
  };
  while (inLeft > 0) {
    char* o = buffer;
    size_t oLeft = sizeof buffer;
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    take(o);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) continue;
    // No character of the set (EILSEQ), or one cut off by the end (EINVAL):
    // a stand-in, then on from the next byte.
    out.push_back(U'\uFFFD');
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  std::memset(buffer, 0, sizeof buffer);
  return true;
}

}  // namespace

void LetterToCell(char32_t cp, uint8_t& ch, uint16_t& wide) {
  wide = 0;
  ch = UnicodeToCp437(cp);
  if (ch != 0 || cp == 0) return;
  ch = kStandIn;
  if (cp != U'\uFFFD' && SingleCellLetter(cp)) wide = static_cast<uint16_t>(cp);
}

bool MessageLetters(const uint8_t* text, size_t size, std::u32string& letters) {
  const std::string charset = MessageCharset(text, size);
  return !charset.empty() && DecodeText(text, size, charset, letters);
}

bool MessageTextToCp437(const uint8_t* text, size_t size, std::string& out) {
  std::u32string letters;
  if (!MessageLetters(text, size, letters)) return false;
  out.clear();
  out.reserve(letters.size());
  for (char32_t cp : letters) {
    const uint8_t b = UnicodeToCp437(cp);
    out += static_cast<char>(b != 0 || cp == 0 ? b : kStandIn);
  }
  std::fill(letters.begin(), letters.end(), U'\0');  // message text is wiped before it is let go
  return true;
}
