/*
 * Reads input on the status line and uses it to move the cursor, either to a numbered line or to
 * the next match of a text. StatusLineInput does the typing for both prompts. SearchPrompt stores
 * the text and options in g_editor and then runs SearchAgain, so a later repeat works from the
 * same stored values. FindText does the comparing and moves nothing itself.
 */
#include "editor/editor_search.h"

#include "editor/console_input.h"
#include "editor/editor_buffer.h"
#include "editor/editor_display.h"
#include "editor/editor_keys.h"
#include "platform/ascii_case.h"
#include "screen/keys.h"
#include "screen/text_helpers.h"

namespace {


// Steps back, overwrites the character with a blank and steps back again, since a backspace alone
// only moves the cursor.
void EraseLastShown() { EmitText("\b \b"); }

}  // namespace

void StatusLineInput(std::string& text, int limit, bool upper) {
  text.clear();
  for (;;) {
    uint8_t key = 0;
    if (!PollEditorKeyRead(key)) {
      WaitConsoleInput(1000);  // nothing yet: wait for input instead of spinning
      continue;
    }
    // Arrow and function keys arrive as several bytes; none of them is typed.
    key = PromptCharacter(key);
    if (key == 0) continue;
    if (upper) key = UpperCaseAscii(key);
    if (key == kKeyEnter) return;
    if ((key >= 32 && key <= 126) || key >= 128) {
      // The test comes before the append, so a limit of 4 lets in a fifth character. Further ones
      // are neither stored nor shown.
      if (static_cast<int>(text.size()) <= limit) {
        text.push_back(static_cast<char>(key));
        EmitText(std::string(1, static_cast<char>(key)));
      }
    } else if (key == kKeyBackspace || key == kKeyRubout) {
      // With nothing typed, erasing would eat into the prompt.
      if (!text.empty()) {
        EraseLastShown();
        text.pop_back();
      }
    } else if (key == Ctrl('X') || key == Ctrl('U')) {
      while (!text.empty()) {
        EraseLastShown();
        text.pop_back();
      }
    }
  }
}

void JumpToLine() {
  EditorState& e = g_editor;
  ShowStatus("Jump to which line? >     ");
  std::string s;
  StatusLineInput(s, 4, false);
  int n = LeadingNumber(s);
  if (n > 0 && n < e.capacity) {
    e.cursorLine = static_cast<uint16_t>(n);
    e.cursorColumn = 1;
    e.topLine = static_cast<uint16_t>(n);
    int bottom = n + e.pageSpan;
    if (bottom > e.capacity) {
      e.bottomLine = e.capacity;
      e.topLine = static_cast<uint16_t>(e.capacity - e.pageSpan);
    } else {
      e.bottomLine = static_cast<uint16_t>(bottom);
    }
  }
  SetColourCode('0');
  ShowStatus("");
}

// column and line are the start on entry and the match on return; without a match both stay as
// they were. The search runs downwards and does not wrap to the top.
bool FindText(uint16_t& column, uint16_t& line, std::string search, const std::string& options) {
  bool caseless = options.find('U') != std::string::npos;
  if (caseless) search = UpperNoTrail(search);
  // An empty text would otherwise match at once wherever the search began.
  if (search.empty()) return false;
  for (int i = line; i < g_editor.capacity; ++i) {
    std::string text = LineRecord(i).text;
    if (caseless) text = UpperNoTrail(text);
    // On the starting line a match must begin right of the column: any
    // later match there counts, not only the first in the line.
    size_t from = i == line ? column : 0;
    if (from > text.size()) continue;
    size_t found = text.find(search, from);
    if (found == std::string::npos) continue;
    // Columns count from 1 and find from 0. Starting at column 5 searches from index 5, which is
    // column 6, so a repeat does not find the match under the cursor again.
    column = static_cast<uint16_t>(found + 1);
    line = static_cast<uint16_t>(i);
    return true;
  }
  return false;
}

void SearchPrompt() {
  EditorState& e = g_editor;
  ShowStatus("Search for > ");
  StatusLineInput(e.searchText, 60, false);
  // 'U' makes FindText ignore case.
  e.searchOptions.assign(1, 'U');
  // Cleared before the search, or a "No match found" from SearchAgain would be wiped.
  ShowStatus("");
  SearchAgain();
}

void SearchAgain() {
  EditorState& e = g_editor;
  uint16_t column = e.cursorColumn, line = e.cursorLine;
  if (FindText(column, line, e.searchText, e.searchOptions)) {
    e.cursorColumn = column;
    e.cursorLine = line;
  } else {
    ShowStatus("No match found");
    // The hook runs at the end of a PollEditorKeyRead call, so the message is left standing here.
    e.afterKeyHook = ClearStatusOnce;
  }
}
