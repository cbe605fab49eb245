#include "editor/editor_undo.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

bool IsBlankRecord(const EditorLine& line) { return line.text.empty() && line.breakFlag == 1 && !line.wordCut; }

// The lines that make up the text: up to the last line in use, and up to
// the last line that is not a blank record, whichever is further. Every
// line beyond is blank, so two texts differ only within their lengths.
int TextLength() {
  const EditorState& e = g_editor;
  int last = 0;
  for (int n = e.capacity; n >= 1; --n) {
    if (!IsBlankRecord(LineRecord(n))) {
      last = n;
      break;
    }
  }
  return std::max<int>(last, std::min<int>(e.lastLineInUse, e.capacity));
}

EditorView CurrentView() {
  const EditorState& e = g_editor;
  return EditorView{e.cursorLine, e.cursorColumn, e.topLine, e.blockBegin, e.blockEnd, e.lastLineInUse};
}

void SetView(const EditorView& v) {
  EditorState& e = g_editor;
  e.cursorLine = v.cursorLine;
  e.cursorColumn = v.cursorColumn;
  e.topLine = v.topLine;
  e.bottomLine = static_cast<uint16_t>(v.topLine + e.pageSpan);
  e.blockBegin = v.blockBegin;
  e.blockEnd = v.blockEnd;
  e.lastLineInUse = v.lastLineInUse;
}

}  // namespace

bool SameLine(const EditorLine& a, const EditorLine& b) {
  return a.breakFlag == b.breakFlag && a.wordCut == b.wordCut && a.text == b.text;
}

void EditHistory::Reset() {
  undo_.clear();
  redo_.clear();
  lastMadeStep_ = false;
  viewBefore_ = CurrentView();
  TakeCopy();
}

void EditHistory::TakeCopy() {
  const int length = TextLength();
  copy_.clear();
  copy_.reserve(length);
  for (int n = 1; n <= length; ++n) copy_.push_back(LineRecord(n));
}

void EditHistory::BeforeCommand() { viewBefore_ = CurrentView(); }

void EditHistory::AfterMove() {
  if (static_cast<size_t>(TextLength()) != copy_.size()) TakeCopy();
  lastMadeStep_ = false;
}

void EditHistory::AfterChange(bool join) {
  const int now = TextLength();
  const int old = static_cast<int>(copy_.size());
  // The changed run: lines before it (prefix) and after it (suffix) are the
  // same in the copy and in the text.
  int prefix = 0;
  while (prefix < now && prefix < old && SameLine(LineRecord(prefix + 1), copy_[prefix])) ++prefix;
  if (prefix == now && prefix == old) {
    lastMadeStep_ = false;
    return;
  }
  int suffix = 0;
  while (suffix < now - prefix && suffix < old - prefix && SameLine(LineRecord(now - suffix), copy_[old - 1 - suffix]))
    ++suffix;

  if (join && lastMadeStep_ && !undo_.empty()) {
    // One step for both changes: the run covers both runs, and the lines it
    // held before the first change are the first step's lines with the
    // copy's lines (untouched by the first change) around them.
    Step& top = undo_.back();
    const int topPrefix = top.start;
    const int topSuffix = old - top.start - static_cast<int>(top.replacedCount);
    const int start = std::min(topPrefix, prefix);
    const int end = std::min(topSuffix, suffix);
    std::vector<EditorLine> lines(copy_.begin() + start, copy_.begin() + topPrefix);
    std::move(top.lines.begin(), top.lines.end(), std::back_inserter(lines));
    lines.insert(lines.end(), copy_.begin() + (old - topSuffix), copy_.begin() + (old - end));
    top.start = start;
    top.lines = std::move(lines);
    top.replacedCount = static_cast<size_t>(now - start - end);
    top.after = CurrentView();
  } else {
    Step step;
    step.start = prefix;
    step.lines.assign(copy_.begin() + prefix, copy_.begin() + (old - suffix));
    step.replacedCount = static_cast<size_t>(now - prefix - suffix);
    step.before = viewBefore_;
    step.after = CurrentView();
    undo_.push_back(std::move(step));
    if (undo_.size() > kUndoSteps) undo_.pop_front();
    redo_.clear();
  }

  // The copy follows the text in the changed run only.
  std::vector<EditorLine> changed;
  for (int n = prefix + 1; n <= now - suffix; ++n) changed.push_back(LineRecord(n));
  copy_.erase(copy_.begin() + prefix, copy_.begin() + (old - suffix));
  copy_.insert(copy_.begin() + prefix, std::make_move_iterator(changed.begin()), std::make_move_iterator(changed.end()));
  lastMadeStep_ = true;
}

// Puts the step's lines in place of the run that stands there now, and
// keeps the lines taken out in the step, so that applying it again reverses it.
void EditHistory::Apply(Step& step) {
  const int capacity = g_editor.capacity;
  auto& records = g_editorBuffer.lines;  // [0] template, 1..capacity, then the spare blank line
  const int at = step.start + 1;
  const int taken = static_cast<int>(step.replacedCount);
  const int given = static_cast<int>(step.lines.size());

  std::vector<EditorLine> out;
  out.reserve(taken);
  for (int i = 0; i < taken; ++i) out.push_back(std::move(*records[at + i]));
  std::vector<std::unique_ptr<EditorLine>> in;
  in.reserve(given);
  for (EditorLine& line : step.lines) in.push_back(std::make_unique<EditorLine>(std::move(line)));
  records.erase(records.begin() + at, records.begin() + at + taken);
  records.insert(records.begin() + at, std::make_move_iterator(in.begin()), std::make_move_iterator(in.end()));
  // Lines 1 to capacity and the spare line again: the records beyond the
  // text are blank, so blank records are dropped or added just before the spare.
  if (given > taken) {
    records.erase(records.begin() + capacity + 1, records.begin() + capacity + 1 + (given - taken));
  } else {
    for (int i = 0; i < taken - given; ++i)
      records.insert(records.begin() + (capacity + 1 - (taken - given)), std::make_unique<EditorLine>());
  }
  step.lines = std::move(out);
  step.replacedCount = static_cast<size_t>(given);
}

bool EditHistory::Undo() {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  Apply(step);
  SetView(step.before);
  redo_.push_back(std::move(step));
  TakeCopy();
  lastMadeStep_ = false;
  return true;
}

bool EditHistory::Redo() {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  Apply(step);
  SetView(step.after);
  undo_.push_back(std::move(step));
  TakeCopy();
  lastMadeStep_ = false;
  return true;
}
