// Undo and redo for the message editor. Each change to the text is one step
// that keeps only the run of lines it replaced, found by comparing the text
// with a copy of it as it stood after the step before; the step also keeps
// where the cursor and the view stood before and after it, so that undo puts
// the user back where the change was made. The history lives for one run of
// the editor and holds at most kUndoSteps steps: the oldest is dropped first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editor/editor_buffer.h"

constexpr size_t kUndoSteps = 100;

// The parts of EditorState that a step puts back besides the lines.
struct EditorView {
  uint16_t cursorLine = 1, cursorColumn = 1, topLine = 1;
  uint16_t blockBegin = 0, blockEnd = 0;
  uint16_t lastLineInUse = 1;
};

class EditHistory {
 public:
  // A history for the text now in the editor lines, with nothing to undo.
  void Reset();
  // Before each command: where the cursor and the view stand now.
  void BeforeCommand();
  // After a command that may have changed the text: a change becomes a new
  // step, or joins the last step when join is set and the command before
  // made that step (a run of typed characters undone at once).
  void AfterChange(bool join);
  // After a command that only moves: the text copy follows without a step
  // (a jump beyond the text makes more lines count as in use).
  void AfterMove();
  // False when there is nothing to undo or redo.
  bool Undo();
  bool Redo();
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }

 private:
  struct Step {
    int start = 0;                  // index in the text of the first changed line
    std::vector<EditorLine> lines;  // the lines the text held there before (after, once undone)
    size_t replacedCount = 0;       // how many lines stand there instead now
    EditorView before, after;
  };
  void Apply(Step& step);
  void TakeCopy();

  std::vector<EditorLine> copy_;  // lines 1.. of the text as of the last step
  std::deque<Step> undo_, redo_;
  EditorView viewBefore_;
  bool lastMadeStep_ = false;
};

// Equal in text, break and word cut.
bool SameLine(const EditorLine& a, const EditorLine& b);
