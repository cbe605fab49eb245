/*
 * Applies editing keys and typed characters to a text held by reference, with a 0-based cursor.
 * Apply and Put both rely on the cursor starting within 0..LastPlace and leave it there.
 */
#include "screen/line_edit.h"

#include <algorithm>

int LineEdit::LastPlace() const { return std::min(static_cast<int>(text.size()), capacity - 1); }

bool LineEdit::Apply(KeyCode key) {
  switch (key) {
    case kKeyLeft:
      if (cursor > 0) --cursor;
      return true;
    case kKeyRight:
      if (cursor < LastPlace()) ++cursor;
      return true;
    case kKeyHome:
      cursor = 0;
      return true;
    case kKeyEnd:
      cursor = LastPlace();
      return true;
    case kKeyIns:
      insert = !insert;
      return true;
    case kKeyDel:
      if (cursor < static_cast<int>(text.size())) text.erase(static_cast<size_t>(cursor), 1);
      return true;
    case kKeyBackspace:
      if (cursor > 0) {
        --cursor;
        if (cursor < static_cast<int>(text.size())) text.erase(static_cast<size_t>(cursor), 1);
      }
      return true;
    default:
      return false;
  }
}

void LineEdit::Put(char ch) {
  const size_t at = static_cast<size_t>(cursor);
  if (insert) {
    if (static_cast<int>(text.size()) >= capacity) return;
    text.insert(at, 1, ch);
  } else if (at < text.size()) {
    text[at] = ch;
  } else {
    text.push_back(ch);
  }
  // With capacity 5 the cursor stops at place 4, so overwriting there replaces the same last
  // character again and again.
  if (cursor < capacity - 1) ++cursor;
}
