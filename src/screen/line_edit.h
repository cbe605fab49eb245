// The editing core shared by the one-line inputs (InputLine, InputField and
// the form fields): a text, a cursor and the insert switch, and what the
// editing keys do to them. Drawing, the keys that end or leave a field and
// which characters a field takes stay with each input.
#pragma once
#include <string>

#include "screen/keys.h"

struct LineEdit {
  std::string& text;
  int capacity = 1;  // places in the field; a longer text is kept but takes nothing more in insert mode
  int cursor = 0;    // 0-based; never past the text's end nor the field's last place
  bool insert = false;

  // The last place the cursor may take: the end of the text, at most the
  // field's last place (a full field keeps the cursor on its last character).
  int LastPlace() const;
  // Left, Right, Home, End, Ins, Del and Backspace; false (nothing changed)
  // for any other key.
  bool Apply(KeyCode key);
  // Types a character at the cursor: inserted (nothing when the text fills
  // the field) or over the one under the cursor.
  void Put(char ch);
};
