/*
 * Runs one editing session on a message text: loads it as wrapped line records, turns key commands
 * into edits, movements, block and file operations, and writes it back on request. EditMessage
 * loops over drawing the screen, waiting for a command, running it through Execute and noting it
 * in the undo history. Text, cursor and block marks live in g_editor and g_editorBuffer, session
 * state in g_core. A typical edit checks for room, changes the records, takes a cursor anchor,
 * reflows, restores the cursor from the anchor and then updates lastLineInUse, because a reflow
 * moves words from line to line under the cursor.
 */
#include "editor/editor_core.h"

#include <algorithm>
#include <bitset>
#include <filesystem>
#include <vector>

#include "editor/console_input.h"
#include "editor/console_output.h"
#include "editor/editor_buffer.h"
#include "editor/editor_display.h"
#include "editor/editor_keys.h"
#include "editor/editor_search.h"
#include "editor/editor_undo.h"
#include "msgbase/bbs_config.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "screen/keys.h"
#include "screen/screen_memory.h"
#include "screen/text_helpers.h"

namespace {

constexpr uint8_t kTextAttr = 0x1F;   // white on blue, as the console colours after the status line
constexpr uint8_t kBlockAttr = 0x30;  // black on cyan for the lines of a marked block
constexpr int kTabStep = 5;           // tab stops follow the ruler's marks

// State of one session, replaced as a whole when EditMessage starts, so that nothing carries over
// from the message edited before.
struct CoreState {
  bool leave = false;
  // Handed to the caller at the end: 1 after a successful save, 0 after an abort.
  uint16_t result = 0;
  // Which rows of the text window carry the block colour now, numbered from 1 like ShadowLines.
  // UpdateScreen compares it with the marks to find the rows to repaint.
  bool highlighted[kShadowLineCount + 1] = {};
  EditHistory history;
  // The command and key before the present one; NoteInHistory uses them to decide whether a change
  // joins the previous undo step.
  uint8_t lastCommand = kEdNone;
  uint8_t lastKey = 0;
};
CoreState g_core;

EditorState& E() { return g_editor; }
// At least 1, so that wrapping takes something off the text in each pass and comes to an end.
int Width() { return std::max<int>(E().wrapWidth, 1); }
// The reference belongs to the record, not to the line number: after a line is inserted or deleted
// it no longer stands for line n and must be fetched again.
std::string& Text(int n) { return LineRecord(n).text; }
int Len(int n) { return static_cast<int>(LineRecord(n).text.size()); }

// A message on the status line until the next key.
void StatusMessage(const std::string& text) {
  ShowStatus(text);
  E().afterKeyHook = ClearStatusOnce;
}

void NoteLeftOutNuls(int count) {
  if (count > 0) StatusMessage(LongToDecimal(count) + " NUL bytes left out: a message cannot hold them");
}

// True when count lines can be inserted without pushing text off the end.
bool RoomForLines(int count) {
  const EditorState& e = E();
  if (count > e.capacity) return false;
  for (int i = e.capacity - count + 1; i <= e.capacity; ++i)
    if (!Text(i).empty()) return false;
  return true;
}

// The guard to call before any change is made: it returns true, with a message shown, when the
// caller must give up.
bool RefuseWhenFull(int count) {
  if (RoomForLines(count)) return false;
  StatusMessage("Text is full: no room for another line");
  return true;
}

// The last line that holds characters, or 0 for an empty text. It searches from the end because
// empty lines may stand between paragraphs.
int LastTextLine() {
  for (int i = E().capacity; i >= 1; --i)
    if (!Text(i).empty()) return i;
  return 0;
}

// Raises lastLineInUse to cover the text and the cursor line, but does not lower it: empty lines
// at the end stay reachable until DeleteLineAt takes them out.
void FixLastLineInUse() {
  EditorState& e = E();
  int last = std::max({static_cast<int>(e.lastLineInUse), LastTextLine(), static_cast<int>(e.cursorLine), 1});
  e.lastLineInUse = static_cast<uint16_t>(std::min<int>(last, e.capacity));
}

void ClampCursor() {
  EditorState& e = E();
  if (e.cursorLine < 1) e.cursorLine = 1;
  if (e.cursorLine > e.capacity) e.cursorLine = e.capacity;
  // The cursor may stand one place behind the text, where the next character is added, but not
  // beyond the last column a record can hold.
  int maxColumn = std::min(Len(e.cursorLine) + 1, kEditorLineMax);
  if (e.cursorColumn < 1) e.cursorColumn = 1;
  if (e.cursorColumn > maxColumn) e.cursorColumn = static_cast<uint16_t>(maxColumn);
}

// The cursor's place in a paragraph, counted in characters that are not
// spaces, so that it survives a reflow moving words between lines.
struct CursorAnchor {
  int startLine = 1;
  int before = 0;   // non-space characters before the cursor from startLine on
  int spaces = 0;   // spaces between the last of them and the cursor
  bool onChar = false;
};

// Counts from startLine to the cursor. In "ab cd" with the cursor on c, before is 2, spaces is 1
// and onChar is true. startLine must not lie below the cursor line, or nothing is counted.
CursorAnchor MakeAnchor(int startLine) {
  const EditorState& e = E();
  CursorAnchor a;
  a.startLine = startLine;
  for (int n = startLine; n <= e.cursorLine; ++n) {
    const std::string& t = Text(n);
    int limit = n == e.cursorLine ? std::min<int>(e.cursorColumn - 1, static_cast<int>(t.size()))
                                  : static_cast<int>(t.size());
    for (int i = 0; i < limit; ++i) {
      if (t[i] != ' ') {
        ++a.before;
        a.spaces = 0;
      } else {
        ++a.spaces;
      }
    }
    // Spaces at a line's end do not count towards a cursor on a later line, since a reflow trims
    // or replaces them.
    if (n != e.cursorLine) a.spaces = 0;
  }
  if (e.cursorColumn > Len(e.cursorLine)) a.spaces += e.cursorColumn - 1 - Len(e.cursorLine);
  int c = e.cursorColumn;
  a.onChar = c <= Len(e.cursorLine) && Text(e.cursorLine)[c - 1] != ' ';
  return a;
}

void RestoreAnchor(const CursorAnchor& a) {
  EditorState& e = E();
  // On a character, that character itself is looked for, hence one more than the number before it.
  // Otherwise the last character before the cursor is found and the cursor is put behind it.
  int target = a.onChar ? a.before + 1 : a.before;
  int line = a.startLine, column = 1;
  if (target > 0) {
    int count = 0;
    bool found = false;
    for (int n = a.startLine; n <= e.capacity && !found; ++n) {
      const std::string& t = Text(n);
      for (size_t i = 0; i < t.size(); ++i) {
        // The count goes up only for characters that are not spaces, because the second test runs
        // only when the first holds.
        if (t[i] != ' ' && ++count == target) {
          line = n;
          column = static_cast<int>(i) + 1;
          found = true;
          break;
        }
      }
    }
    // Fewer characters than counted are left, so the end of the text is the nearest place.
    if (!found) {
      e.cursorLine = static_cast<uint16_t>(std::max<int>(e.lastLineInUse, 1));
      e.cursorColumn = static_cast<uint16_t>(Len(e.cursorLine) + 1);
      return;
    }
    if (!a.onChar) column += 1;
  }
  if (!a.onChar) {
    column += a.spaces;
    // Past the end of a soft-broken line the cursor belongs at the start of
    // the next line, where the next typed character will go.
    if (column > Len(line) + 1 && LineRecord(line).breakFlag == 0 && line < e.capacity) {
      // A space typed behind a full line of 79 gives column 81 here. The reflow trimmed that
      // space, so 81 - 79 - 1 makes it column 1 of the next line.
      column = std::max(1, column - Len(line) - 1);
      ++line;
      column = std::min(column, Len(line) + 1);
    }
  }
  e.cursorLine = static_cast<uint16_t>(line);
  e.cursorColumn = static_cast<uint16_t>(std::clamp(column, 1, kEditorLineMax));
}

// Reflows from line n (or the line above when it runs on into n), keeping
// the cursor on the same character.
void ReflowAround(int n) {
  int start = (n > 1 && LineRecord(n - 1).breakFlag == 0) ? n - 1 : n;
  // An edit may have left the cursor above n; the anchor can only count forward to the cursor.
  start = std::min<int>(start, E().cursorLine);
  CursorAnchor a = MakeAnchor(start);
  ReflowFrom(start);
  // ReflowFrom splits an overlong line only where it starts, so line n needs a pass of its own
  // when the first one began above it.
  if (start != n) ReflowFrom(n);
  RestoreAnchor(a);
  FixLastLineInUse();
}

// ---- screen ----------------------------------------------------------------

bool InBlock(int n) {
  // Marks that are unset or in the wrong order count as no block, so a first mark set below the
  // last one highlights nothing.
  const EditorState& e = E();
  return e.blockBegin > 0 && e.blockEnd >= e.blockBegin && n >= e.blockBegin && n <= e.blockEnd;
}

void ScrollToCursor() {
  EditorState& e = E();
  if (e.cursorLine < e.topLine) e.topLine = e.cursorLine;
  if (e.cursorLine > e.topLine + e.pageSpan) e.topLine = static_cast<uint16_t>(e.cursorLine - e.pageSpan);
  if (e.topLine + e.pageSpan > e.capacity) e.topLine = static_cast<uint16_t>(std::max(1, e.capacity - e.pageSpan));
  if (e.topLine < 1) e.topLine = 1;
  e.bottomLine = static_cast<uint16_t>(e.topLine + e.pageSpan);
}

void UpdateScreen() {
  EditorState& e = E();
  // The commands may leave the cursor out of range; it is put right here before the window is
  // placed and anything is drawn.
  ClampCursor();
  ScrollToCursor();
  // A row whose block state changes is drawn anew in its new colours.
  for (int k = 1; k <= e.pageSpan + 1 && k <= kShadowLineCount; ++k) {
    int n = e.topLine + k - 1;
    bool want = n <= e.capacity && InBlock(n);
    if (want != g_core.highlighted[k]) {
      // The shadow record is cleared together with the row's cells, so that it still tells what
      // the row shows and the text is drawn again.
      ClearLine(ShadowLines[k]);
      int row = e.firstTextRow + k - 1;
      for (int x = 1; x <= kScreenColumns; ++x) ScreenCell(x, row) = Cell{' ', kTextAttr};
      g_core.highlighted[k] = want;
    }
  }
  RefreshText();
  // Has to follow RefreshText, so that the block colour lies over whatever text was just drawn.
  for (int k = 1; k <= e.pageSpan + 1 && k <= kShadowLineCount; ++k) {
    if (!g_core.highlighted[k]) continue;
    int row = e.firstTextRow + k - 1;
    for (int x = 1; x <= kScreenColumns; ++x) ScreenCell(x, row).attr = kBlockAttr;
  }
}

void FullRedraw() {
  for (bool& h : g_core.highlighted) h = false;
  SetTextColours(15, 1);
  RedrawEditor();
}

// ---- files -----------------------------------------------------------------

// Reads the open file to its end and closes it; false when a read fails.
bool ReadToEnd(DosFile& f, std::string& bytes) {
  // The counts given to and returned by DosRead are used as bytes below.
  f.recordSize = 1;
  char buffer[4096];
  bool ok = true;
  // got starts at 1 only to enter the loop; a read that delivers nothing marks the end of the
  // file. After a failed read, bytes keeps what was read before it.
  for (size_t got = 1; ok && got > 0;) {
    ok = DosRead(f, buffer, sizeof buffer, got) == kDosOk;
    if (ok) bytes.append(buffer, got);
  }
  DosClose(f);
  return ok;
}

// The temporary file holds the user's text: never read through a link.
bool ReadTempFile(std::string& bytes) {
  DosFile f;
  f.privateText = true;
  return OpenFileWithRetry(f, kOpenReadDenyNone, TempFileName()) && ReadToEnd(f, bytes);
}

// Splits file bytes into lines wrapped to the wrap width (soft breaks inside
// a long line, a hard break at its end). Zero bytes are left out and counted
// in nulCount: a stored message text ends at its first zero, so one inside
// would cut off everything after it.
std::vector<EditorLine> LinesFromBytes(const std::string& bytes, int& nulCount) {
  std::vector<EditorLine> lines;
  nulCount = 0;
  // 1Ah ends the text as in DOS text files; what follows it is neither loaded nor searched for
  // zeros.
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  const int w = Width();
  auto addLine = [&](std::string rest) {
    while (static_cast<int>(rest.size()) > w) {
      // The width is at least 1 and rest is not empty, so p is at least 1. With a width of 5,
      // "hello world" breaks at 6: the piece "hello " is trimmed and "world" remains.
      int p = WrapPoint(rest, w);
      EditorLine piece;
      piece.text = rest.substr(0, p);
      // Must be read before the trim: a piece without a space at its end was cut inside a word,
      // and a later reflow has to join it without a space.
      piece.wordCut = piece.text.back() != ' ';
      DropTrailingSpaces(piece.text);
      piece.breakFlag = 0;
      lines.push_back(piece);
      rest.erase(0, p);
    }
    EditorLine last;
    last.text = rest;
    last.breakFlag = 1;
    lines.push_back(last);
  };
  std::string current;
  // Tells whether characters follow the last line end. "a" with CR LF behind it gives one line,
  // not a second empty one, while a last line without a line end is still added.
  bool pending = false;
  for (size_t i = 0; i < end; ++i) {
    char c = bytes[i];
    if (c == '\r' || c == '\n') {
      addLine(current);
      current.clear();
      pending = false;
      // CR LF counts as one line end; a CR or an LF alone ends a line as well.
      if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ++i;
    } else if (c == '\0') {
      ++nulCount;
    } else {
      current.push_back(c);
      pending = true;
    }
  }
  if (pending) addLine(current);
  return lines;
}

// Writes the text into the file the caller created and closes it.
bool WriteCreatedFile(DosFile& f, int created, const std::string& data) {
  int error = created == kDosOk ? DosWrite(f, data.data(), data.size()) : created;
  DosClose(f);
  return error == kDosOk;
}

bool WriteTextFile(const std::string& name, const std::string& data) {
  DosFile f;
  return WriteCreatedFile(f, DosCreate(f, name), data);
}

bool SaveText() {
  DosFile f;
  if (WriteCreatedFile(f, CreateTempFile(f), ExportEditorText())) return true;
  StatusMessage("Cannot write QXTEMP.TMP: the text is not saved");
  return false;
}

void OpenKeyNameFile() {
  EditorState& e = E();
  e.keyNamesAvailable = false;
  // Without a key-name file no macro plays; that is no reason to stop.
  if (!FileExists(kKeyNameFileName)) return;
  e.keyNamesAvailable = OpenFileWithRetry(e.keyNameFile, kOpenReadDenyNone, kKeyNameFileName);
}

// ---- editing ---------------------------------------------------------------

void InsertChar(uint8_t ch) {
  EditorState& e = E();
  // A zero ends a stored message text and 1Ah ends the saved file: either
  // would cut off everything behind it, so neither enters the text.
  if (ch == 0 || ch == 0x1A) {
    StatusMessage("^" + std::string(1, static_cast<char>(ch + 64)) + " cannot be stored in a message: not inserted");
    return;
  }
  int n = e.cursorLine, c = e.cursorColumn;
  // Overwriting lengthens the line only behind its end. A line within the width needs no new
  // record, so typing there goes on even when the last line is in use.
  int newLength = e.insertMode ? Len(n) + 1 : std::max(Len(n), c);
  if (newLength > Width() && RefuseWhenFull(1)) return;
  PlaceTextInLine(std::string(1, static_cast<char>(ch)), n, c);
  // The anchor is taken as if the cursor already stood behind the new character. The old column is
  // then put back, because ReflowFrom compares it with the width to decide how to split.
  e.cursorColumn = static_cast<uint16_t>(c + 1);
  CursorAnchor a = MakeAnchor(n);
  e.cursorColumn = static_cast<uint16_t>(c);
  ReflowFrom(n);
  RestoreAnchor(a);
  FixLastLineInUse();
}

void SplitLine(bool moveCursor) {
  EditorState& e = E();
  if (RefuseWhenFull(1)) return;
  int n = e.cursorLine, c = e.cursorColumn;
  EditorLine tail;
  if (c - 1 < Len(n)) {
    tail.text = Text(n).substr(c - 1);
    Text(n).erase(c - 1);
  }
  // The tail inherits the break, so a paragraph that ran on still does so after the split, while
  // the line above now ends hard.
  tail.breakFlag = LineRecord(n).breakFlag;
  tail.wordCut = LineRecord(n).wordCut;
  LineRecord(n).breakFlag = 1;
  LineRecord(n).wordCut = false;
  InsertLineAt(n + 1, tail);
  if (moveCursor) {
    e.cursorLine = static_cast<uint16_t>(n + 1);
    e.cursorColumn = 1;
  }
  // A tail that runs on has become shorter and can take words from the lines below it.
  if (LineRecord(n + 1).breakFlag == 0) {
    uint16_t line = e.cursorLine, column = e.cursorColumn;
    // The anchor and the reflow both work from the cursor, so it stands at the start of the tail
    // for the moment, even when it is to stay on the line above.
    e.cursorLine = static_cast<uint16_t>(n + 1);
    e.cursorColumn = 1;
    CursorAnchor a = MakeAnchor(n + 1);
    ReflowFrom(n + 1);
    if (moveCursor) {
      RestoreAnchor(a);
    } else {
      e.cursorLine = line;
      e.cursorColumn = column;
    }
  }
  FixLastLineInUse();
}

// Joins line m + 1 onto the end of line m, the cursor at the joint.
void JoinWithNext(int m) {
  EditorState& e = E();
  // The last line in use has nothing below it to join, so Delete at the end of the text does
  // nothing.
  if (m >= e.capacity || m >= e.lastLineInUse) return;
  int joint = Len(m) + 1;
  e.cursorLine = static_cast<uint16_t>(m);
  e.cursorColumn = static_cast<uint16_t>(joint);
  if (Len(m) + Len(m + 1) <= kEditorLineMax) {
    Text(m) += Text(m + 1);
    // The joined line ends where the lower one ended, so it takes over that line's break before
    // the lower record is deleted.
    LineRecord(m).breakFlag = LineRecord(m + 1).breakFlag;
    LineRecord(m).wordCut = LineRecord(m + 1).wordCut;
    DeleteLineAt(m + 1);
  } else {
    // Too long for one record: let the reflow carry the words across.
    LineRecord(m).breakFlag = 0;
  }
  CursorAnchor a = MakeAnchor(m);
  ReflowFrom(m);
  RestoreAnchor(a);
  FixLastLineInUse();
}

void Backspace() {
  EditorState& e = E();
  int n = e.cursorLine, c = e.cursorColumn;
  if (c > 1) {
    if (c - 1 <= Len(n)) DeleteInLine(n, c - 1, 1);
    e.cursorColumn = static_cast<uint16_t>(c - 1);
    // The line above is included when it runs on into this one, because a shortened first word may
    // now fit there.
    ReflowAround(n);
  } else if (n > 1) {
    JoinWithNext(n - 1);
  }
}

void DeleteAtCursor() {
  EditorState& e = E();
  int n = e.cursorLine, c = e.cursorColumn;
  if (c <= Len(n)) {
    DeleteInLine(n, c, 1);
    ReflowAround(n);
  } else {
    JoinWithNext(n);
  }
}

void DeleteWordRight() {
  EditorState& e = E();
  int n = e.cursorLine, c = e.cursorColumn;
  if (c > Len(n)) {
    JoinWithNext(n);
    return;
  }
  int next = NextWordStart(Text(n), c);
  while (next <= Len(n) && Text(n)[next - 1] == ' ') ++next;
  // Takes the word and the spaces behind it, and at least one character. At the end of a line
  // there is no word left, so the case above joins the next line instead.
  DeleteInLine(n, c, std::max(1, next - c));
  ReflowAround(n);
}

void DeleteToLineEnd() {
  EditorState& e = E();
  int n = e.cursorLine;
  if (e.cursorColumn <= Len(n)) Text(n).erase(e.cursorColumn - 1);
  ReflowAround(n);
}

void DeleteCurrentLine() {
  EditorState& e = E();
  // The lines below move up, so the cursor stays on the same number. After the last line is
  // deleted, FixLastLineInUse keeps that number in use as an empty line.
  DeleteLineAt(e.cursorLine);
  e.cursorColumn = 1;
  if (e.lastLineInUse < 1) e.lastLineInUse = 1;
  FixLastLineInUse();
}

void Tab() {
  EditorState& e = E();
  int c = e.cursorColumn;
  // Stops are at columns 6, 11, 16 and so on: column 1 and column 5 both go to 6, and column 6
  // goes to 11.
  int stop = ((c - 1) / kTabStep + 1) * kTabStep + 1;
  // Overwriting must not change the text, so Tab only moves, and no further than just behind the
  // line's end.
  if (!e.insertMode) {
    e.cursorColumn = static_cast<uint16_t>(std::min(stop, Len(e.cursorLine) + 1));
    return;
  }
  for (int i = c; i < stop; ++i) {
    int line = e.cursorLine, column = e.cursorColumn;
    InsertChar(' ');
    // A changed line means the text wrapped and the stop no longer applies; an unchanged column
    // means InsertChar refused, and each further try would be refused too.
    if (e.cursorLine != line || e.cursorColumn == column) break;  // wrapped, or no room
  }
}

void ReflowParagraph() {
  EditorState& e = E();
  int n = e.cursorLine;
  // On an empty line there is nothing to join, so the command steps down, and repeating it works
  // through the text paragraph by paragraph.
  if (Text(n).empty()) {
    if (n < e.lastLineInUse) ++e.cursorLine;
    return;
  }
  if (Len(n) > Width() && RefuseWhenFull(1)) return;
  int m = n;
  while (m < e.lastLineInUse && !Text(m + 1).empty()) ++m;
  // The paragraph reaches to the next empty line. Its inner breaks turn soft so that ReflowFrom
  // may join across them; line m keeps its own break.
  for (int i = n; i < m; ++i) LineRecord(i).breakFlag = 0;
  // With the cursor at column 1, ReflowFrom takes an overlong line for one being split, not for
  // one where typing has passed the width.
  e.cursorColumn = 1;
  ReflowFrom(n);
  // The number of lines may have changed, so the paragraph's end is looked for again by its hard
  // break.
  int end = n;
  while (end < e.capacity && LineRecord(end).breakFlag == 0) ++end;
  FixLastLineInUse();
  e.cursorLine = static_cast<uint16_t>(std::min<int>(end + 1, e.lastLineInUse));
  e.cursorColumn = 1;
}

// ---- movement --------------------------------------------------------------

void MoveLeft() {
  EditorState& e = E();
  if (e.cursorColumn > 1) {
    --e.cursorColumn;
  } else if (e.cursorLine > 1) {
    --e.cursorLine;
    e.cursorColumn = static_cast<uint16_t>(Len(e.cursorLine) + 1);
  }
}

void MoveRight() {
  EditorState& e = E();
  if (e.cursorColumn <= Len(e.cursorLine)) {
    ++e.cursorColumn;
  } else if (e.cursorLine < e.lastLineInUse) {
    ++e.cursorLine;
    e.cursorColumn = 1;
  }
}

void WordLeft() {
  EditorState& e = E();
  // At or before the first word of a line the search goes on from the end of the line above. On a
  // line of spaces alone npos + 1 wraps to 0, so the test fails there.
  if (e.cursorColumn <= 1 || Text(e.cursorLine).find_first_not_of(' ') + 1 >= e.cursorColumn) {
    if (e.cursorLine > 1) {
      --e.cursorLine;
      e.cursorColumn = static_cast<uint16_t>(Len(e.cursorLine) + 1);
    } else {
      e.cursorColumn = 1;
      return;
    }
  }
  e.cursorColumn = static_cast<uint16_t>(PrevWordStart(Text(e.cursorLine), e.cursorColumn));
}

void WordRight() {
  EditorState& e = E();
  int n = e.cursorLine;
  if (e.cursorColumn > Len(n)) {
    if (n < e.lastLineInUse) {
      e.cursorLine = static_cast<uint16_t>(n + 1);
      // When no word is found, npos becomes -1 and the cursor goes to column 1.
      int first = static_cast<int>(Text(n + 1).find_first_not_of(' '));
      e.cursorColumn = static_cast<uint16_t>(first < 0 ? 1 : first + 1);
    }
    return;
  }
  int next = NextWordStart(Text(n), e.cursorColumn);
  while (next <= Len(n) && Text(n)[next - 1] == ' ') ++next;
  e.cursorColumn = static_cast<uint16_t>(std::min(next, Len(n) + 1));
}

void PageMove(int direction) {
  EditorState& e = E();
  int span = e.pageSpan;
  int line = std::clamp<int>(e.cursorLine + direction * span, 1, std::max<int>(e.lastLineInUse, 1));
  int top = std::clamp<int>(e.topLine + direction * span, 1, std::max(1, e.capacity - span));
  e.cursorLine = static_cast<uint16_t>(line);
  e.topLine = static_cast<uint16_t>(top);
  if (e.cursorLine < e.topLine) e.topLine = e.cursorLine;
}

void Scroll(int direction) {
  EditorState& e = E();
  int top = e.topLine + direction;
  if (top < 1 || top > std::max<int>(e.lastLineInUse, 1) || top + e.pageSpan > e.capacity) return;
  e.topLine = static_cast<uint16_t>(top);
  // The cursor is taken along at the window's edge; otherwise ScrollToCursor would move the window
  // straight back.
  if (e.cursorLine < top) e.cursorLine = static_cast<uint16_t>(top);
  if (e.cursorLine > top + e.pageSpan) e.cursorLine = static_cast<uint16_t>(top + e.pageSpan);
}

// ---- blocks ----------------------------------------------------------------

bool BlockMarked() {
  const EditorState& e = E();
  if (e.blockBegin > 0 && e.blockEnd >= e.blockBegin && e.blockEnd <= e.capacity) return true;
  StatusMessage("No block marked: ^K B marks its first line, ^K K its last");
  return false;
}

std::vector<EditorLine> BlockLines() {
  std::vector<EditorLine> lines;
  // Copies the records, because inserting and deleting shifts the lines that the marks point at.
  for (int i = E().blockBegin; i <= E().blockEnd; ++i) lines.push_back(LineRecord(i));
  return lines;
}

void InsertLines(int at, const std::vector<EditorLine>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) InsertLineAt(at + static_cast<int>(i), lines[i]);
}

void BlockCopy() {
  EditorState& e = E();
  if (!BlockMarked()) return;
  std::vector<EditorLine> lines = BlockLines();
  if (RefuseWhenFull(static_cast<int>(lines.size()))) return;
  int at = e.cursorLine;
  InsertLines(at, lines);
  e.blockBegin = static_cast<uint16_t>(at);
  e.blockEnd = static_cast<uint16_t>(at + lines.size() - 1);
  e.cursorColumn = 1;
  FixLastLineInUse();
}

void BlockMove() {
  EditorState& e = E();
  if (!BlockMarked()) return;
  int b = e.blockBegin, end = e.blockEnd, at = e.cursorLine;
  // The first line of the block is allowed as a target and leaves the text as it was; any other
  // line inside would vanish with the delete.
  if (at > b && at <= end) {
    StatusMessage("The block cannot be moved into itself");
    return;
  }
  std::vector<EditorLine> lines = BlockLines();
  int count = static_cast<int>(lines.size());
  // Each delete pulls the next block line up to b, so the same number is deleted count times. This
  // frees as many records as the insert needs, hence no check for room.
  for (int i = 0; i < count; ++i) DeleteLineAt(b);
  if (at > end) at -= count;
  InsertLines(at, lines);
  e.blockBegin = static_cast<uint16_t>(at);
  e.blockEnd = static_cast<uint16_t>(at + count - 1);
  e.cursorLine = static_cast<uint16_t>(at);
  e.cursorColumn = 1;
  FixLastLineInUse();
}

void BlockDelete() {
  EditorState& e = E();
  if (!BlockMarked()) return;
  int b = e.blockBegin, end = e.blockEnd, count = end - b + 1;
  for (int i = 0; i < count; ++i) DeleteLineAt(b);
  e.blockBegin = e.blockEnd = 0;
  // A cursor below the block stays on its line, which moved up by count; one inside goes to the
  // line that took the block's place.
  if (e.cursorLine > end)
    e.cursorLine = static_cast<uint16_t>(e.cursorLine - count);
  else if (e.cursorLine >= b)
    e.cursorLine = static_cast<uint16_t>(b);
  e.cursorColumn = 1;
  if (e.lastLineInUse < 1) e.lastLineInUse = 1;
  FixLastLineInUse();
}

// ---- prompts and screens ---------------------------------------------------

std::string AskOnStatus(const std::string& prompt) {
  ShowStatus(prompt);
  std::string text;
  StatusLineInput(text, 60, false);
  ShowStatus("");
  return TrimRight(text);
}

bool IsDirectory(const std::string& name) {
  std::string host;
  std::error_code ec;
  // With the error code is_directory does not throw; a failed query counts as no directory.
  return ResolveExisting(name, host) == kDosOk && std::filesystem::is_directory(host, ec);
}

// Reads a file the user named, in one attempt: an open for reading that
// denies nothing can never meet another node's lock, so a refusal is final
// (no permission, not a file) and is reported at once instead of retried.
bool ReadNamedFile(const std::string& name, std::string& bytes) {
  if (!FileExists(name)) {
    StatusMessage("File not found: " + name);
    return false;
  }
  if (IsDirectory(name)) {
    StatusMessage("Cannot insert " + name + ": it is a directory");
    return false;
  }
  DosFile f;
  if (DosOpen(f, name, kOpenReadDenyNone) == kDosOk && ReadToEnd(f, bytes)) return true;
  StatusMessage("Cannot read " + name);
  return false;
}

void InsertFile() {
  EditorState& e = E();
  std::string name = AskOnStatus("Insert which file? > ");
  if (name.empty()) return;
  std::string bytes;
  if (!ReadNamedFile(name, bytes)) return;
  int nuls = 0;
  std::vector<EditorLine> lines = LinesFromBytes(bytes, nuls);
  NoteLeftOutNuls(nuls);
  if (lines.empty()) return;
  // All or nothing: a file that does not fit whole leaves the text unchanged. This message then
  // replaces the one about left out zeros.
  if (!RoomForLines(static_cast<int>(lines.size()))) {
    StatusMessage("Not enough room for " + name + ": " + LongToDecimal(static_cast<int32_t>(lines.size())) +
                  " lines");
    return;
  }
  InsertLines(e.cursorLine, lines);
  e.cursorColumn = 1;
  FixLastLineInUse();
}

void WriteFile() {
  std::string name = AskOnStatus("Write the text to which file? > ");
  if (name.empty()) return;
  if (IsDirectory(name)) {
    StatusMessage("Cannot write " + name + ": it is a directory");
    return;
  }
  if (FileExists(name)) {
    ShowStatus(name + " exists: overwrite it? (y/N) ");
    std::bitset<256> set;
    // Enter and Esc are accepted as answers too, but only Y overwrites the file.
    set.set('Y').set('N').set(kKeyEnter).set(kKeyEsc);
    if (ReadKeyFromSet(set) != 'Y') {
      StatusMessage("Not written: " + name + " is kept as it was");
      return;
    }
  }
  if (WriteTextFile(name, ExportEditorText()))
    StatusMessage("Text written to " + name);
  else
    StatusMessage("Cannot write " + name);
}

// Rows 6 to 24: the status line on row 25 says how to leave the help.
const char* const kHelpLines[] = {
    " Cursor                                 Editing",
    " Arrows, ^U ^J ^G ^Z, wheel  move       Ins, ^V       insert / overwrite",
    " ^S ^E, Ctrl-Left/Right  word           Backspace     delete left",
    " Home, End   line start / end           Del           delete at the cursor",
    " PgUp ^T, PgDn ^B   page                ^Y            delete the line",
    " Ctrl-Home, Ctrl-End  text start / end  ^Q Y          delete to the line's end",
    " ^W, ^C   scroll up / down              ^X            delete the word right",
    " ^Q J, ^Q G   jump to a line            ^N            break the line here",
    " ^K U ^K D ^K L ^K R   move             Enter         new line (paragraph end)",
    " Blocks of whole lines                  Tab           next tab stop (every 5)",
    " ^K B, ^K K (^K E)  mark first / last   ^R            reflow the paragraph",
    " ^K C  copy to the cursor line          ^Q 1-4 0-9    line-drawing character",
    " ^K V (^K M)  move   ^K Y  delete       ^Q ^letter    insert a control char",
    " Search                                 ^_, ^Q U      undo the last change",
    " ^Q F find (any case)   ^L, ^Q L again  ^^, ^Q R      redo what was undone",
    " Files                                  Leaving",
    " Alt-I  insert a text file              Alt-S, ESC S  save and leave",
    " Alt-W  write the text to a file        Alt-A         abort this message",
    " ^K S   save and go on                  ESC           save, abort or continue",
};

void ShowHelp() {
  // Saves rows 5 to 25, exactly those the help covers, so that closing it needs no redraw and the
  // shadow lines stay true.
  std::vector<Cell> saved(Screen() + 4 * kScreenColumns, Screen() + 25 * kScreenColumns);
  CursorState cursor = Cursor();
  for (int y = 5; y <= 25; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) ScreenCell(x, y) = Cell{' ', 0x1F};
  int y = 5;
  PutEditorText(" Editor keys, F1 or ^O (other extended keys play the macros of MACROS.LCL)", 1, y++, 0x4F);
  for (const char* line : kHelpLines) PutEditorText(line, 1, y++, 0x1F);
  ShowStatusKeepCursor(" Press any key to return to the text");
  Cursor().visible = false;
  uint8_t key = ReadEditorKey();
  // An extended key arrives as 0 and a scan code; the second byte is taken as well, or it would be
  // read as a command to the editor.
  if (key == 0) ReadEditorKey();
  std::copy(saved.begin(), saved.end(), Screen() + 4 * kScreenColumns);
  Cursor() = cursor;
}

bool AskAbort() {
  ShowStatus(" Abort this message? (y/N) ");
  std::bitset<256> set;
  set.set('Y').set('N').set(kKeyEnter).set(kKeyEsc);
  bool yes = ReadKeyFromSet(set) == 'Y';
  ShowModeStatus();
  return yes;
}

void Leave(uint16_t result) {
  g_core.leave = true;
  g_core.result = result;
}

void SaveAndLeave() {
  // A failed save keeps the session open with its message on the status line, so the text is not
  // lost.
  if (SaveText()) Leave(1);
}

void AskSaveAbortContinue() {
  ShowStatus(" Save, Abort or Continue? (S/A/C) ");
  std::bitset<256> set;
  set.set('S').set('A').set('C').set(kKeyEsc);
  uint8_t answer = ReadKeyFromSet(set);
  // Comes before the save, so that the mode line does not replace the message of a failed one. C
  // and Esc match neither test below and return to the text.
  ShowModeStatus();
  if (answer == 'S') SaveAndLeave();
  if (answer == 'A') Leave(0);
}

// Every command that changed the text becomes a step of the undo history.
// Typed characters are undone a word at a time (a word and the spaces typed
// after it), a run of Backspaces or of Deletes at once.
void NoteInHistory(uint8_t command, uint8_t key) {
  EditHistory& history = g_core.history;
  if (command == kEdUndo || command == kEdRedo) {
    // The history has already put the text and the view back.
  } else if (command == kEdJumpToLine) {
    history.AfterMove();
  } else {
    // Typing "ab cd" gives two steps: the space still joins "ab", and the c after it starts anew.
    // Any other command in between ends the run as well.
    bool join = command == g_core.lastCommand &&
                (command == kEdBackspace || command == kEdDelete ||
                 (command == kEdInsertChar && !(key != ' ' && g_core.lastKey == ' ')));
    history.AfterChange(join);
  }
  g_core.lastCommand = command;
  g_core.lastKey = key;
}

void Execute(uint8_t command, uint8_t key) {
  EditorState& e = E();
  switch (command) {
    case kEdUp:
      if (e.cursorLine > 1) --e.cursorLine;
      break;
    case kEdDown:
      if (e.cursorLine < e.lastLineInUse) ++e.cursorLine;
      break;
    case kEdLeft: MoveLeft(); break;
    case kEdRight: MoveRight(); break;
    case kEdWordLeft: WordLeft(); break;
    case kEdWordRight: WordRight(); break;
    case kEdBackspace: Backspace(); break;
    case kEdDelete: DeleteAtCursor(); break;
    case kEdDeleteLine: DeleteCurrentLine(); break;
    case kEdTab: Tab(); break;
    case kEdHome: e.cursorColumn = 1; break;
    case kEdEnd: e.cursorColumn = static_cast<uint16_t>(Len(e.cursorLine) + 1); break;
    case kEdTextStart:
      e.cursorLine = 1;
      e.cursorColumn = 1;
      break;
    case kEdTextEnd:
      e.cursorLine = std::max<uint16_t>(e.lastLineInUse, 1);
      e.cursorColumn = static_cast<uint16_t>(Len(e.cursorLine) + 1);
      break;
    case kEdToggleInsert:
      e.insertMode = e.insertMode ? 0 : 1;
      ShowModeStatus();
      break;
    case kEdPageUp: PageMove(-1); break;
    case kEdPageDown: PageMove(1); break;
    case kEdEnter: SplitLine(true); break;
    case kEdCtrlC: Scroll(1); break;
    case kEdHelp: ShowHelp(); break;
    case kEdAbort:
      if (AskAbort()) Leave(0);
      break;
    case kEdSave: SaveAndLeave(); break;
    case kEdEscape: AskSaveAbortContinue(); break;
    case kEdInsertChar: InsertChar(key); break;
    case kEdInsertFile: InsertFile(); break;
    case kEdInsertLine: SplitLine(false); break;
    case kEdScrollUp: Scroll(-1); break;
    case kEdBlockBegin: e.blockBegin = e.cursorLine; break;
    case kEdBlockEnd: e.blockEnd = e.cursorLine; break;
    case kEdBlockDelete: BlockDelete(); break;
    case kEdBlockMove: BlockMove(); break;
    case kEdBlockCopy: BlockCopy(); break;
    case kEdSaveContinue:
      if (SaveText()) StatusMessage("Text saved");
      break;
    case kEdJumpToLine:
      JumpToLine();
      // The jump may put the cursor below the last line in use; the lines down to it then count as
      // in use.
      FixLastLineInUse();
      break;
    case kEdFind: SearchPrompt(); break;
    case kEdWriteFile: WriteFile(); break;
    case kEdCtrlX: DeleteWordRight(); break;
    case kEdFindAgain: SearchAgain(); break;
    case kEdReflow: ReflowParagraph(); break;
    case kEdDeleteToEnd: DeleteToLineEnd(); break;
    case kEdUndo:
      if (!g_core.history.Undo()) StatusMessage("Nothing to undo");
      break;
    case kEdRedo:
      if (!g_core.history.Redo()) StatusMessage("Nothing to redo");
      break;
    default: break;
  }
}

}  // namespace

// Expects the blank records made by InitEditorState, since only the lines loaded are overwritten.
// Lines beyond the capacity are dropped and reported by returning false.
bool ImportEditorText(const std::string& bytes) {
  EditorState& e = E();
  int nuls = 0;
  std::vector<EditorLine> lines = LinesFromBytes(bytes, nuls);
  size_t fit = std::min<size_t>(lines.size(), e.capacity);
  for (size_t i = 0; i < fit; ++i) LineRecord(static_cast<int>(i) + 1) = lines[i];
  // An empty text still has one line for the cursor to stand on.
  e.lastLineInUse = static_cast<uint16_t>(std::max<size_t>(fit, 1));
  return fit == lines.size();
}

std::string ExportEditorText() {
  std::string out;
  // Empty lines after the last text are left out. Soft breaks are written as CR LF like hard ones,
  // so a reload takes each line for a paragraph of its own.
  int last = LastTextLine();
  for (int i = 1; i <= last; ++i) {
    out += Text(i);
    out += "\r\n";
  }
  return out;
}

void EditMessage(uint16_t& result, uint8_t mode) {
  CursorState savedCursor = Cursor();
  g_editorDisplay.colourMode = false;
  InitEditorState();
  g_core = CoreState{};
  E().colourModeCopy = g_editorDisplay.colourMode;
  // Rows 1 to 4 belong to the caller, so a clear-screen starts at row 5 during the session;
  // leaving sets it back to 1.
  g_consoleOutput.clearTop = 5;
  g_consoleOutput.reverse = false;
  g_consoleOutput.pendingEscape.clear();
  Cursor().visible = true;
  OpenKeyNameFile();

  bool complete = true;
  // Any other mode starts with an empty text, as does a temporary file that cannot be read.
  if (mode == 1) {
    std::string bytes;
    if (ReadTempFile(bytes)) complete = ImportEditorText(bytes);
  }
  FullRedraw();
  if (!complete)
    StatusMessage("The text is longer than " + LongToDecimal(E().capacity) +
                  " lines: only the lines shown are kept");

  // Follows the import, so that the history starts from the loaded text.
  g_core.history.Reset();
  while (!g_core.leave) {
    UpdateScreen();
    uint8_t key = 0;
    uint8_t command = GetEditorCommand(key);
    // Runs once the key is there but before the command, so that an old message goes away while
    // one set by this command stays until the next key.
    E().afterKeyHook();
    g_core.history.BeforeCommand();
    Execute(command, key);
    NoteInHistory(command, key);
  }

  DosClose(E().keyNameFile);
  E().keyNamesAvailable = false;
  // From here on LineRecord has no records to return, so nothing after this may touch the text.
  FreeEditorBuffer();
  g_consoleOutput.clearTop = 1;
  Cursor() = savedCursor;
  result = g_core.result;
}
