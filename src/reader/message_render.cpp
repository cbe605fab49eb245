#include "reader/message_render.h"

#include <algorithm>
#include <cstdint>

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
      if (cells_ != nullptr && row_ <= limit_) cells_[(row_ - 1) * kScreenColumns + (column_ - 1)] = Cell{word_[i], attr};
      ++column_;
    }
    wordLength_ = 0;
  }

  void Append(uint8_t ch) {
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
  int wordLength_ = 0;
};

}  // namespace

namespace {

bool StartsSeenBy(const uint8_t* text, size_t size, size_t i) {
  if (size - i < kSeenByLength) return false;
  for (size_t k = 0; k < kSeenByLength; ++k)
    if (text[i + k] != static_cast<uint8_t>(kSeenBy[k])) return false;
  return true;
}

// A control line shown: dimmed, words as usual, up to its CR (or the end).
void ShowControlLine(const uint8_t* text, size_t size, size_t& i, Renderer& r) {
  r.Flush();
  if (r.Column() != 1) r.LineEnd();
  r.Dim();
  while (i < size && text[i] != 0x0D && text[i] != 0x8D && text[i] != 0 && !r.Full()) {
    const uint8_t b = text[i++];
    r.Append(b == 0x01 ? '@' : b);
    if (b == ' ') r.Flush();
  }
  if (i < size && (text[i] == 0x0D || text[i] == 0x8D)) {
    ++i;
    r.LineEnd();
  }
}

int Render(const uint8_t* text, size_t size, Cell* cells, int rows, RenderOptions options) {
  Renderer r(cells, rows);
  size_t i = 0;
  bool lineStart = true;
  while (i < size && !r.Full()) {
    if (options.controlLines && (text[i] == 0x01 || (lineStart && StartsSeenBy(text, size, i)))) {
      ShowControlLine(text, size, i, r);
      continue;
    }
    const uint8_t b = text[i++];
    if (b == 0) break;
    lineStart = b == 0x0D || b == 0x8D;
    switch (b) {
      case '>':
        r.Quote();
        r.Append(b);
        break;
      case 0x0D:
      case 0x8D:
        r.LineEnd();
        break;
      case ' ':
        r.Append(b);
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
        r.Append(b);
        break;
    }
  }
  // The last word of a text that does not end in a line end is shown too.
  r.Flush();
  int used = r.Row();
  if (r.Column() == 1 && used > 1) --used;
  return cells == nullptr ? used : std::min(used, rows);
}

}  // namespace

int RenderMessageText(const uint8_t* text, size_t size, Cell* cells, int rows, RenderOptions options) {
  if (cells == nullptr || rows < 1) return 0;
  return Render(text, size, cells, rows, options);
}

int RenderedRows(const uint8_t* text, size_t size, RenderOptions options) {
  return Render(text, size, nullptr, 0, options);
}
