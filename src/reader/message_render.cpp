#include "reader/message_render.h"

#include <algorithm>

#include "screen/screen_writer.h"

namespace {

constexpr int kWhite = 15;
constexpr int kCyan = 3;

class Renderer {
 public:
  Renderer(Cell* cells, int rows) : cells_(cells), limit_(std::min(rows, kMaxTextRows)) {}

  void Flush() {
    const uint8_t attr = MakeAttribute(colour_, 0);
    for (int i = 0; i < wordLength_; ++i) {
      // A run that reaches past column 80 goes on in the next row, and the
      // row count follows it, so the next line cannot overwrite it.
      if (column_ > kScreenColumns) {
        ++row_;
        column_ = 1;
      }
      if (row_ <= limit_) cells_[(row_ - 1) * kScreenColumns + (column_ - 1)] = Cell{word_[i], attr};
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

int RenderMessageText(const uint8_t* text, size_t size, Cell* cells, int rows) {
  if (cells == nullptr || rows < 1) return 0;
  Renderer r(cells, rows);
  size_t i = 0;
  while (i < size && !r.Full()) {
    const uint8_t b = text[i++];
    if (b == 0) break;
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
  return std::min(used, std::min(rows, kMaxTextRows));
}
