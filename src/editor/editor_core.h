// The message editor's command loop. The writing commands draw rows 1 to 4
// (the header) and call EditMessage; the editor uses the ruler on row 5, the
// text on rows 6 to 24 and the status line on row 25.
//   mode 0: starts with an empty text (QXTEMP.TMP is never read);
//   mode 1: starts from QXTEMP.TMP in the system directory.
// result 1: the text was saved to QXTEMP.TMP as CR LF lines, one per editor
// line as the user saw them; result 0: the user aborted, nothing was written.
#pragma once
#include <cstdint>
#include <string>

void EditMessage(uint16_t& result, uint8_t mode);

// Loads a text file's bytes (CR LF lines, up to an end-of-file byte 26) into
// the editor lines from line 1; lines longer than the wrap width are wrapped
// into soft-broken lines, never cut. Returns false when the text did not fit
// the capacity (the lines that fit are loaded). InitEditorState comes first.
bool ImportEditorText(const std::string& bytes);
// The text as it is saved: every line up to the last one that is not empty,
// each followed by CR LF.
std::string ExportEditorText();
