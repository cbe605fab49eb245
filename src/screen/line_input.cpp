// The one-line input field.
#include "screen/line_input.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/tones.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/line_edit.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"

// Until InitInputLine runs, terminatingKeys is empty; Enter then still ends InputLine through its
// own case in the switch.
InputLineSettings g_inputLine;

namespace {

constexpr uint8_t kMaskChar = 0x0F;

bool IsPunctuation(KeyCode k) {
  return (k >= '!' && k <= '*') || k == ',' || k == '/' || (k >= ':' && k <= '@') || (k >= '[' && k <= '`') ||
         (k >= '{' && k <= '~');
}

// N and Y are left out because they have a case of their own in InputLine; small n and y count as
// plain letters here.
bool IsPlainLetterOrSpace(KeyCode k) {
  if (k == ' ') return true;
  if (k >= 'a' && k <= 'z') return true;
  return k >= 'A' && k <= 'Z' && k != 'N' && k != 'Y';
}

}  // namespace

void InitInputLine() {
  g_inputLine = InputLineSettings{};
  g_inputLine.terminatingKeys.reset();
  g_inputLine.terminatingKeys.set(kKeyEnter);
}

void InputBeep() {
  if (g_inputLine.beep) Tone(500, 50);
}

// The result is exactly length cells: with length 8, "abc" gives three characters, or three mask
// characters, and five fills. A negative length counts as 0.
std::string FieldDisplayText(const std::string& text, int length, bool masked) {
  // The text is cut to the field so that a value longer than its field never
  // spills over the cells beside it.
  const size_t n = std::min(text.size(), static_cast<size_t>(std::max(length, 0)));
  std::string shown = masked ? std::string(n, static_cast<char>(kMaskChar)) : text.substr(0, n);
  shown.append(static_cast<size_t>(std::max(length, 0)) - n, static_cast<char>(g_inputLine.fill));
  return shown;
}

// Edits a copy cut to length, so ESC leaves value untouched, while an accepting key stores the
// copy and drops whatever of value lay beyond the field.
void InputLine(int x, int y, int length, int fg, int bg, FieldMode mode, std::string& value) {
  length = std::clamp(length, 1, kScreenColumns);
  std::string text = value.substr(0, static_cast<size_t>(length));
  LineEdit e{text, length, 0, g_inputLine.insertAtStart};
  if (x < 1 || x > kScreenColumns) x = 1;
  if (y < 1 || y > ScreenRows) y = 1;
  if (x + length - 1 > kScreenColumns) x = kScreenColumns + 1 - length;
  if (!g_inputLine.cursorAtStart) e.cursor = e.LastPlace();
  bool masked = false;
  // Masking changes only the display; from here on the mode is plain text, so the tests below
  // treat both alike.
  if (mode == kFieldMaskedText) {
    mode = kFieldText;
    masked = true;
  }

  int savedX = 0, savedY = 0, savedTop = 0, savedBottom = 0;
  GetCursor(savedX, savedY, savedTop, savedBottom);
  auto setShape = [&] { e.insert ? InsertCursor() : OverwriteCursor(); };
  setShape();
  const uint8_t attr = MakeAttribute(fg, bg);
  auto redraw = [&] {
    PutAttrText(x, y, attr, FieldDisplayText(e.text, length, masked));
    PutCursor(x + e.cursor, y);
  };
  redraw();

  bool first = true;
  KeyCode key = 0;
  for (;;) {
    key = ReadKey();
    if (mode == kFieldUpperText || mode == kFieldYesNo) key = UpperCaseAscii(key);
    // A letter of CP437's upper half shares its number with an extended key:
    // it is told apart before any key is looked up.
    const bool upperLetter = IsTypedUpperLetter(key);
    // Keys in the set end the input before the switch sees them, even editing keys; ESC does so
    // whatever escEnds says.
    if (!upperLetter && g_inputLine.terminatingKeys.test(key)) {
      if (key != kKeyEsc) value = e.text;
      break;
    }
    bool ended = false;
    // An accepted character: the first key may clear the old text first.
    auto accept = [&](KeyCode ch) {
      // An earlier key, even Home or a refused one, has already turned first off, and the old text
      // then stays.
      if (first && g_inputLine.clearOnFirstKey) {
        e.text.clear();
        e.cursor = 0;
      }
      e.Put(static_cast<char>(ch));
    };
    const bool textModes = mode == kFieldText || mode == kFieldUpperText;
    const bool signModes = mode == kFieldInteger || mode == kFieldLongInteger || mode == kFieldDecimal;
    // In CP437 á is 160, also the number of kKeyAltD; without the continue below, the switch would
    // take such a letter for the key and empty the text.
    if (upperLetter) {
      // The text modes take every letter the message base can hold.
      if (textModes)
        accept(key);
      else
        InputBeep();
      first = false;
      redraw();
      continue;
    }
    switch (key) {
      case kKeyRowRight:
        e.Apply(kKeyRight);
        break;
      case kKeyRowLeft:
        e.Apply(kKeyLeft);
        break;
      case kKeyRight:
      case kKeyLeft:
      case kKeyHome:
      case kKeyEnd:
      case kKeyDel:
      case kKeyBackspace:
        e.Apply(key);
        break;
      case kKeyIns:
        if (mode != kFieldYesNo) {
          e.Apply(key);
          setShape();
        }
        break;
      case kKeyAltD:
        e.text.clear();
        e.cursor = 0;
        break;
      case kKeyEsc:
        if (g_inputLine.escEnds)
          ended = true;
        else
          InputBeep();
        break;
      case kKeyEnter:
        value = e.text;
        ended = true;
        break;
      // Swallowed here so that the wheel does not reach the default case and beep.
      case kKeyWheelUp:
      case kKeyWheelDown:
        break;
      case '+':
      case '-':
        if (textModes || (signModes && e.cursor == 0))
          accept(key);
        else
          InputBeep();
        break;
      case '.':
        if (textModes || (mode == kFieldDecimal && e.text.find('.') == std::string::npos))
          accept(key);
        else
          InputBeep();
        break;
      case 'N':
      case 'Y':
        // The range relies on the enum's order: modes 1 to 4 take these letters. In a Y/N field of
        // length 1 with insert off, the cursor stays on place 0, so Y replaces an old N.
        if (mode >= kFieldText && mode <= kFieldLetters) {
          e.Put(static_cast<char>(key));
          if (mode == kFieldYesNo) {
            value = e.text;
            ended = true;
          }
        } else {
          InputBeep();
        }
        break;
      default:
        if (key >= '0' && key <= '9') {
          if (textModes || signModes || mode == kFieldDigits)
            accept(key);
          else
            InputBeep();
        } else if (IsPunctuation(key)) {
          if (textModes)
            accept(key);
          else
            InputBeep();
        } else if (IsPlainLetterOrSpace(key)) {
          if (textModes || mode == kFieldLetters)
            accept(key);
          else
            InputBeep();
        } else {
          InputBeep();
        }
        break;
    }
    if (ended) break;
    first = false;
    redraw();
  }

  // value alone cannot tell ESC from Enter on an unchanged text; this key can. A y typed in a Y/N
  // field is reported as Y.
  g_inputLine.lastEndingKey = key;
  // Masked text became kFieldText above, so its number 11 does not pass for a number mode here.
  // With length 8, 123 lands in the cells x + 5 to x + 7.
  if (g_inputLine.rightJustifyNumbers && mode > kFieldLetters) {
    PutAttrText(x, y, attr, RepeatChar(length, g_inputLine.fill));
    const std::string shown = value.substr(0, static_cast<size_t>(length));
    PutAttrText(x + length - static_cast<int>(shown.size()), y, attr, shown);
  } else {
    PutAttrText(x, y, attr, FieldDisplayText(value, length, masked));
  }
  PutCursor(savedX, savedY);
  SetCursorShape(savedTop, savedBottom);
}

void LayoutPrompt(int& x, int& y, int frameStyle, std::string prompt, int fieldLength, int& fieldX) {
  if (prompt.size() > 80) prompt.resize(80);
  const bool framed = frameStyle > 0;
  const int checkRow = framed ? y - 1 : y;
  if (checkRow < 1 || checkRow > ScreenRows) y = 2;
  if (x < 1) x = 2;

  enum { kLeft, kTop, kBottom } place = kLeft;
  // A '^' or '_' is a place mark only with a frame and text after it; otherwise it is printed as
  // part of the prompt.
  if (framed && prompt.size() >= 2) {
    if (prompt[0] == '^') {
      place = kTop;
      prompt.erase(0, 1);
    } else if (prompt[0] == '_') {
      place = kBottom;
      prompt.erase(0, 1);
    }
  }
  const int len = static_cast<int>(prompt.size());
  // The distance between the frame's side edges. Framed at x = 5, prompt 10, field 20: with the
  // prompt at the left, width is 31, the field fills 16 to 35 and the edge is 36; otherwise width
  // is 21, the field fills 6 to 25 and the edge is 26.
  const int width = place == kLeft ? len + fieldLength + 1 : std::max(len, fieldLength) + 1;
  if (x + width - 1 > kScreenColumns) x = kScreenColumns + 1 - width;
  // The frame's right edge stands at x + width: keep it on the screen too.
  if (framed && x + width > kScreenColumns) x = kScreenColumns - width;
  if (x < 1) x = 1;

  if (framed) DrawFilledFrame(x, y - 1, x + width, y + 1, g_inputLine.frameFg, g_inputLine.frameBg, frameStyle);
  if (!prompt.empty()) {
    const uint8_t attr = MakeAttribute(g_inputLine.promptFg, g_inputLine.promptBg);
    switch (place) {
      case kLeft:
        PutAttrText(framed ? x + 1 : x, y, attr, prompt);
        break;
      case kTop:
        PutAttrText(x + 1, y - 1, attr, prompt);
        break;
      case kBottom:
        PutAttrText(x + width - len, y + 1, attr, prompt);
        break;
    }
  }
  if (place == kLeft)
    fieldX = framed ? x + len + 1 : x + len;
  else
    fieldX = x + 1;
}

// value is cut and upper-cased before the input starts, so even ESC leaves it in that form. x and
// y are copies, which LayoutPrompt may move to fit the screen.
void PromptAndInput(int x, int y, int length, const std::string& prompt, int frameStyle, std::string& value) {
  if (value.size() > 80) value.resize(80);
  value = UpperCaseAscii(value);
  int fieldX = x;
  LayoutPrompt(x, y, frameStyle, prompt, length, fieldX);
  InputLine(fieldX, y, length, g_inputLine.inputFg, g_inputLine.inputBg, kFieldUpperText, value);
}
