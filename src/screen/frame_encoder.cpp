#include "screen/frame_encoder.h"

#include <algorithm>
#include <map>

#include "platform/charset.h"
#include "platform/cp437.h"

namespace {

using Pen = FrameEncoder::Pen;

// A control sequence with one count; 1 is the default and goes unsaid.
std::string Csi(int n, char final) {
  std::string s = "\x1b[";
  if (n != 1) s += std::to_string(n);
  return s + final;
}

std::string CursorTo(int x, int y) {
  std::string s = "\x1b[";
  if (y != 1) s += std::to_string(y);
  if (x != 1) s += ";" + std::to_string(x);
  return s + "H";
}

void KeepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

// From column `from` (-1 unknown) to column x on the same row.
std::string Across(int from, int x, bool basic) {
  if (from == x) return "";
  if (x == 1) return "\r";
  std::string best = "\r" + Csi(x - 1, 'C');
  if (!basic) KeepShorter(best, Csi(x, 'G'));
  if (from > 0 && x > from) KeepShorter(best, Csi(x - from, 'C'));
  if (from > 0 && x < from) {
    KeepShorter(best, Csi(from - x, 'D'));
    KeepShorter(best, std::string(static_cast<size_t>(from - x), '\b'));
  }
  return best;
}

// The shortest way from (fromX, fromY) to (x, y); either start may be -1
// (unknown). Never a line feed on the last row, where it would scroll.
std::string Motion(int fromX, int fromY, int x, int y, const FrameOptions& options) {
  const bool bareLineFeed = options.bareLineFeed;
  const bool basic = options.basicAnsi;
  std::string best = CursorTo(x, y);
  if (fromY < 1) return best;
  auto consider = [&](const std::string& vertical, int column) {
    if (vertical.size() < best.size()) KeepShorter(best, vertical + Across(column, x, basic));
  };
  const int dy = y - fromY;
  if (dy == 0) consider("", fromX);
  if (dy > 0) {
    consider(Csi(dy, 'B'), fromX);
    if (bareLineFeed) consider(std::string(static_cast<size_t>(dy), '\n'), fromX);
    consider("\r" + std::string(static_cast<size_t>(dy), '\n'), 1);
  }
  if (dy < 0) consider(dy == -1 && !basic ? std::string("\x1bM") : Csi(-dy, 'A'), fromX);
  if (!basic) consider(Csi(y, 'd'), fromX);
  return best;
}

int FgCode(int fg) { return fg == 16 ? 39 : fg < 8 ? 30 + fg : 90 + (fg - 8); }
int BgCode(int bg) { return bg == 8 ? 49 : 40 + bg; }

void AddParam(std::string& params, int v) {
  params += ';';
  params += std::to_string(v);
}

// From any state: reset (an empty first parameter, or 0 where the terminal
// may not know the empty form), then what differs from the terminal's
// defaults.
std::string ResetSgr(const Pen& to, bool basic = false) {
  std::string params = basic ? "0" : "";
  if (to.fg != 16) AddParam(params, FgCode(to.fg));
  if (to.bg != 8) AddParam(params, BgCode(to.bg));
  if (to.bold) AddParam(params, 1);
  if (to.underline) AddParam(params, 4);
  if (to.blink) AddParam(params, 5);
  if (to.reverse) AddParam(params, 7);
  return "\x1b[" + params + "m";
}

// From a known state: only what changes, each rendition turned off by its
// own code.
std::string ChangeSgr(const Pen& from, const Pen& to) {
  std::string params;
  if (from.fg != to.fg) AddParam(params, FgCode(to.fg));
  if (from.bg != to.bg) AddParam(params, BgCode(to.bg));
  if (from.bold != to.bold) AddParam(params, to.bold ? 1 : 22);
  if (from.underline != to.underline) AddParam(params, to.underline ? 4 : 24);
  if (from.blink != to.blink) AddParam(params, to.blink ? 5 : 25);
  if (from.reverse != to.reverse) AddParam(params, to.reverse ? 7 : 27);
  if (params.empty()) return "";
  return "\x1b[" + params.substr(1) + "m";
}

Pen PenFor(uint8_t attr, bool colour) {
  Pen pen;
  pen.blink = (attr & 0x80) != 0;
  if (colour) {
    pen.fg = static_cast<uint8_t>(DosToAnsiColour(attr & 0x0F));
    pen.bg = static_cast<uint8_t>(DosToAnsiColour((attr >> 4) & 0x07));
  } else {
    // The monochrome adapter: 70h is reverse video, foreground 1 underlined,
    // bit 3 bright, bit 7 blink. Other backgrounds also read as reverse, so
    // a colour scheme shown without colour keeps its highlighted bars.
    const int fg = attr & 0x07;
    const int bg = (attr >> 4) & 0x07;
    pen.reverse = bg == 7 || (bg != 0 && fg == 0);
    pen.underline = !pen.reverse && fg == 1;
    pen.bold = (attr & 0x08) != 0;
  }
  return pen;
}

// Of a space only the background shows, and underline and blink; under
// reverse video the foreground is the background.
bool BlanksAlike(const Pen& a, const Pen& b) {
  return a.bg == b.bg && a.underline == b.underline && a.blink == b.blink && a.reverse == b.reverse &&
         (!a.reverse || (a.fg == b.fg && a.bold == b.bold));
}

}  // namespace

int DosToAnsiColour(int colour) { return (colour & 0x0A) | ((colour & 1) << 2) | ((colour & 4) >> 2); }

std::string SgrForAttribute(uint8_t attr, bool colour) { return ResetSgr(PenFor(attr, colour)); }

FrameEncoder::FrameEncoder(FrameOptions options) : options_(options) {
  std::map<std::string, uint8_t> firstWith;
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<uint8_t>(b);
    std::string glyph;
    if (options_.cp437) {
      glyph.assign(1, static_cast<char>(Cp437DoorByte(ch)));
    } else if (options_.utf8) {
      AppendUtf8(glyph, Cp437ToUnicode(ch));
    } else {
      glyph = Cp437ToTerminal(std::string(1, static_cast<char>(ch)), false);
    }
    // Whatever the glyph tables say, no control byte may reach the
    // terminal: a message's text is shown, never executed.
    for (char& c : glyph) {
      const auto u = static_cast<uint8_t>(c);
      if (u < 0x20 || u == 0x7F) c = '?';
    }
    if (glyph.empty()) glyph = " ";
    glyph_[b] = glyph;
    blank_[b] = glyph == " ";
    sameGlyph_[b] = firstWith.emplace(glyph, ch).first->second;
    penOf_[b] = PenFor(ch, options_.colour);
  }
}

void FrameEncoder::Invalidate() {
  full_ = true;
  penKnown_ = false;
  curX_ = curY_ = -1;
  cursorVisible_ = -1;
  cursorShape_ = -1;
}

namespace {

// A look: the glyph's number above the pen's 13 bits. Glyph numbers are a
// CP437 character's first look-alike (0-255) or 256 + a letter beyond CP437,
// so no look reaches the top bits of the unknown look.
constexpr int kGlyphShift = 13;

uint32_t Look(uint32_t glyph, const Pen& pen) {
  return glyph << kGlyphShift | static_cast<uint32_t>(pen.fg) | static_cast<uint32_t>(pen.bg) << 5 |
         static_cast<uint32_t>(pen.bold) << 9 | static_cast<uint32_t>(pen.underline) << 10 |
         static_cast<uint32_t>(pen.blink) << 11 | static_cast<uint32_t>(pen.reverse) << 12;
}

}  // namespace

// A cell's look as one number: the glyph, and of the pen what shows with it.
// Two cells look alike when their numbers are equal.
FrameEncoder::Shown FrameEncoder::ShownAs(uint8_t ch, Pen pen) const {
  if (blank_[ch] && !pen.reverse) {
    pen.fg = 0;  // of a space only the background shows, and underline and blink
    pen.bold = false;
  }
  return Shown{Look(sameGlyph_[ch], pen)};
}

// A letter beyond CP437 is its own glyph where the terminal reads UTF-8, and
// the stand-in elsewhere.
FrameEncoder::Shown FrameEncoder::ShownAs(const Cell& cell, Pen pen) const {
  if (cell.wide == 0) return ShownAs(cell.ch, pen);
  if (!ShowsLetters()) return ShownAs(kStandIn, pen);
  return Shown{Look(256u + cell.wide, pen)};
}

void FrameEncoder::AppendGlyph(std::string& out, const Cell& cell) const {
  if (cell.wide == 0) {
    out += glyph_[cell.ch];
  } else if (!ShowsLetters()) {
    out += glyph_[kStandIn];
  } else {
    AppendUtf8(out, cell.wide);
  }
}

int FrameEncoder::RowDifference(const Shown* shown, const uint32_t* want) {
  int n = 0;
  for (int x = 0; x < kScreenColumns; ++x) n += shown[x].look == want[x] ? 0 : 1;
  return n;
}

void FrameEncoder::SetPen(std::string& out, const Pen& pen) {
  if (penKnown_ && pen == pen_) return;
  std::string sgr = ResetSgr(pen, options_.basicAnsi);
  if (penKnown_ && !options_.basicAnsi) KeepShorter(sgr, ChangeSgr(pen_, pen));
  out += sgr;
  pen_ = pen;
  penKnown_ = true;
}

// Moves the terminal cursor to (x, y) the cheapest way: not at all, by
// rewriting a few cells that already look right in the current pen, or by
// the shortest motion.
void FrameEncoder::MoveTo(std::string& out, const Cell* cells, int x, int y) {
  if (curX_ == x && curY_ == y) return;
  const std::string motion = Motion(curX_, curY_, x, y, options_);
  if (curY_ == y && curX_ > 0 && x > curX_ && penKnown_) {
    std::string rewrite;
    const Cell* row = cells + static_cast<size_t>(y - 1) * kScreenColumns;
    for (int c = curX_; c < x && rewrite.size() < motion.size(); ++c) {
      if (ShownAs(row[c - 1], pen_).look != want_[static_cast<size_t>(row + c - 1 - cells)]) {
        rewrite = motion;  // a cell that would change: no rewrite
        break;
      }
      AppendGlyph(rewrite, row[c - 1]);
    }
    if (rewrite.size() < motion.size()) {
      out += rewrite;
      for (int c = curX_; c < x; ++c) {
        const size_t i = static_cast<size_t>(y - 1) * kScreenColumns + static_cast<size_t>(c - 1);
        shown_[i] = ShownAs(cells[i], pen_);
      }
      curX_ = x;
      return;
    }
  }
  out += motion;
  curX_ = x;
  curY_ = y;
}

void FrameEncoder::Draw(std::string& out, const Cell* cells, int x, int y) {
  const size_t i = static_cast<size_t>(y - 1) * kScreenColumns + static_cast<size_t>(x - 1);
  const Cell& cell = cells[i];
  MoveTo(out, cells, x, y);
  Pen pen = penOf_[cell.attr];
  if (cell.wide == 0 && blank_[cell.ch] && !pen.reverse && penKnown_) {
    pen.fg = pen_.fg;  // invisible on a space: left as it is
    pen.bold = pen_.bold;
  }
  SetPen(out, pen);
  AppendGlyph(out, cell);
  shown_[i] = ShownAs(cell, pen_);
  // After column 80 the terminal waits to wrap: its position is unsure.
  curX_ = x < kScreenColumns ? x + 1 : -1;
  if (curX_ < 0) curY_ = -1;
}

// When the rest of the row is to be blank in one background, erasing it is
// cheaper than writing it once a few of its cells change.
bool FrameEncoder::EraseRest(std::string& out, const Cell* cells, int x, int y) {
  const size_t start = static_cast<size_t>(y - 1) * kScreenColumns;
  const Cell* row = cells + start;
  const Pen want = penOf_[row[x - 1].attr];
  if (want.underline || want.blink || want.reverse) return false;
  int changed = 0;
  for (int c = x; c <= kScreenColumns; ++c) {
    if (row[c - 1].wide != 0 || !blank_[row[c - 1].ch] || !BlanksAlike(penOf_[row[c - 1].attr], want)) return false;
    changed += shown_[start + static_cast<size_t>(c - 1)].look == want_[start + static_cast<size_t>(c - 1)] ? 0 : 1;
  }
  if (changed <= 3) return false;
  MoveTo(out, cells, x, y);
  SetPen(out, Pen{penKnown_ ? pen_.fg : uint8_t{16}, want.bg, penKnown_ && pen_.bold, false, false, false});
  out += "\x1b[K";
  for (int c = x; c <= kScreenColumns; ++c) shown_[start + static_cast<size_t>(c - 1)] = ShownAs(' ', pen_);
  return true;
}

// Where the rest of a row moved right or left (a character typed or deleted
// in a line of text), the terminal inserts or deletes characters, and only
// what differs then is drawn.
void FrameEncoder::ShiftRow(std::string& out, const Cell* cells, int y) {
  constexpr int kFarthest = 8;
  const size_t start = static_cast<size_t>(y - 1) * kScreenColumns;
  Shown* shown = shown_.data() + start;
  int p = 0;
  const uint32_t* want = want_.data() + start;
  while (p < kScreenColumns && shown[p].look == want[p]) ++p;
  const int before = RowDifference(shown, want);
  if (before < 6) return;
  const bool blankKnown = penKnown_ && !pen_.underline && !pen_.blink && !pen_.reverse;
  const Shown blank = blankKnown ? ShownAs(' ', pen_) : Shown{};
  Shown trial[kScreenColumns], best[kScreenColumns];
  int bestCost = before, bestShift = 0;
  for (int shift = -kFarthest; shift <= kFarthest; ++shift) {
    if (shift == 0 || p + (shift > 0 ? shift : -shift) >= kScreenColumns) continue;
    // Worth a look only where the first moved cell lands right.
    if (shift > 0 ? want[p + shift] != shown[p].look : want[p] != shown[p - shift].look) continue;
    std::copy(shown, shown + kScreenColumns, trial);
    if (shift > 0) {
      for (int x = kScreenColumns - 1; x >= p + shift; --x) trial[x] = shown[x - shift];
      for (int x = p; x < p + shift; ++x) trial[x] = blank;
    } else {
      // Cells pulled in at the right come from past column 80, which a
      // wider terminal may hold anything in.
      for (int x = p; x < kScreenColumns + shift; ++x) trial[x] = shown[x - shift];
      for (int x = kScreenColumns + shift; x < kScreenColumns; ++x) trial[x] = Shown{};
    }
    const int cost = RowDifference(trial, want) + static_cast<int>(Csi(shift > 0 ? shift : -shift, '@').size());
    if (cost < bestCost) {
      bestCost = cost;
      bestShift = shift;
      std::copy(trial, trial + kScreenColumns, best);
    }
  }
  if (bestShift == 0) return;
  MoveTo(out, cells, p + 1, y);
  out += Csi(bestShift > 0 ? bestShift : -bestShift, bestShift > 0 ? '@' : 'P');
  std::copy(best, best + kScreenColumns, shown);
}

// Where a band of rows moved up or down (a list or a text scrolled), the
// terminal shifts them itself, so only the rows coming in are drawn. Picks
// the band and distance that save the most cells.
void FrameEncoder::Scroll(std::string& out, const Cell* cells, int rows) {
  const auto row = [&](int r) { return cells + static_cast<size_t>(r) * kScreenColumns; };
  const auto want = [&](int r) { return want_.data() + static_cast<size_t>(r) * kScreenColumns; };
  const auto shownRow = [&](int r) { return shown_.data() + static_cast<size_t>(r) * kScreenColumns; };
  std::vector<int> stay(static_cast<size_t>(rows));
  int changedRows = 0;
  for (int r = 0; r < rows; ++r) {
    stay[r] = RowDifference(shownRow(r), want(r));
    changedRows += stay[r] > 0 ? 1 : 0;
  }
  if (changedRows < 2) return;
  // Rows scrolled in are erased in the current background (as xterm, the
  // Linux console and tmux do), as far as that is all the pen shows on a
  // space.
  const bool blankKnown = penKnown_ && !pen_.underline && !pen_.blink && !pen_.reverse;
  std::vector<Shown> blank(kScreenColumns, blankKnown ? ShownAs(' ', pen_) : Shown{});
  std::vector<int> exposed(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) exposed[r] = RowDifference(blank.data(), want(r));

  int bestSaving = 0, bestTop = 0, bestBottom = 0, bestShift = 0;
  std::vector<int> moved(static_cast<size_t>(rows) + 1), opened(static_cast<size_t>(rows) + 1);
  for (int r = 0; r < rows; ++r) opened[r + 1] = opened[r] + stay[r] - exposed[r];
  // A row's look in one number, to find the distances some changed row moved
  // by exactly; only those are worth a look.
  const auto digest = [](const uint32_t* looks) {
    uint64_t h = 1469598103934665603ull;
    for (int x = 0; x < kScreenColumns; ++x) h = (h ^ looks[x]) * 1099511628211ull;
    return h;
  };
  std::vector<uint64_t> shownDigest(static_cast<size_t>(rows)), wantDigest(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    uint32_t looks[kScreenColumns];
    for (int x = 0; x < kScreenColumns; ++x) looks[x] = shownRow(r)[x].look;
    shownDigest[r] = digest(looks);
    wantDigest[r] = digest(want(r));
  }
  for (int shift = 1 - rows; shift < rows; ++shift) {
    if (shift == 0) continue;
    bool found = false;
    for (int r = std::max(0, -shift); r < rows && r + shift < rows && !found; ++r) {
      found = stay[r] > 0 && wantDigest[r] == shownDigest[r + shift];
    }
    if (!found) continue;
    // moved[r]: what row r saves when it shows the old row r + shift.
    for (int r = 0; r < rows; ++r) {
      const int from = r + shift;
      const int save = from >= 0 && from < rows ? stay[r] - RowDifference(shownRow(from), want(r)) : 0;
      moved[r + 1] = moved[r] + save;
    }
    const int k = shift > 0 ? shift : -shift;
    for (int top = 0; top + k < rows; ++top) {
      for (int bottom = top + k; bottom < rows; ++bottom) {
        const int saving = shift > 0
                               ? moved[bottom - k + 1] - moved[top] + opened[bottom + 1] - opened[bottom - k + 1]
                               : moved[bottom + 1] - moved[top + k] + opened[top + k] - opened[top];
        if (saving > bestSaving) {
          bestSaving = saving;
          bestTop = top;
          bestBottom = bottom;
          bestShift = shift;
        }
      }
    }
  }
  if (bestShift == 0) return;

  const int top = bestTop + 1, bottom = bestBottom + 1, k = bestShift > 0 ? bestShift : -bestShift;
  // The rows coming in are erased in the pen's background: where they are
  // to be blank in another one, that background is chosen first.
  const int firstIn = bestShift > 0 ? bestBottom - k + 1 : bestTop;
  std::string penFirst;
  const Pen penBefore = pen_;
  const bool penKnownBefore = penKnown_;
  const Pen padding = penOf_[row(firstIn)[kScreenColumns - 1].attr];
  Pen erase{penKnown_ ? pen_.fg : uint8_t{16}, padding.bg, penKnown_ && pen_.bold, false, false, false};
  if (!padding.underline && !padding.blink && !padding.reverse && !(blankKnown && erase.bg == pen_.bg)) {
    const std::vector<Shown> other(kScreenColumns, ShownAs(' ', erase));
    int now = 0, then = 0;
    for (int r = firstIn; r < firstIn + k; ++r) {
      now += exposed[r];
      then += RowDifference(other.data(), want(r));
    }
    const std::string sgr = penKnown_ ? ChangeSgr(pen_, erase) : ResetSgr(erase);
    if (then + static_cast<int>(sgr.size()) < now) {
      penFirst = sgr;
      bestSaving += now - then - static_cast<int>(sgr.size());
      pen_ = erase;
      penKnown_ = true;
      blank = other;
    }
  }
  // Either a scrolling region (which sends the cursor home) or deleting and
  // inserting lines, always in pairs so that rows below the band, and below
  // the screen on a taller terminal, stay where they are.
  std::string region = "\x1b[" + (top == 1 ? std::string() : std::to_string(top)) + ";" + std::to_string(bottom) +
                       "r" + Csi(k, bestShift > 0 ? 'S' : 'T') + "\x1b[r";
  const FrameOptions& lf = options_;
  std::string lines;
  int endY = 0;
  if (bestShift > 0) {
    lines = Motion(curX_, curY_, curX_ > 0 ? curX_ : 1, top, lf) + Csi(k, 'M') +
            Motion(-1, top, 1, bottom - k + 1, lf) + Csi(k, 'L');
    endY = bottom - k + 1;
  } else {
    lines = Motion(curX_, curY_, curX_ > 0 ? curX_ : 1, bottom - k + 1, lf) + Csi(k, 'M') +
            Motion(-1, bottom - k + 1, 1, top, lf) + Csi(k, 'L');
    endY = top;
  }
  if (bestSaving <= static_cast<int>(std::min(region.size(), lines.size()))) {
    pen_ = penBefore;
    penKnown_ = penKnownBefore;
    return;
  }
  out += penFirst;
  if (region.size() <= lines.size()) {
    out += region;
    curX_ = curY_ = 1;
  } else {
    out += lines;
    curX_ = -1;  // whether inserting or deleting lines returns the carriage differs
    curY_ = endY;
  }
  const std::vector<Shown> before(shown_);
  for (int r = bestTop; r <= bestBottom; ++r) {
    const int from = r + bestShift;
    const Shown* source = from >= bestTop && from <= bestBottom ? before.data() + static_cast<size_t>(from) * kScreenColumns
                                                                : blank.data();
    std::copy(source, source + kScreenColumns, shownRow(r));
  }
}

std::string FrameEncoder::Encode(const Cell* cells, int rows, const CursorState& cursor) {
  std::string out;
  const size_t count = static_cast<size_t>(rows) * kScreenColumns;
  if (shown_.size() != count) full_ = true;
  if (full_) {
    out += options_.basicAnsi ? "\x1b[0m\x1b[2J" : "\x1b[m\x1b[2J";
    pen_ = Pen{};
    penKnown_ = true;
    shown_.assign(count, ShownAs(' ', Pen{}));
    curX_ = curY_ = -1;
  }
  want_.resize(count);
  for (size_t i = 0; i < count; ++i) want_[i] = ShownAs(cells[i], penOf_[cells[i].attr]).look;
  const int startY = curY_;
  std::string shifted;
  bool leavesRow = startY < 1;
  if (!full_ && !options_.basicAnsi) {  // on a cleared screen nothing is worth moving
    Scroll(shifted, cells, rows);
    leavesRow = leavesRow || !shifted.empty();
    for (int y = 1; y <= rows; ++y) {
      const size_t before = shifted.size();
      ShiftRow(shifted, cells, y);
      leavesRow = leavesRow || (shifted.size() != before && y != startY);
    }
  }
  full_ = false;

  // The cursor is hidden while drawing takes it off its row; drawing on the
  // row it stands on (typing) shows no travel worth hiding.
  bool drawing = !shifted.empty();
  for (int y = 1; y <= rows; ++y) {
    const Shown* shown = shown_.data() + static_cast<size_t>(y - 1) * kScreenColumns;
    if (RowDifference(shown, want_.data() + static_cast<size_t>(y - 1) * kScreenColumns) == 0) continue;
    drawing = true;
    leavesRow = leavesRow || y != startY;
  }
  if (drawing && cursorVisible_ != 0 && (leavesRow || cursorVisible_ < 0)) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  out += shifted;
  for (int y = 1; y <= rows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const size_t i = static_cast<size_t>(y - 1) * kScreenColumns + static_cast<size_t>(x - 1);
      if (shown_[i].look == want_[i]) continue;
      if (EraseRest(out, cells, x, y)) break;
      Draw(out, cells, x, y);
    }
  }

  const bool visible = cursor.visible && cursor.x >= 1 && cursor.x <= kScreenColumns && cursor.y >= 1 &&
                       cursor.y <= rows;
  if (visible) {
    const int shape = cursor.insertShape ? 3 : 1;  // blinking underline / block
    if (shape != cursorShape_) {
      out += "\x1b[" + std::to_string(shape) + " q";
      cursorShape_ = shape;
    }
    if (curX_ != cursor.x || curY_ != cursor.y) {
      out += Motion(curX_, curY_, cursor.x, cursor.y, options_);
      curX_ = cursor.x;
      curY_ = cursor.y;
    }
    if (cursorVisible_ != 1) {
      out += "\x1b[?25h";
      cursorVisible_ = 1;
    }
  } else if (cursorVisible_ != 0) {
    out += "\x1b[?25l";
    cursorVisible_ = 0;
  }
  return out;
}
