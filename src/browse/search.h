// Search: the messages of the current folder, or of every folder, whose
// From, To, Subject or text holds a typed text, whatever its case. The
// matches show as a list like the message list; Enter makes the match's
// folder current and opens the reader at it, where N goes on to the next
// match. The folders' text files are read front to back in large blocks,
// a window showing how far the search is; ESC stops it and the matches
// found until then are listed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/records.h"

struct SearchMatch {
  uint16_t folder = 0;
  uint16_t message = 0;
  std::string line;  // the list line
};

// The command: asks for the text and where to look, searches, lists.
void SearchMessages(LastReadRecord& record);

// Makes the match after the one opened last current (its folder and its
// message, the status line naming a new folder). False when the last search
// has no match left; newFolder says whether the folder changed.
bool TakeNextMatch(bool& newFolder);

// The matches of the messages of one open folder, in message order; folder
// names the folder in the lines. False when ESC stopped the search (the
// matches found until then are in `found`). Exposed for the tests.
class TextMatcher;
struct FolderFiles;
bool SearchOpenFolder(FolderFiles& files, uint16_t folder, const TextMatcher& matcher, std::vector<SearchMatch>& found);
