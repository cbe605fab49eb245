#include "editor/editor_buffer.h"

#include <algorithm>

#include "editor/console_input.h"
#include "msgbase/bbs_config.h"
#include "platform/ascii_case.h"
#include "platform/environment.h"
#include "stops/stops.h"
#include "screen/keys.h"
#include "screen/text_helpers.h"

EditorBuffer g_editorBuffer;
EditorLine ShadowLines[kShadowLineCount + 1];
EditorState g_editor;

void NoEditorHook() {}

int WrapWidthFromArgument(const std::string& argument) {
  // A leading minus is not a number text for LeadingNumber's 16-bit result;
  // a negative width has no sensible meaning, so it counts as the default.
  size_t i = argument.find_first_not_of(' ');
  if (i != std::string::npos && argument[i] == '-') return 79;
  int width = LeadingNumber(argument);
  if (width == 0 || width > 79) width = 79;
  return width;
}

void InitEditorState() {
  EditorState& e = g_editor;
  e.wrapWidth = static_cast<int16_t>(WrapWidthFromArgument(ParamStr(2)));
  e.cursorColumn = 1;
  e.cursorLine = 1;
  e.firstTextRow = 6;
  e.lastTextRow = 24;
  e.topLine = 1;
  e.bottomLine = 19;
  e.pageSpan = 18;
  e.statusRow = 25;
  e.insertMode = 1;
  e.textColourDigit = '0';
  e.blockBegin = 0;
  e.blockEnd = 0;
  e.lastLineInUse = 1;
  e.searchText = std::string("\x01\x02\x03\x04", 4);
  e.searchOptions.clear();
  e.afterKeyHook = NoEditorHook;
  e.idleHook = NoEditorHook;
  e.colourDigits.reset();
  for (char d = '0'; d <= '7'; ++d) e.colourDigits.set(static_cast<uint8_t>(d));
  e.rulerMode = 0;
  e.colourCodesDisabled = false;
  e.lastActivityTime = 0;

  // Memory is not the limit here that it was under DOS: every record of the
  // full capacity is allocated up front, so nothing is allocated while editing.
  e.capacity = kEditorMaxCapacity;
  auto& lines = g_editorBuffer.lines;
  lines.clear();
  lines.resize(e.capacity + 2);
  for (auto& record : lines) record = std::make_unique<EditorLine>();
  for (auto& shadow : ShadowLines) ClearLine(shadow);
}

void FreeEditorBuffer() { g_editorBuffer.lines.clear(); }

EditorLine& LineRecord(int n) { return *g_editorBuffer.lines[n]; }

void ClearLine(EditorLine& line) {
  line.text.clear();
  line.breakFlag = 1;
  line.wordCut = false;
}

uint8_t LineLength(int n) { return static_cast<uint8_t>(LineRecord(n).text.size()); }

uint8_t LineCharAt(int n, int position) {
  const std::string& t = LineRecord(n).text;
  // Beyond the text there is nothing to read; 0 as for an empty line.
  if (position < 1 || position > static_cast<int>(t.size())) return 0;
  return static_cast<uint8_t>(t[position - 1]);
}

void DeleteInLine(int n, int position, int count) {
  std::string& t = LineRecord(n).text;
  if (position < 1 || count <= 0 || position > static_cast<int>(t.size())) return;
  t.erase(position - 1, count);
}

void TrimLineEnd(int n) { DropTrailingSpaces(LineRecord(n).text); }

void PlaceTextInLine(const std::string& text, int n, int column) {
  std::string& t = LineRecord(n).text;
  if (column < 1) column = 1;
  int len = static_cast<int>(text.size());
  int endColumn = g_editor.insertMode ? column - 1 : column + len - 1;
  endColumn = std::min(endColumn, kEditorLineMax);
  if (static_cast<int>(t.size()) < endColumn) t.append(endColumn - t.size(), ' ');
  if (column > kEditorLineMax) return;
  if (g_editor.insertMode) {
    t.insert(column - 1, text);
  } else {
    t.replace(column - 1, std::min<size_t>(len, t.size() - (column - 1)), text);
  }
  if (t.size() > kEditorLineMax) t.resize(kEditorLineMax);
}

int WrapPoint(const std::string& line, int width) {
  int length = static_cast<int>(line.size());
  width = std::max(width, 1);
  // The last space that leaves the line within the width (a space just past
  // the width will do: it is trimmed off). A word is never split where the
  // cursor happens to be, even while it is typed; only a single word longer
  // than the width is cut hard.
  int p = std::min(length, width + 1);
  while (p > 0 && line[p - 1] != ' ') --p;
  return p > 0 ? p : std::min(width, length);
}

void SplitLineAtWord(std::string& line, std::string& tail) {
  int p = WrapPoint(line, g_editor.wrapWidth);
  tail = line.substr(p, kEditorLineMax);
  line.erase(p);
}

void InsertLineAt(int n, const EditorLine& record) {
  EditorState& e = g_editor;
  if (n < 1 || n > e.capacity) return;
  if (e.blockBegin >= n) ++e.blockBegin;
  if (e.blockEnd >= n) ++e.blockEnd;
  auto& lines = g_editorBuffer.lines;
  // The record of the last usable line drops off the end; the core checks
  // for room before it inserts so that no text is lost this way.
  std::unique_ptr<EditorLine> fresh = std::make_unique<EditorLine>(record);
  for (int i = e.capacity; i > n; --i) lines[i] = std::move(lines[i - 1]);
  lines[n] = std::move(fresh);
  // A line inserted past the end becomes the last line itself.
  if (n > e.lastLineInUse)
    e.lastLineInUse = static_cast<uint16_t>(n);
  else
    ++e.lastLineInUse;
  if (e.lastLineInUse > e.capacity) e.lastLineInUse = e.capacity;
}

void DeleteLineAt(int n) {
  EditorState& e = g_editor;
  if (n < 1 || n > e.capacity) return;
  if (e.blockBegin > n) --e.blockBegin;
  if (e.blockEnd > n) --e.blockEnd;
  auto& lines = g_editorBuffer.lines;
  std::unique_ptr<EditorLine> gone = std::move(lines[n]);
  for (int i = n; i < e.capacity; ++i) lines[i] = std::move(lines[i + 1]);
  ClearLine(*gone);
  lines[e.capacity] = std::move(gone);
  // Deleting a line past the end leaves the text as long as it was.
  if (n <= e.lastLineInUse && e.lastLineInUse > 0) --e.lastLineInUse;
}

int FirstDifference(const EditorLine& a, const EditorLine& b) {
  if (a.text.empty() || b.text.empty()) return 1;
  size_t shorter = std::min(a.text.size(), b.text.size());
  for (size_t i = 0; i < shorter; ++i)
    if (a.text[i] != b.text[i]) return static_cast<int>(i) + 1;
  return static_cast<int>(shorter) + 1;
}

void ReflowFrom(int n) {
  EditorState& e = g_editor;
  const int w = std::max<int>(e.wrapWidth, 1);
  const EditorLine blank;
  if (n < 1 || n > e.capacity) return;

  if (LineLength(n) > w) {
    bool move = e.cursorColumn > w;
    TrimLineEnd(n);
    // The new line carries on line n's break: a paragraph that ended here
    // still ends after its last line, and a following paragraph is never
    // pulled up into this one.
    EditorLine fresh = blank;
    if (!move) {
      fresh.breakFlag = LineRecord(n).breakFlag;
      fresh.wordCut = LineRecord(n).wordCut;
    }
    if (n < e.capacity) InsertLineAt(n + 1, fresh);
    LineRecord(n).wordCut = false;
    if (LineLength(n) > w) {
      std::string& text = LineRecord(n).text;
      SplitLineAtWord(text, LineRecord(n + 1).text);
      LineRecord(n).wordCut = text.back() != ' ';
      TrimLineEnd(n);
    }
    if (move) {
      ++e.cursorLine;
      e.cursorColumn = LineLength(e.cursorLine);
    }
    LineRecord(n).breakFlag = 0;
    ++n;
  }

  while (n < e.capacity && LineRecord(n).breakFlag == 0) {
    DrainConsole();
    int length = LineLength(n);
    const bool cut = LineRecord(n).wordCut;
    // One space separates the words, except where a word cut hard goes on.
    bool s = !cut && (length == 0 || LineCharAt(n, length) != ' ');
    int room = w - length - (s ? 1 : 0);
    EditorLine& next = LineRecord(n + 1);
    int column = length + (s ? 2 : 1);
    if (static_cast<int>(next.text.size()) < room) {
      if (!next.text.empty()) PlaceTextInLine(next.text, n, column);
      LineRecord(n).breakFlag = next.breakFlag;
      LineRecord(n).wordCut = next.wordCut;
      DeleteLineAt(n + 1);
    } else {
      int fit = room;
      while (room > 0 && static_cast<uint8_t>(next.text[room - 1]) != ' ') --room;
      if (room > 0) {
        std::string moved = next.text.substr(0, room - 1);
        next.text.erase(0, room);
        if (!moved.empty()) PlaceTextInLine(moved, n, column);
        LineRecord(n).wordCut = false;
      } else if (cut && fit > 0) {
        // The rest of the cut word fills this line up to the width.
        std::string moved = next.text.substr(0, fit);
        next.text.erase(0, fit);
        PlaceTextInLine(moved, n, column);
      }
      ++n;
    }
  }
}

bool OpenFileWithRetry(DosFile& f, uint8_t mode, const std::string& name) {
  std::string upper = UpperCaseAscii(name);
  for (;;) {
    int error = DosOpen(f, upper, mode, 128);
    if (error == kDosOk) return true;
    // Only another program's hold is worth waiting for; a file the host
    // refuses (permissions, a directory) never becomes readable by waiting.
    if (error == kDosSharingViolation) {
      if (KeyArrived() || !KeyRingEmpty()) {
        uint8_t key = ReadEditorKey();
        if (key == 0) ReadEditorKey();
        if (key == kKeyEsc) return false;
      }
      WaitConsoleInput(100);  // another program holds the file: try again shortly
      continue;
    }
    if (error == kDosFileNotFound || error == kDosPathNotFound) StopProgram(StopId::kFileNotFound, error, upper);
    if (error == kDosAccessDenied) StopProgram(StopId::kFileRefused, error, upper, DosOpenFailureText(f, error));
    StopOnError(error, "OpenFileWithRetry");
  }
}
