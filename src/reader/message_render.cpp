#include "reader/message_render.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/charset.h"
#include "screen/screen_writer.h"

namespace {

constexpr int kWhite = 15;
constexpr int kCyan = 3;
constexpr char kSeenBy[] = "SEEN-BY:";
constexpr size_t kSeenByLength = sizeof kSeenBy - 1;

class Renderer {
 public:
  // Without cells the renderer only counts rows, however many.
  Renderer(Cell* cells, int rows) : cells_(cells), limit_(cells == nullptr ? INT32_MAX : rows) {}

  void Flush() {
    const uint8_t attr = MakeAttribute(colour_, 0);
    for (int i = 0; i < wordLength_; ++i) {
      // A run that reaches past column 80 goes on in the next row, and the
      // row count follows it, so the next line cannot overwrite it.
      if (column_ > kScreenColumns) {
        ++row_;
        column_ = 1;
      }
      if (cells_ != nullptr && row_ <= limit_) {
        cells_[(row_ - 1) * kScreenColumns + (column_ - 1)] = Cell{word_[i], attr, wordWide_[i]};
      }
      ++column_;
    }
    wordLength_ = 0;
  }

  void Append(uint8_t ch, uint16_t wide = 0) {
    wordWide_[wordLength_] = wide;
    word_[wordLength_++] = ch;
    // The word buffer holds 79 characters; a longer run without a blank is
    // written out in pieces rather than lost.
    if (wordLength_ == kWordBufferSize) Flush();
  }

  void LineEnd() {
    Flush();
    ++row_;
    column_ = 1;
    colour_ = kWhite;
  }

  void Quote() { colour_ = kCyan; }
  void Plain() { colour_ = kWhite; }
  void Dim() { colour_ = kControlLineColour; }
  bool Full() const { return row_ > limit_; }
  int Row() const { return row_; }
  int Column() const { return column_; }

 private:
  Cell* cells_;
  int limit_;
  int row_ = 1;
  int column_ = 1;
  int colour_ = kWhite;
  uint8_t word_[kWordBufferSize] = {};
  uint16_t wordWide_[kWordBufferSize] = {};
  int wordLength_ = 0;
};

}  // namespace

namespace {

// The text as stored: CP437 bytes, where 8Dh is the soft line end.
struct Cp437Text {
  const uint8_t* bytes;
  uint32_t operator[](size_t i) const { return bytes[i]; }
  static bool LineEnd(uint32_t u) { return u == 0x0D || u == 0x8D; }
  static void Put(Renderer& r, uint32_t u) { r.Append(static_cast<uint8_t>(u)); }
};

// A text in another character set, converted to code points: only CR ends
// a line (8Dh is a letter there), and each letter is the CP437 character
// or a letter beyond CP437.
struct UnicodeText {
  const char32_t* letters;
  uint32_t operator[](size_t i) const { return letters[i]; }
  static bool LineEnd(uint32_t u) { return u == 0x0D; }
  static void Put(Renderer& r, uint32_t u) {
    uint8_t ch = 0;
    uint16_t wide = 0;
    LetterToCell(u, ch, wide);
    r.Append(ch, wide);
  }
};

template <typename Text>
bool StartsSeenBy(const Text& text, size_t size, size_t i) {
  if (size - i < kSeenByLength) return false;
  for (size_t k = 0; k < kSeenByLength; ++k)
    if (text[i + k] != static_cast<uint8_t>(kSeenBy[k])) return false;
  return true;
}

// A control line shown: dimmed, words as usual, up to its CR (or the end).
template <typename Text>
void ShowControlLine(const Text& text, size_t size, size_t& i, Renderer& r) {
  r.Flush();
  if (r.Column() != 1) r.LineEnd();
  r.Dim();
  while (i < size && !Text::LineEnd(text[i]) && text[i] != 0 && !r.Full()) {
    const uint32_t b = text[i++];
    Text::Put(r, b == 0x01 ? '@' : b);
    if (b == ' ') r.Flush();
  }
  if (i < size && Text::LineEnd(text[i])) {
    ++i;
    r.LineEnd();
  }
}

template <typename Text>
int RenderText(const Text& text, size_t size, Cell* cells, int rows, RenderOptions options) {
  Renderer r(cells, rows);
  size_t i = 0;
  bool lineStart = true;
  while (i < size && !r.Full()) {
    if (options.controlLines && (text[i] == 0x01 || (lineStart && StartsSeenBy(text, size, i)))) {
      ShowControlLine(text, size, i, r);
      continue;
    }
    const uint32_t b = text[i++];
    if (b == 0) break;
    lineStart = Text::LineEnd(b);
    if (lineStart) {
      r.LineEnd();
      continue;
    }
    switch (b) {
      case '>':
        r.Quote();
        r.Append('>');
        break;
      case ' ':
        r.Append(' ');
        r.Flush();
        break;
      case 0x01:
        // A control line: nothing up to and including its CR is shown. A
        // zero byte inside it still ends the text.
        while (i < size && text[i] != 0x0D && text[i] != 0) ++i;
        if (i < size && text[i] == 0x0D) ++i;
        r.Plain();
        lineStart = true;
        break;
      default:
        Text::Put(r, b);
        break;
    }
  }
  // The last word of a text that does not end in a line end is shown too.
  r.Flush();
  int used = r.Row();
  if (r.Column() == 1 && used > 1) --used;
  return cells == nullptr ? used : std::min(used, rows);
}

// A message that names another character set is shown in its own letters;
// any other (and one whose set iconv does not know) as CP437.
int Render(const uint8_t* text, size_t size, Cell* cells, int rows, RenderOptions options) {
  std::u32string letters;
  if (MessageLetters(text, size, letters)) {
    const int used = RenderText(UnicodeText{letters.data()}, letters.size(), cells, rows, options);
    std::fill(letters.begin(), letters.end(), U'\0');  // message text is wiped before it is let go
    return used;
  }
  return RenderText(Cp437Text{text}, size, cells, rows, options);
}

}  // namespace

int RenderMessageText(const uint8_t* text, size_t size, Cell* cells, int rows, RenderOptions options) {
  if (cells == nullptr || rows < 1) return 0;
  return Render(text, size, cells, rows, options);
}

int RenderedRows(const uint8_t* text, size_t size, RenderOptions options) {
  return Render(text, size, nullptr, 0, options);
}
