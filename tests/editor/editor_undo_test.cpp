#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/editor_undo.h"
#include "editor_test_util.h"

using editor_test::EditorFixture;
using editor_test::SetLines;

namespace {

class EditHistoryTest : public EditorFixture {
 protected:
  // Every line record up to a little beyond the text, with its break and
  // cut flags, and the view: all that an undo must put back.
  static std::string State() {
    std::string s;
    for (int n = 1; n <= 60; ++n) {
      const EditorLine& l = LineRecord(n);
      s += l.text + "|" + std::to_string(l.breakFlag) + (l.wordCut ? "c" : "") + "\n";
    }
    const EditorState& e = g_editor;
    s += "cursor " + std::to_string(e.cursorLine) + ":" + std::to_string(e.cursorColumn) + " top " +
         std::to_string(e.topLine) + " block " + std::to_string(e.blockBegin) + "-" + std::to_string(e.blockEnd) +
         " last " + std::to_string(e.lastLineInUse);
    return s;
  }
  static int RecordCount() { return static_cast<int>(g_editorBuffer.lines.size()); }
};

// Changes of every shape the editor makes: lines inserted and deleted (as
// splits, joins, block operations and reflows do), texts and flags changed
// in place, runs that grow or shrink the text at its end.
void RandomChange(std::mt19937& rng) {
  EditorState& e = g_editor;
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int last = e.lastLineInUse;
  switch (pick(0, 4)) {
    case 0: {
      EditorLine line;
      line.text = "new" + std::to_string(pick(0, 999));
      line.breakFlag = static_cast<uint8_t>(pick(0, 1));
      InsertLineAt(pick(1, last + 1), line);
      break;
    }
    case 1:
      if (last > 1) {
        DeleteLineAt(pick(1, last));
      } else {
        LineRecord(1).text += "x";
      }
      break;
    case 2: LineRecord(pick(1, last)).text += static_cast<char>('a' + pick(0, 25)); break;
    case 3: {
      EditorLine& l = LineRecord(pick(1, last));
      l.breakFlag = l.breakFlag ? 0 : 1;
      l.wordCut = !l.wordCut;
      break;
    }
    default: {
      const int count = pick(2, 5), at = pick(1, last);
      for (int i = 0; i < count; ++i) InsertLineAt(at, EditorLine{"block" + std::to_string(i), 1, false});
      break;
    }
  }
  e.cursorLine = static_cast<uint16_t>(pick(1, e.lastLineInUse));
  e.cursorColumn = static_cast<uint16_t>(pick(1, 5));
  e.topLine = static_cast<uint16_t>(pick(1, e.cursorLine));
  e.blockBegin = static_cast<uint16_t>(pick(0, 3));
  e.blockEnd = static_cast<uint16_t>(pick(0, 6));
}

TEST_F(EditHistoryTest, UndoAndRedoWalkThroughEveryStepAndJoinedSteps) {
  SetLines({"alpha", "beta", "gamma", "delta"}, {0, 1, 0, 1});
  EditHistory history;
  history.Reset();
  std::mt19937 rng(20240612);
  // states[k]: the state after step k, as the user sees it on undoing to it.
  std::vector<std::string> states = {State()};
  for (int i = 0; i < 80; ++i) {
    const bool join = i % 4 != 0;  // three changes of four join the step before
    history.BeforeCommand();
    RandomChange(rng);
    history.AfterChange(join);
    if (join) {
      states.back() = State();
    } else {
      states.push_back(State());
    }
  }
  ASSERT_EQ(history.UndoCount(), states.size() - 1);
  // An undo puts back the text of the step before and the view from just
  // before the step's first change, which is where the step before left it.
  for (size_t k = states.size() - 1; k > 0; --k) {
    ASSERT_TRUE(history.Undo()) << "step " << k;
    EXPECT_EQ(State(), states[k - 1]) << "undo to step " << k - 1;
    EXPECT_EQ(RecordCount(), g_editor.capacity + 2);
  }
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(history.RedoCount(), states.size() - 1);
  for (size_t k = 1; k < states.size(); ++k) {
    ASSERT_TRUE(history.Redo()) << "step " << k;
    EXPECT_EQ(State(), states[k]) << "redo of step " << k;
    EXPECT_EQ(RecordCount(), g_editor.capacity + 2);
  }
  EXPECT_FALSE(history.Redo());
}

TEST_F(EditHistoryTest, UndoPutsBackTheViewFromBeforeTheChange) {
  SetLines({"one", "two", "three"});
  EditHistory history;
  history.Reset();
  g_editor.cursorLine = 2;
  g_editor.cursorColumn = 3;
  g_editor.topLine = 2;
  g_editor.blockBegin = 1;
  g_editor.blockEnd = 2;
  history.BeforeCommand();
  DeleteLineAt(1);
  DeleteLineAt(1);
  g_editor.cursorLine = 1;
  g_editor.cursorColumn = 1;
  g_editor.topLine = 1;
  g_editor.blockBegin = g_editor.blockEnd = 0;
  history.AfterChange(false);
  const std::string after = State();
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(LineRecord(1).text, "one");
  EXPECT_EQ(LineRecord(2).text, "two");
  EXPECT_EQ(LineRecord(3).text, "three");
  EXPECT_EQ(g_editor.cursorLine, 2);
  EXPECT_EQ(g_editor.cursorColumn, 3);
  EXPECT_EQ(g_editor.topLine, 2);
  EXPECT_EQ(g_editor.bottomLine, 2 + g_editor.pageSpan);
  EXPECT_EQ(g_editor.blockBegin, 1);
  EXPECT_EQ(g_editor.blockEnd, 2);
  EXPECT_EQ(g_editor.lastLineInUse, 3);
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(State(), after);
}

TEST_F(EditHistoryTest, KeepsTheLastHundredSteps) {
  SetLines({""});
  EditHistory history;
  history.Reset();
  std::vector<std::string> texts = {""};
  for (int i = 1; i <= 150; ++i) {
    history.BeforeCommand();
    LineRecord(1).text += std::to_string(i % 10);
    history.AfterChange(false);
    texts.push_back(LineRecord(1).text);
  }
  EXPECT_EQ(history.UndoCount(), kUndoSteps);
  for (size_t i = 0; i < kUndoSteps; ++i) ASSERT_TRUE(history.Undo());
  EXPECT_FALSE(history.Undo());
  EXPECT_EQ(LineRecord(1).text, texts[150 - kUndoSteps]);
  for (size_t i = 0; i < kUndoSteps; ++i) ASSERT_TRUE(history.Redo());
  EXPECT_EQ(LineRecord(1).text, texts[150]);
}

TEST_F(EditHistoryTest, ANewChangeDropsWhatCouldBeRedone) {
  SetLines({"a"});
  EditHistory history;
  history.Reset();
  for (const char* text : {"ab", "abc"}) {
    history.BeforeCommand();
    LineRecord(1).text = text;
    history.AfterChange(false);
  }
  ASSERT_TRUE(history.Undo());
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(history.RedoCount(), 2u);
  history.BeforeCommand();
  LineRecord(1).text = "aX";
  history.AfterChange(true);  // never joins a step that was undone
  EXPECT_EQ(history.RedoCount(), 0u);
  EXPECT_FALSE(history.Redo());
  EXPECT_EQ(LineRecord(1).text, "aX");
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(LineRecord(1).text, "a");
  EXPECT_FALSE(history.Undo());
}

TEST_F(EditHistoryTest, AMoveOrAnUnchangedTextMakesNoStep) {
  SetLines({"one", "two"});
  EditHistory history;
  history.Reset();
  history.BeforeCommand();
  g_editor.cursorLine = 2;
  history.AfterChange(false);
  // A jump far beyond the text makes those lines count as in use, which is
  // no change to undo.
  history.BeforeCommand();
  g_editor.cursorLine = 500;
  g_editor.lastLineInUse = 500;
  history.AfterMove();
  EXPECT_EQ(history.UndoCount(), 0u);
  history.BeforeCommand();
  LineRecord(500).text = "far";
  history.AfterChange(false);
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(LineRecord(500).text, "");
  EXPECT_EQ(LineRecord(2).text, "two");
  EXPECT_EQ(g_editor.lastLineInUse, 500);
  EXPECT_FALSE(history.Undo());
}

}  // namespace
