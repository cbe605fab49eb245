// The file picker's screen side: box geometry, drawing of the box, header
// and listing, the paging arithmetic, the help box and the two one-line
// dialogs. The steps keep no state of their own; everything lives in the
// PickerState of the running call.
#pragma once
#include <cstdint>
#include <string>

#include "picker/picker_state.h"

void ComputeGeometry(PickerState& s);
void DrawBox(PickerState& s);
void DrawHeader(PickerState& s);
// The text of the path line as it fits the box (cut at the front, marked
// with 11h, when too long).
std::string PathLineText(const PickerState& s);
void DrawEntry(PickerState& s, int n, bool highlighted);
void DrawPage(PickerState& s);
void PageEnd(PickerState& s);
void ScrollDown(PickerState& s);
void ScrollUp(PickerState& s);
void GoTop(PickerState& s);
void GoBottom(PickerState& s);
void PlaceLastPage(PickerState& s);
// Row and column of the cell of entry n on the current page.
int EntryRow(const PickerState& s, int n);
int EntryColumn(const PickerState& s, int n);
// "Reading files", "Sorting files", "No files ... " at the listing's first position.
void WriteListingNote(const PickerState& s, const std::string& text, uint8_t attr);
void ShowHelp(PickerState& s);
std::string AskName(PickerState& s, char initial);  // initial 0: the no-files dialog
std::string AskDirectory(PickerState& s, bool& confirmed);
// Puts the screen copy taken at the start of the call back.
void RestorePickerScreen(const PickerState& s);
