// Jump to a line, search for a text and search again: editor commands that
// read their input on the status line and move the cursor. The core redraws
// the screen after them.
#pragma once
#include <cstdint>
#include <string>

// Reads a text typed at the cursor until Enter; the text may reach limit + 1
// characters. With upper set, keys are upper-cased first.
void StatusLineInput(std::string& text, int limit, bool upper);
void JumpToLine();
bool FindText(uint16_t& column, uint16_t& line, std::string search, const std::string& options);
void SearchPrompt();
void SearchAgain();
