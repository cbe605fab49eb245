// Undo and redo in the editor inside the program: what is stored is the
// text as undone and redone on the screen.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class EditorUndo : public ReadingScenario {
 protected:
  std::string LastText() const {
    const MsgHeader h = Header(1, HeaderCountOf(1));
    const auto bytes = ReadBytes(TextFile(1));
    return std::string(bytes.begin() + h.TextStart, bytes.begin() + h.TextStart + h.TextLength);
  }
};

TEST_F(EditorUndo, TypeUndoRedoAndStore) {
  // ^_ undoes "delta", "gamma " and the line split; ^^ puts the split back
  // with the cursor on the new line; ^Q U and ^Q R take back and redo the X;
  // a new change leaves nothing to redo.
  const int before = HeaderCountOf(1);
  RunResult r = Run(ChooseFolder(1) +
                    "<Alt-P> <Enter> <Down> \"Bob\" <Down> \"Undo\" <Enter> \"Y\" "
                    "\"alpha beta\" <Enter> \"gamma delta\" @snap typed "
                    "<hex-1F> <hex-1F> <hex-1F> @snap undone "
                    "<hex-1E> \"X\" <Ctrl-Q> \"U\" @snap taken <Ctrl-Q> \"R\" \"Y\" <hex-1E> @snap redone "
                    "<Alt-S>");
  EXPECT_EQ(r.exitCode, 99) << r.out;
  EXPECT_EQ(Row("typed", 7).substr(0, 12), "gamma delta ");
  EXPECT_EQ(Row("undone", 6).substr(0, 11), "alpha beta ");
  EXPECT_EQ(Row("undone", 7).substr(0, 11), std::string(11, ' '));
  EXPECT_EQ(Row("taken", 7).substr(0, 2), "  ");
  EXPECT_EQ(Row("redone", 7).substr(0, 3), "XY ");
  EXPECT_EQ(Row("redone", 25).rfind("Nothing to redo", 0), 0u) << Row("redone", 25);
  ASSERT_EQ(HeaderCountOf(1), before + 1);
  EXPECT_EQ(LastText(), std::string("alpha beta\rXY\r\0", 15));
}

}  // namespace
}  // namespace reading
