// What the terminal is sent for one user action: the bytes between two
// frames, against the changed-cell bound of the same two frames (each cell
// that looks different as the bytes of its UTF-8 glyph, plus the shortest
// cursor move and colour change in front of each run of such cells) and, where the benchmarks are
// built with ncurses, against what ncurses writes for the same two frames.
//
// The frames are the program's own: the headless back end runs it on a demo
// board (make_demo_bbs and tobrind from the build directory) and snapshots
// the screen before and after each key. The message list is built from the
// program's list frame, since the demo folders hold fewer messages than a
// page.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "screen/frame_encoder.h"
#include "screen/screen_memory.h"
#include "rows.h"

#ifdef TOBRIND_BENCH_NCURSES
#include <curses.h>
#endif

namespace {

namespace fs = std::filesystem;
constexpr int kRows = 25;
using Frame = std::vector<Cell>;

struct Action {
  const char* name;
  const char* from;
  const char* to;
  bool editor;  // the cursor shows, after the typed character
};

const Action kActions[] = {
    {"RightToNextMessage", "r0", "r1", false}, {"PgDnInLongMessage", "p0", "p1", false},
    {"MenuOpen", "p1", "m1", false},           {"MenuClose", "m1", "m2", false},
    {"ListDownScrollsOneLine", "l0", "l1", false}, {"TypedAtLineEnd", "e0", "e1", true},
    {"TypedAtLineStart", "e2", "e3", true},
};

// Keys for the headless run: folder 1's first message and the next; folder
// 2's long text and a page further; the menu over it; the editor with a
// character typed at the end of a line and at the start of the next.
constexpr char kScript[] =
    "<Alt-F> <Enter> <Alt-B> @snap r0 <Right> @snap r1 <Alt-Q>\n"
    "<Alt-F> <Down> <Enter> <Alt-B> @snap p0 <PgDn> @snap p1 <Esc> @snap m1 <Esc> @snap m2 <Alt-Q>\n"
    "<Alt-F> <Enter> <Alt-H> @snap list <Esc>\n"
    "<Alt-F> <Enter> <Alt-B> <Alt-Q> <Esc> <Left> <Down> <Enter> <End> @snap e0 \"d\" @snap e1\n"
    "<Down> <Home> @snap e2 \"x\" @snap e3 <Esc> <Alt-X>\n";

int HexDigit(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

Frame ReadSnapshot(const fs::path& dir, const std::string& name) {
  static std::map<char32_t, uint8_t> fromUnicode = [] {
    std::map<char32_t, uint8_t> m;
    for (int b = 255; b >= 0; --b) m[Cp437ToUnicode(static_cast<uint8_t>(b))] = static_cast<uint8_t>(b);
    return m;
  }();
  std::ifstream text(dir / (name + ".txt"), std::ios::binary), attr(dir / (name + ".attr"), std::ios::binary);
  Frame frame;
  std::string t, a;
  while (std::getline(text, t) && std::getline(attr, a)) {
    size_t i = 0;
    for (int x = 0; x < kScreenColumns; ++x) {
      auto lead = static_cast<uint8_t>(t[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
      for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<uint8_t>(t[i + k]) & 0x3F);
      i += length;
      frame.push_back(Cell{fromUnicode[cp], static_cast<uint8_t>(HexDigit(a[2 * x]) * 16 + HexDigit(a[2 * x + 1]))});
    }
  }
  return frame;
}

// A list of 40 messages in the program's list frame: rows 3 to 23 show 21
// of them, the bar on the last; Down moves the page one line on.
Frame ListPage(const Frame& list, int first) {
  Frame frame = list;
  const uint8_t line = list[2 * kScreenColumns + 1 + kScreenColumns].attr;  // a plain row of the list
  const uint8_t bar = list[2 * kScreenColumns + 1].attr;
  const uint8_t border = list[2 * kScreenColumns].attr;
  static const char* kFrom[] = {"Sysop", "Bob Smith", "Carol Jones", "Ann Reader"};
  static const char* kSubject[] = {"New hours", "Thanks for the help", "Re: New hours", "Meeting on Friday",
                                   "Backup done", "Re: Meeting on Friday", "Door games"};
  for (int y = 3; y <= 23; ++y) {
    const int n = first + (y - 3);
    char text[80];
    std::snprintf(text, sizeof text, "%-4d%-20s%-17s%-37s", n, kFrom[n % 4], kFrom[(n + 1) % 4], kSubject[n % 7]);
    Cell* row = frame.data() + static_cast<size_t>(y - 1) * kScreenColumns;
    row[0] = Cell{0xB3, border};
    for (int x = 1; x < 79; ++x) row[x] = Cell{static_cast<uint8_t>(text[x - 1]), y == 23 ? bar : line};
    row[79] = Cell{0xB3, border};
  }
  for (int y = 24; y <= 24; ++y) {
    Cell* row = frame.data() + static_cast<size_t>(y - 1) * kScreenColumns;
    row[0] = Cell{0xC0, border};
    for (int x = 1; x < 79; ++x) row[x] = Cell{0xC4, border};
    row[79] = Cell{0xD9, border};
  }
  return frame;
}

std::map<std::string, Frame>& Frames() {
  static std::map<std::string, Frame> frames = [] {
    std::map<std::string, Frame> out;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return out;
    const fs::path bin = fs::path(self).parent_path();
    char tmpl[] = "/tmp/frame-bytes-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return out;
    const fs::path dir(tmpl);
    std::ofstream(dir / "script") << kScript;
    const std::string run = "'" + (bin / "make_demo_bbs").string() + "' '" + (dir / "bbs").string() +
                            "' >/dev/null && BRX='" + (dir / "bbs").string() + "' TOBRIND_HEADLESS='" +
                            (dir / "script").string() + "' TOBRIND_SNAPSHOT_DIR='" + (dir / "snaps").string() +
                            "' TOBRIND_FAKE_TIME=2026-12-16T10:30:00.00 '" + (bin / "tobrind").string() +
                            "' >/dev/null 2>&1";
    if (std::system(run.c_str()) < 0) return out;
    for (const char* name : {"r0", "r1", "p0", "p1", "m1", "m2", "e0", "e1", "e2", "e3", "list"}) {
      Frame f = ReadSnapshot(dir / "snaps", name);
      if (f.size() == static_cast<size_t>(kRows * kScreenColumns)) out[name] = f;
    }
    if (out.count("list")) {
      out["l0"] = ListPage(out["list"], 1);
      out["l1"] = ListPage(out["list"], 2);
    }
    fs::remove_all(dir);
    return out;
  }();
  return frames;
}

// --- The changed-cell bound -------------------------------------------------

bool Blank(uint8_t ch) { return ch == ' ' || ch == 0; }

bool LooksSame(const Cell& a, const Cell& b) {
  if (Blank(a.ch) && Blank(b.ch)) return (a.attr & 0xF0) == (b.attr & 0xF0);  // only the background shows
  return a == b;
}

size_t Digits(int n) { return std::to_string(n).size(); }

// The shortest move between two cells: CR/LF and relative steps, a column
// or row alone, or the full position.
size_t MoveCost(int fromX, int fromY, int x, int y) {
  size_t best = 4 + Digits(y) + Digits(x);  // CSI y ; x H
  if (fromY < 0) return best;
  const int dy = y - fromY, dx = x - fromX;
  auto across = [&](int from) -> size_t {
    if (from == x) return 0;
    if (x == 1) return 1;
    size_t h = 3 + Digits(x);
    if (from > 0 && x > from) h = std::min(h, 3 + Digits(x - from));
    if (from > 0 && x < from) h = std::min<size_t>(h, std::min<size_t>(3 + Digits(from - x), from - x));
    return h;
  };
  if (dy == 0) best = std::min(best, across(fromX));
  if (dy > 0) best = std::min(best, std::min<size_t>(dy, 3 + Digits(dy)) + across(fromX));
  if (dy > 0) best = std::min(best, 1 + static_cast<size_t>(dy) + across(1));
  if (dy < 0) best = std::min(best, (dy == -1 ? 2 : 3 + Digits(-dy)) + across(fromX));
  (void)dx;
  return best;
}

// The shortest colour change: each changed part (foreground, background,
// blink) as one SGR parameter.
size_t ColourCost(uint8_t from, uint8_t to) {
  if (from == to) return 0;
  size_t params = 0, length = 2;  // CSI ... m without the parameters
  if ((from & 0x0F) != (to & 0x0F)) length += 2, ++params;
  if ((from & 0x70) != (to & 0x70)) length += 2, ++params;
  if ((from & 0x80) != (to & 0x80)) length += 2, ++params;
  return length + params;  // a separator or the final per parameter
}

// With `glyphBytes` a cell counts the bytes of its UTF-8 glyph: a line-drawing
// character is three.
size_t Bound(const Frame& a, const Frame& b, const CursorState& cursor, bool glyphBytes) {
  size_t bytes = 0;
  int x0 = -1, y0 = -1, attr = -1;
  for (int y = 1; y <= kRows; ++y) {
    for (int x = 1; x <= kScreenColumns; ++x) {
      const size_t i = static_cast<size_t>(y - 1) * kScreenColumns + static_cast<size_t>(x - 1);
      if (LooksSame(a[i], b[i])) continue;
      if (x != x0 || y != y0) bytes += MoveCost(x0, y0, x, y);
      if (!Blank(b[i].ch) && b[i].attr != attr) {
        bytes += attr < 0 ? 6 : ColourCost(static_cast<uint8_t>(attr), b[i].attr);
        attr = b[i].attr;
      }
      if (glyphBytes) {
        std::string glyph;
        AppendUtf8(glyph, Cp437ToUnicode(b[i].ch));
        bytes += glyph.size();
      } else {
        ++bytes;
      }
      x0 = x + 1;
      y0 = y;
    }
  }
  if (cursor.visible && (cursor.x != x0 || cursor.y != y0)) bytes += MoveCost(x0, y0, cursor.x, cursor.y);
  return bytes;
}

// --- The encoder and ncurses -------------------------------------------------

// The editor's cursor: where the character is typed, then after it.
void EditorCursors(const Frame& a, const Frame& b, CursorState& before, CursorState& after) {
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    before.visible = after.visible = true;
    before.x = static_cast<int>(i % kScreenColumns) + 1;
    before.y = after.y = static_cast<int>(i / kScreenColumns) + 1;
    after.x = before.x + 1;
    return;
  }
}

#ifdef TOBRIND_BENCH_NCURSES
void DrawCurses(const Frame& f, const CursorState& cursor) {
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kScreenColumns; ++x) {
      const Cell& c = f[static_cast<size_t>(y * kScreenColumns + x)];
      wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.ch)), 0};
      if (text[0] < 0x20 || text[0] == 0x7F) text[0] = '?';
      cchar_t cc;
      setcchar(&cc, text, (c.attr & 0x80) ? A_BLINK : A_NORMAL, static_cast<short>(1 + (c.attr & 0x7F)), nullptr);
      mvadd_wch(y, x, &cc);
    }
  }
  curs_set(cursor.visible ? 1 : 0);
  if (cursor.visible) move(cursor.y - 1, cursor.x - 1);
  refresh();
}

// What ncurses (xterm-256color, hardware line and character insertion
// allowed) writes to go from frame a to frame b.
long NcursesBytes(const Frame& a, const CursorState& ca, const Frame& b, const CursorState& cb) {
  std::setlocale(LC_ALL, "C.UTF-8");
  FILE* out = std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) return -1;
  SCREEN* screen = newterm(const_cast<char*>("xterm-256color"), out, in);
  if (screen == nullptr) return -1;
  set_term(screen);
  start_color();
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  for (int attr = 0; attr < 128; ++attr) {
    init_pair(static_cast<short>(1 + attr), static_cast<short>(DosToAnsiColour(attr & 0x0F)),
              static_cast<short>(DosToAnsiColour(attr >> 4)));
  }
  DrawCurses(a, ca);
  std::fflush(out);
  const long start = std::ftell(out);
  DrawCurses(b, cb);
  std::fflush(out);
  const long bytes = std::ftell(out) - start;
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}
#endif

// What the encoder sends to go from frame a to frame b.
size_t EncodedBytes(const Frame& a, const CursorState& ca, const Frame& b, const CursorState& cb) {
  const FrameOptions options{true, true, true};  // a colour UTF-8 terminal in raw mode
  FrameEncoder encoder(options);
  encoder.Encode(a.data(), kRows, ca);
  const std::string out = encoder.Encode(b.data(), kRows, cb);
  benchmark::DoNotOptimize(out);
  return out.size();
}

void ActionBytes(benchmark::State& state, const Action& action) {
  auto& frames = Frames();
  if (!frames.count(action.from) || !frames.count(action.to)) {
    state.SkipWithError("no frames: build tobrind and make_demo_bbs next to the benchmark");
    return;
  }
  const Frame& a = frames[action.from];
  const Frame& b = frames[action.to];
  CursorState ca, cb;
  if (action.editor) EditorCursors(a, b, ca, cb);
  size_t bytes = 0;
  for (auto _ : state) {
    bytes = EncodedBytes(a, ca, b, cb);
  }
  const size_t bound = Bound(a, b, cb, false);
  const size_t glyphBound = Bound(a, b, cb, true);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bound"] = static_cast<double>(bound);
  state.counters["x_bound"] = static_cast<double>(bytes) / static_cast<double>(bound);
  state.counters["x_utf8_bound"] = static_cast<double>(bytes) / static_cast<double>(glyphBound);
#ifdef TOBRIND_BENCH_NCURSES
  const long curses = NcursesBytes(a, ca, b, cb);
  state.counters["ncurses"] = static_cast<double>(curses);
  state.counters["x_ncurses"] = static_cast<double>(bytes) / static_cast<double>(curses);
#endif
}

}  // namespace

// Registered in the order of the table the README shows.
const bool kRegistered = [] {
  for (const Action& action : kActions) {
    benchmark::RegisterBenchmark((std::string("FrameBytes/") + action.name).c_str(),
                                 [&action](benchmark::State& s) { ActionBytes(s, action); });
  }
  return true;
}();

// The table's rows: the counts do not depend on the machine's load, so one
// round gives the median. Each action against the changed-cell bound and,
// where built with ncurses, against ncurses' output.
static int PrintRows() {
  auto& frames = Frames();
  for (const Action& action : kActions) {
    if (!frames.count(action.from) || !frames.count(action.to)) return 1;
    const Frame& a = frames[action.from];
    const Frame& b = frames[action.to];
    CursorState ca, cb;
    if (action.editor) EditorCursors(a, b, ca, cb);
    const auto bytes = static_cast<double>(EncodedBytes(a, ca, b, cb));
    // The row's bound counts each changed cell as the bytes its glyph takes
    // in the terminal's encoding (UTF-8: a box-drawing cell is three), as
    // the best any encoder could do for that terminal: ncurses sends the
    // same three bytes. One byte a cell would need the DEC line-drawing
    // set, whose shifts tmux's capture does not keep, so the byte-a-cell
    // bound (the "bound" counter above) would flag glyph width, not waste.
    const auto bound = static_cast<double>(Bound(a, b, cb, true));
    const std::string figure = bench_rows::Format("%.0f B", bytes);
    bench_rows::Print(std::string("bytes, ") + action.name + " vs bound", figure,
                      bench_rows::Format("%.0f B", bound), bytes / bound, "<=1.1");
#ifdef TOBRIND_BENCH_NCURSES
    const auto curses = static_cast<double>(NcursesBytes(a, ca, b, cb));
    if (curses > 0) {
      bench_rows::Print(std::string("bytes, ") + action.name + " vs ncurses", figure,
                        bench_rows::Format("%.0f B", curses), bytes / curses, "<=1");
    }
#endif
  }
  return 0;
}

int main(int argc, char** argv) { return bench_rows::Main(argc, argv, PrintRows); }
