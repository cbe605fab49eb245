#include "screen/input_decoder.h"

#include <cstdlib>

#include "platform/charset.h"

namespace {

constexpr size_t kMaxSequence = 24;  // longer than any key or any sound mouse report

KeyEvent Char(uint8_t c) { return KeyEvent{false, c}; }
KeyEvent Extended(uint8_t scan) { return KeyEvent{true, scan}; }
// A character typed that CP437 cannot hold, or bytes that are no UTF-8.
KeyEvent Refused() { return KeyEvent{.refused = true}; }

// xterm modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

Modifiers ModifiersFrom(int param) {
  Modifiers m;
  if (param >= 2) {
    const int bits = param - 1;
    m.shift = (bits & 1) != 0;
    m.alt = (bits & 2) != 0;
    m.ctrl = (bits & 4) != 0;
  }
  return m;
}

// The BIOS gives some keys their own scan code under Ctrl, Alt or Shift;
// the others arrive as the plain key.
uint8_t ApplyModifiers(uint8_t scan, Modifiers m) {
  const bool fKey = scan >= kScanF1 && scan <= kScanF10;
  if (m.ctrl) {
    if (fKey) return static_cast<uint8_t>(kScanCtrlF1 + (scan - kScanF1));
    switch (scan) {
      case kScanF11: return kScanCtrlF11;
      case kScanF12: return kScanCtrlF12;
      case kScanHome: return kScanCtrlHome;
      case kScanEnd: return kScanCtrlEnd;
      case kScanLeft: return kScanCtrlLeft;
      case kScanRight: return kScanCtrlRight;
      case kScanPgUp: return kScanCtrlPgUp;
      case kScanPgDn: return kScanCtrlPgDn;
      case kScanUp: return kScanCtrlUp;
      case kScanDown: return kScanCtrlDown;
      case kScanIns: return kScanCtrlIns;
      case kScanDel: return kScanCtrlDel;
      default: return scan;
    }
  }
  if (m.alt) {
    if (fKey) return static_cast<uint8_t>(kScanAltF1 + (scan - kScanF1));
    if (scan == kScanF11) return kScanAltF11;
    if (scan == kScanF12) return kScanAltF12;
    return scan;
  }
  if (m.shift) {
    if (fKey) return static_cast<uint8_t>(kScanShiftF1 + (scan - kScanF1));
    if (scan == kScanF11) return kScanShiftF11;
    if (scan == kScanF12) return kScanShiftF12;
  }
  return scan;
}

// Numbers of a CSI parameter string "1;5"; an empty field is -1.
std::vector<int> SplitParams(const std::string& text) {
  std::vector<int> params;
  int value = -1;
  for (char c : text) {
    if (c == ';') {
      params.push_back(value);
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 9999) value = 9999;
    } else {
      return {};  // not a plain parameter list
    }
  }
  params.push_back(value);
  return params;
}

int Param(const std::vector<int>& params, size_t i, int fallback) {
  return i < params.size() && params[i] >= 0 ? params[i] : fallback;
}

// CSI n ~ : the VT220 editing and function keys.
uint8_t TildeKeyScan(int n) {
  switch (n) {
    case 1: case 7: return kScanHome;
    case 2: return kScanIns;
    case 3: return kScanDel;
    case 4: case 8: return kScanEnd;
    case 5: return kScanPgUp;
    case 6: return kScanPgDn;
    case 11: return kScanF1;
    case 12: return kScanF1 + 1;
    case 13: return kScanF1 + 2;
    case 14: return kScanF1 + 3;
    case 15: return kScanF1 + 4;
    case 17: return kScanF1 + 5;
    case 18: return kScanF1 + 6;
    case 19: return kScanF1 + 7;
    case 20: return kScanF1 + 8;
    case 21: return kScanF10;
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return 0;
  }
}

// Final letters shared by CSI and SS3.
uint8_t LetterKeyScan(char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'E': return kScanCentre;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    default: return 0;
  }
}

// One mouse report: the xterm button code (with the modifier bits), the
// cell, press or release. Only a wheel notch and a left press are events.
void MouseReport(int button, int column, int row, bool press, std::vector<KeyEvent>& out) {
  constexpr int kModifierBits = 4 | 8 | 16;
  constexpr int kMotion = 32, kWheel = 64;
  button &= ~kModifierBits;
  if (!press || (button & kMotion) != 0) return;
  if ((button & ~3) == kWheel) {
    if ((button & 3) == 0) out.push_back(Extended(kScanWheelUp));
    if ((button & 3) == 1) out.push_back(Extended(kScanWheelDown));
    return;
  }
  if (button == 0 && column >= 1 && row >= 1) {
    KeyEvent click;
    click.click = true;
    click.column = column;
    click.row = row;
    out.push_back(click);
  }
}

}  // namespace

int EscapeDelayMs() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == 0) return 25;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != 0 || value < 0) return 25;
  return value > 10000 ? 10000 : static_cast<int>(value);
}

void KeyDecoder::Feed(const uint8_t* data, size_t count, std::vector<KeyEvent>& out) {
  for (size_t i = 0; i < count; ++i) Feed(data[i], out);
}

void KeyDecoder::EmitHeldRaw(std::vector<KeyEvent>& out) {
  for (char c : held_) out.push_back(Char(static_cast<uint8_t>(c)));
  held_.clear();
  utf8Need_ = 0;
}

// ESC [ < (SGR) or ESC [ M (X10) has begun a mouse report.
bool KeyDecoder::HoldingReport() const {
  return held_.size() >= 3 && held_[1] == '[' && (held_[2] == '<' || held_[2] == 'M');
}

void KeyDecoder::Flush(std::vector<KeyEvent>& out) {
  skipReport_ = false;
  if (HoldingReport()) {
    held_.clear();  // a report cut off: it never was a key
  } else if (utf8Need_ > 0) {
    out.push_back(Refused());  // a character cut off
    held_.clear();
    utf8Need_ = 0;
  } else if (held_ == "\x1b") {
    out.push_back(Char(kKeyEsc));
    held_.clear();
  } else if (held_ == "\x1bO") {
    // ESC O is the SS3 prefix, but alone it was Alt-O.
    out.push_back(Extended(AltLetterScan('O')));
    held_.clear();
  } else {
    EmitHeldRaw(out);
  }
}

void KeyDecoder::FeedFresh(uint8_t byte, std::vector<KeyEvent>& out) {
  const bool wasAfterCr = afterCr_;
  afterCr_ = false;
  if (byte == kKeyEsc) {
    held_.assign(1, static_cast<char>(kKeyEsc));
    return;
  }
  if (byte == '\r') {
    out.push_back(Char(kKeyEnter));
    afterCr_ = true;
    return;
  }
  if (byte == '\n' || byte == 0) {
    if (wasAfterCr) return;
    out.push_back(Char(byte));
    return;
  }
  if (byte == kKeyRubout) {
    out.push_back(Char(kKeyBackspace));
    return;
  }
  if (utf8_ && byte >= 0xC2 && byte <= 0xF4) {
    held_.assign(1, static_cast<char>(byte));
    utf8Need_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
    return;
  }
  // Without UTF-8 a byte of the upper half is a CP437 letter as it stands
  // (a BBS caller's terminal sends ü as 81h); in UTF-8 it is no character.
  out.push_back(utf8_ && byte >= 0x80 ? Refused() : Char(byte));
}

void KeyDecoder::Feed(uint8_t byte, std::vector<KeyEvent>& out) {
  if (skipReport_) {
    // Parameter bytes belong to the overlong report; its final byte ends it.
    if (byte >= 0x20 && byte <= 0x3F) return;
    skipReport_ = false;
    if (byte >= 0x40 && byte <= 0x7E) return;
  }
  if (held_.empty()) {
    FeedFresh(byte, out);
    return;
  }
  afterCr_ = false;

  if (utf8Need_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      out.push_back(Refused());  // a character cut off
      held_.clear();
      utf8Need_ = 0;
      FeedFresh(byte, out);
      return;
    }
    held_.push_back(static_cast<char>(byte));
    if (--utf8Need_ > 0) return;
    const auto lead = static_cast<uint8_t>(held_[0]);
    char32_t cp = held_.size() == 2 ? (lead & 0x1F) : held_.size() == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (size_t i = 1; i < held_.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(held_[i]) & 0x3F);
    held_.clear();
    const uint8_t c = UnicodeToCp437(cp);
    out.push_back(c != 0 ? Char(c) : Refused());
    return;
  }

  if (held_.size() == 1) {  // ESC seen
    if (byte == '[' || byte == 'O') {
      held_.push_back(static_cast<char>(byte));
    } else if (const uint8_t scan = AltLetterScan(byte); scan != 0) {
      held_.clear();
      out.push_back(Extended(scan));
    } else if (byte == kKeyEsc) {
      out.push_back(Char(kKeyEsc));  // the first ESC stood alone
    } else {
      EmitHeldRaw(out);
      FeedFresh(byte, out);
    }
    return;
  }

  const bool csi = held_[1] == '[';
  if (csi && held_.size() >= 3 && held_[2] == 'M') {  // X10 report: any three bytes follow
    held_.push_back(static_cast<char>(byte));
    if (held_.size() == 6) FinishX10(out);
    return;
  }
  if (csi && held_.size() == 2 && byte == 'M') {
    held_.push_back('M');
    return;
  }
  if (csi && held_.size() == 2 && byte == '[') {  // Linux console: ESC [ [ A..E
    held_.push_back('[');
    return;
  }
  if (csi && held_.size() == 3 && held_[2] == '[') {
    if (byte >= 'A' && byte <= 'E') {
      held_.clear();
      out.push_back(Extended(static_cast<uint8_t>(kScanF1 + (byte - 'A'))));
    } else {
      EmitHeldRaw(out);
      FeedFresh(byte, out);
    }
    return;
  }

  const bool parameter = byte >= 0x30 && byte <= 0x3F;
  const bool intermediate = byte >= 0x20 && byte <= 0x2F;
  // rxvt ends shifted keys with '$', which is otherwise an intermediate byte.
  const bool rxvtShift = csi && byte == '$' && held_.size() > 2 && held_.back() >= '0' && held_.back() <= '9';
  const bool final = (byte >= 0x40 && byte <= 0x7E) || rxvtShift;
  if (HoldingReport() && (parameter || intermediate) && held_.size() + 1 > kMaxSequence) {
    held_.clear();
    skipReport_ = true;
    return;
  }
  if (HoldingReport() && !parameter && !intermediate && !final) {
    held_.clear();  // a broken report; the byte after it is input of its own
    FeedFresh(byte, out);
    return;
  }
  if (held_.size() + 1 > kMaxSequence || (!parameter && !intermediate && !final) || (!csi && intermediate)) {
    EmitHeldRaw(out);
    FeedFresh(byte, out);
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (!final) return;
  if (csi) {
    FinishCsi(out);
  } else {
    FinishSs3(out);
  }
}

void KeyDecoder::FinishCsi(std::vector<KeyEvent>& out) {
  const char final = held_.back();
  std::string body = held_.substr(2, held_.size() - 3);

  // SGR mouse report: CSI < button ; x ; y M (press) or m (release).
  if (!body.empty() && body[0] == '<') {
    held_.clear();
    const std::vector<int> params = SplitParams(body.substr(1));
    if ((final == 'M' || final == 'm') && params.size() == 3 && params[0] >= 0) {
      MouseReport(params[0], params[1], params[2], final == 'M', out);
    }
    return;
  }

  const std::vector<int> params = SplitParams(body);
  if (params.empty()) {
    EmitHeldRaw(out);
    return;
  }
  uint8_t scan = 0;
  Modifiers mods;
  if (final == '~' || final == '^' || final == '$' || final == '@') {
    scan = TildeKeyScan(Param(params, 0, 0));
    if (final == '~') mods = ModifiersFrom(Param(params, 1, 1));
    if (final == '^' || final == '@') mods.ctrl = true;  // rxvt
    if (final == '$' || final == '@') mods.shift = true;
    if (params.size() > (final == '~' ? 2u : 1u)) scan = 0;
  } else if (final == 'Z' && params.size() == 1 && params[0] < 0) {
    scan = kScanShiftTab;
  } else if (final >= 'a' && final <= 'd' && params.size() == 1 && params[0] < 0) {
    scan = LetterKeyScan(static_cast<char>(final - 'a' + 'A'));  // rxvt shifted arrows
  } else if (params.size() <= 2) {
    scan = LetterKeyScan(final);
    // CSI A, CSI 1;5A; a first parameter other than 1 is not a key.
    if (Param(params, 0, 1) != 1) scan = 0;
    mods = ModifiersFrom(Param(params, 1, 1));
  }
  if (scan == 0) {
    EmitHeldRaw(out);
    return;
  }
  held_.clear();
  out.push_back(Extended(ApplyModifiers(scan, mods)));
}

// X10 report: CSI M, then button, column and row, each as 32 + its value.
void KeyDecoder::FinishX10(std::vector<KeyEvent>& out) {
  const int button = static_cast<uint8_t>(held_[3]) - 32;
  const int column = static_cast<uint8_t>(held_[4]) - 32;
  const int row = static_cast<uint8_t>(held_[5]) - 32;
  held_.clear();
  // Button code 3 is a release in this encoding.
  if (button >= 0 && (button & 3) != 3) MouseReport(button, column, row, true, out);
}

void KeyDecoder::FinishSs3(std::vector<KeyEvent>& out) {
  const char final = held_.back();
  const std::string body = held_.substr(2, held_.size() - 3);
  const std::vector<int> params = SplitParams(body);
  if (params.empty() || params.size() > 2) {
    EmitHeldRaw(out);
    return;
  }
  // ESC O 5 P (some terminals) or ESC O 1;5P: the modifier is the last number.
  const Modifiers mods = ModifiersFrom(Param(params, params.size() - 1, 1));
  uint8_t scan = LetterKeyScan(final);
  if (scan == 0) {
    switch (final) {  // rxvt: Ctrl+arrows
      case 'a': scan = kScanCtrlUp; break;
      case 'b': scan = kScanCtrlDown; break;
      case 'c': scan = kScanCtrlRight; break;
      case 'd': scan = kScanCtrlLeft; break;
      default: break;
    }
  }
  if (scan != 0) {
    held_.clear();
    out.push_back(Extended(ApplyModifiers(scan, mods)));
    return;
  }
  // The keypad in application mode sends its keys as SS3 letters.
  char c = 0;
  if (final >= 'p' && final <= 'y') c = static_cast<char>('0' + (final - 'p'));
  switch (final) {
    case 'M': c = '\r'; break;
    case 'j': c = '*'; break;
    case 'k': c = '+'; break;
    case 'l': c = ','; break;
    case 'm': c = '-'; break;
    case 'n': c = '.'; break;
    case 'o': c = '/'; break;
    case 'X': c = '='; break;
    default: break;
  }
  if (c != 0 && body.empty()) {
    held_.clear();
    out.push_back(Char(static_cast<uint8_t>(c)));
    return;
  }
  EmitHeldRaw(out);
}
