/*
 * Turns keys and mouse clicks into moves through the listing, new listings or a final choice.
 * Entries are numbered from 1 in the order shown, row by row; current, firstShown and lastShown in
 * PickerState hold such numbers, and the handlers change them before redrawing. A handler that
 * returns true has set status and result and ends the loop; false keeps the picker open.
 */
#include "picker/picker_keys.h"

#include <algorithm>
#include <string>

#include "picker/picker_screen.h"
#include "platform/ascii_case.h"
#include "platform/dir_search.h"
#include "platform/tones.h"
#include "screen/screen_writer.h"

namespace {

const PickerSettings& St() { return g_pickerSettings; }

bool HasSeparator(const std::string& text) { return text.find_first_of("\\/") != std::string::npos; }

// Only for an n on the page already shown: nothing scrolls here. Moves that may leave the page go
// through MovedTo.
void Highlight(PickerState& s, int n) {
  DrawEntry(s, s.current, false);
  s.current = n;
  DrawEntry(s, n, true);
}

// Moves the highlight from old to the new current entry, scrolling when it
// left the page.
void MovedTo(PickerState& s, int old) {
  // The caller has already changed s.current, so old serves only to repaint the entry left behind
  // when the page stays.
  if (s.current < s.firstShown) {
    ScrollUp(s);
  } else if (s.current > s.lastShown) {
    ScrollDown(s);
  } else {
    DrawEntry(s, old, false);
    DrawEntry(s, s.current, true);
  }
}

bool FirstRow(const PickerState& s) { return s.current <= s.columns; }
// With 5 columns, entries 1, 6 and 11 start rows, as 6 % 5 is 1. A single column needs its own
// test because n % 1 is 0.
bool FirstColumn(const PickerState& s) { return s.columns == 1 || s.current % s.columns == 1; }
bool LastColumn(const PickerState& s) { return s.current % s.columns == 0; }

void Reread(PickerState& s) { ReadDirectory(s); }

void Resort(PickerState& s, uint8_t order) {
  const PickerSettings& st = St();
  s.order = order;
  BlankArea(s.left + 1, s.separator + 1, s.right - 1, s.bottom - 1, st.fileFg, st.listBg);
  WriteListingNote(s, "Sorting files", MakeAttribute(st.fileFg + 128, st.listBg));
  // Sorting by kSortDos brings back the order of reading through each entry's readOrder. The
  // direction plays no part here; EntryAt applies it on access.
  SortEntries(s);
  s.firstShown = 1;
  s.current = 1;
  PageEnd(s);
  DrawPage(s);
}

void Redraw(PickerState& s) {
  DrawBox(s);
  DrawHeader(s);
  DrawPage(s);
}

void SwitchForm(PickerState& s) {
  s.longForm = !s.longForm;
  s.columns = s.longForm ? 1 : std::max<int>(1, St().shortColumns);
  RestorePickerScreen(s);
  ComputeGeometry(s);
  // ComputeGeometry sets up the normal box, so a zoomed picker has to get its larger bottom and
  // row count again.
  if (s.zoomed) {
    s.bottom = St().zoomBottom;
    s.listRows = s.bottom - s.separator - 1;
  }
  // The page holding the current entry, with pages starting at the first
  // position of a row.
  const int page = s.columns * s.listRows;
  s.firstShown = 1;
  // With 20 entries to a page and current at 45 of 50, the pages tried are 1 to 20, 21 to 40, then
  // one cut to end at 50. The guard bounds the search even if a page held no entries.
  for (int guard = 0; guard <= s.Count(); ++guard) {
    s.lastShown = s.firstShown + page - 1;
    if (s.lastShown > s.Count()) {
      s.lastShown = s.Count();
      if (s.Count() > page) PlaceLastPage(s);
    }
    if (s.current >= s.firstShown && s.current <= s.lastShown) break;
    s.firstShown += page;
  }
  Redraw(s);
}

void Zoom(PickerState& s) {
  const PickerSettings& st = St();
  if (s.zoomed) {
    RestorePickerScreen(s);
    s.zoomed = false;
    s.bottom = s.bottomBeforeZoom;
    s.listRows = s.bottom - s.separator - 1;
    PageEnd(s);
    // firstShown stays while the page gets shorter, so the highlight may now lie below it and is
    // pulled back to the last visible entry.
    if (s.current > s.lastShown) s.current = s.lastShown;
  } else {
    // Nothing to do when the box already reaches that far down, or when the screen has too few
    // rows for it.
    if (s.bottom >= st.zoomBottom || ScreenRows < st.zoomBottom) return;
    RestorePickerScreen(s);
    s.zoomed = true;
    s.bottom = st.zoomBottom;
    s.listRows = s.bottom - s.separator - 1;
    PageEnd(s);
  }
  Redraw(s);
}

void ChangeDirectory(PickerState& s) {
  const std::string oldPath = s.path;
  const std::string oldMask = s.mask;
  bool confirmed = false;
  std::string answer = AskDirectory(s, confirmed);
  if (!confirmed) return;
  if (answer.size() > 80) answer.resize(80);
  s.fileSpec = answer;
  SplitFileSpec(s);
  Reread(s);
  // A directory or mask without entries is refused with a tone, and the former listing is read
  // again, with the highlight back on its first entry.
  if (s.Count() == 0) {
    Tone(800, 200);
    s.path = oldPath;
    s.mask = oldMask;
    Reread(s);
  }
}

bool Choose(PickerState& s) {
  const FileEntry& e = EntryAt(s, s.current);
  if (e.attr & kAttrDirectory) {
    // realName is used because the displayed name is cut to eight characters and three for the
    // extension.
    const std::string newPath = EntryName(e) == ".." ? ParentPath(s.path) : ChildPath(s.path, e.realName);
    // Unless directories may be chosen, Enter on one opens it with the mask unchanged and the
    // picker goes on.
    if (!St().directoryChoice) {
      s.path = newPath;
      Reread(s);
      return false;
    }
    s.result = newPath;
    if (!s.result.empty() && IsPathSeparator(s.result.back())) s.result.pop_back();
    s.status = 0;
    return true;
  }
  s.result = s.path + e.realName;
  s.status = 0;
  return true;
}

void PageUp(PickerState& s) {
  if (s.current <= 1) return;
  const int page = s.columns * s.listRows;
  // Page and highlight move by the same amount, so the highlight keeps its place until the top
  // stops it: with a page of 20, firstShown 11 and current 13 become 1 and 1.
  if (s.firstShown > 1) s.firstShown = std::max(1, s.firstShown - page);
  PageEnd(s);
  s.current = std::max(1, s.current - page);
  DrawPage(s);
}

void PageDown(PickerState& s) {
  const int count = s.Count();
  if (s.current >= count) return;
  const int page = s.columns * s.listRows;
  if (s.lastShown < count) {
    s.firstShown += page;
    s.lastShown += page;
    s.current += page;
    // The last page is filled from the end of the list instead of being shown short. With 50
    // entries and a page of 20, current 35 would go to 55 and is held at 50, while 25 goes to 45.
    if (s.lastShown > count) {
      s.lastShown = count;
      PlaceLastPage(s);
      while (s.current < s.firstShown) s.current += s.columns;
      if (s.current > s.lastShown) s.current = s.lastShown;
    }
    DrawPage(s);
    return;
  }
  const int old = s.current;
  // Already on the last page: the highlight drops to the last entry, and the page itself stays.
  s.current = s.current + s.columns > count ? s.lastShown : std::min(s.current + page, s.lastShown);
  DrawEntry(s, old, false);
  DrawEntry(s, s.current, true);
}

// True when the picker ends at the no-files prompt (status 3, or 0 for a
// name that ends it).
bool NoFilesCheck(PickerState& s) {
  // Repeats because a typed mask may match nothing either. A false return guarantees at least one
  // entry, which EntryAt relies on, as it indexes without a check.
  while (s.Count() == 0) {
    const std::string answer = AskName(s, 0);
    if (answer.empty()) {
      s.status = 3;
      s.result.clear();
      return true;
    }
    if (HandleTypedName(s, answer)) return true;
  }
  return false;
}

}  // namespace

bool HandleTypedName(PickerState& s, std::string name) {
  // A bare drive such as B: becomes B:*.* and so lists that drive instead of being returned as a
  // file name.
  if (!name.empty() && name.back() == ':') name += "*.*";
  if (name.find_first_of("*?") != std::string::npos || (!name.empty() && IsPathSeparator(name.back()))) {
    if (name.size() > 80) name.resize(80);
    s.fileSpec = name;
    SplitFileSpec(s);
    Reread(s);
    return false;
  }
  // A plain name belongs to the directory shown; one with a separator or drive is returned as
  // typed. Whether the file exists is not checked, so a new name can be given.
  if (!HasSeparator(name) && name.find(':') == std::string::npos) name = s.path + name;
  s.result = name;
  s.status = 0;
  return true;
}

bool HandlePickerKey(PickerState& s, KeyCode key) {
  const PickerSettings& st = St();
  const int count = s.Count();
  // With an empty list there is no entry to move to or choose, so only the cancelling keys act.
  if (count == 0 && key != kKeyEsc && key != kKeyCancel) return false;
  const int old = s.current;
  switch (key) {
    case kKeyUp:
    case kKeyWheelUp:
      if (!FirstRow(s)) {
        s.current -= s.columns;
        MovedTo(s, old);
      }
      return false;
    case kKeyDown:
    case kKeyWheelDown:
      // Stays put when no entry stands directly below: with 5 columns and 12 entries, 8 + 5 is 13,
      // past the end.
      if (s.current + s.columns <= count) {
        s.current += s.columns;
        MovedTo(s, old);
      }
      return false;
    case kKeyLeft:
      // Left and Right step through the whole list, crossing row ends and scrolling, whereas the
      // RowLeft and RowRight keys stop at the ends of the row.
      if (s.current > 1) {
        s.current -= 1;
        MovedTo(s, old);
      }
      return false;
    case kKeyRight:
      if (s.current < count) {
        s.current += 1;
        MovedTo(s, old);
      }
      return false;
    case kKeyRowLeft:
      if (!FirstColumn(s)) Highlight(s, s.current - 1);
      return false;
    case kKeyRowRight:
      if (!LastColumn(s) && s.current < s.lastShown) Highlight(s, s.current + 1);
      return false;
    case kKeyHome:
      if (s.columns == 1) {
        if (s.firstShown == 1) {
          Highlight(s, 1);
        } else {
          GoTop(s);
        }
      } else if (!FirstColumn(s)) {
        // With 5 columns, entry 13 goes to 13 - (12 % 5) = 11, the start of its row.
        Highlight(s, s.current - ((s.current - 1) % s.columns));
      }
      return false;
    case kKeyEnd:
      if (s.columns == 1) {
        if (s.lastShown < count) {
          GoBottom(s);
        } else {
          Highlight(s, count);
        }
      } else if (!LastColumn(s)) {
        // Entry 13 goes to 13 + 5 - 3 = 15, or to lastShown when the final row is not full.
        Highlight(s, std::min(s.current + s.columns - (s.current % s.columns), s.lastShown));
      }
      return false;
    case kKeyCtrlHome:
      if (s.current > 1) {
        if (s.firstShown == 1) {
          Highlight(s, 1);
        } else {
          GoTop(s);
        }
      }
      return false;
    case kKeyCtrlEnd:
      if (s.current < count) {
        if (s.lastShown == count) {
          Highlight(s, count);
        } else {
          // lastShown must be set first, since PlaceLastPage lays out the page that ends there.
          s.lastShown = count;
          PlaceLastPage(s);
          s.current = count;
          DrawPage(s);
        }
      }
      return false;
    case kKeyPgUp:
      PageUp(s);
      return false;
    case kKeyPgDn:
      PageDown(s);
      return false;
    case kKeyEnter:
    case kKeyAccept:
      return Choose(s);
    case kKeyEsc:
    case kKeyCancel:
      s.status = 1;
      s.result.clear();
      return true;
    case kKeySpace:
      if (st.toggleKey) SwitchForm(s);
      return false;
    case kKeyF1:
      if (st.helpKey) ShowHelp(s);
      return false;
    case kKeyAltD:
    case kKeyAltN:
    case kKeyAltE:
    case kKeyAltS:
    case kKeyAltT: {
      if (!st.sortKeys) return false;
      const uint8_t order = key == kKeyAltD ? kSortDos
                            : key == kKeyAltN ? kSortName
                            : key == kKeyAltE ? kSortExtension
                            : key == kKeyAltS ? kSortSize
                                              : kSortTime;
      if (order != s.order) Resort(s, order);
      return false;
    }
    case kKeyAltO:
      if (st.sortKeys) {
        // No sorting is needed: EntryAt reads the same entries from the other end, so of 50
        // entries number 1 becomes index 49 instead of 0.
        s.ascending = !s.ascending;
        s.firstShown = 1;
        s.current = 1;
        PageEnd(s);
        DrawPage(s);
      }
      return false;
    case kKeyAltZ:
      if (st.zoomKey) Zoom(s);
      return false;
    case kKeyAltC:
      if (st.directoryKeys) ChangeDirectory(s);
      return false;
    case kKeyAltB:
      if (st.directoryKeys && !IsRootPath(s.path) && s.path.size() > 1) {
        s.path = ParentPath(s.path);
        Reread(s);
      }
      return false;
    default:
      break;
  }
  // Printable characters other than space, which switches the form, open the name dialog with that
  // character. An empty answer leaves the picker running.
  if (key >= '!' && key <= '~' && st.typeAhead) {
    const std::string answer = AskName(s, static_cast<char>(key));
    if (!answer.empty()) return HandleTypedName(s, answer);
  }
  return false;
}

namespace {

// The shown entry at a screen cell, 0 when the cell holds none. Entries of
// the short form stand in cells 14 columns wide.
int EntryAtCell(const PickerState& s, ClickAt at) {
  if (at.column <= s.left || at.column >= s.right || at.row <= s.separator || at.row > s.separator + s.listRows) {
    return 0;
  }
  const int column = s.columns > 1 ? (at.column - s.left - 1) / 14 : 0;
  if (column >= s.columns) return 0;
  // With left 10, separator 5, 5 columns and firstShown 21, a click at column 40, row 8 falls in
  // cell column 29 / 14 = 2 of the third row: 21 + 2 * 5 + 2 = 33.
  const int n = s.firstShown + (at.row - s.separator - 1) * s.columns + column;
  return n <= s.lastShown && n <= s.Count() ? n : 0;
}

}  // namespace

void RunPickerKeys(PickerState& s) {
  s.status = 0;
  if (NoFilesCheck(s)) return;
  for (;;) {
    ClickAt at;
    KeyCode key = ReadKeyOrClick(at);
    if (key == kKeyClick) {
      // A click on an entry highlights it and chooses it, as Enter.
      const int n = EntryAtCell(s, at);
      if (n == 0) continue;
      // Choose acts on s.current, so the clicked entry must become current before the key is
      // turned into Enter.
      Highlight(s, n);
      key = kKeyEnter;
    }
    key = UpperCaseAscii(key);
    if (HandlePickerKey(s, key)) return;
    // Checked after every key, because a key may have opened a directory or mask with no entries.
    if (NoFilesCheck(s)) return;
  }
}
