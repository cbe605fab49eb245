// The course every written text takes after its header is ready: the editor
// (with the text kept as a draft should the program end meanwhile), the
// import of what it saved, and the store into the current folder. Used by
// Enter Message, Reply, Text edit and the resumption of a draft.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"
#include "platform/scrub.h"
#include "stops/stops.h"
#include "writer/drafts.h"

// The text buffer plus the room AppendMessage copies behind the text, so
// that a local text of the full 32,000 bytes keeps that room too.
constexpr uint32_t kComposeBufferSize = kTextBufferSize + kAppendRoom;

// The header the editor works under, in the main screen's header box.
void ShowEditorHeader(const MsgHeader& h);

// Runs the editor (mode 0: empty, 1: from the temporary file) until the
// saved text fits the folder or the user leaves without saving; a text too
// long goes back to the editor whole (the box at column tooLongColumn).
// Returns the editor's result; on 1, text holds `length` bytes and the draft
// is kept from the temporary file until StoreComposed ends.
uint16_t EditAndImport(uint8_t mode, const Draft& base, WipedBuffer& text, uint32_t& length, int tooLongColumn);

// Ends a course that stores nothing: no draft is kept, the temporary file goes.
void AbandonComposed();

// Stores the imported text under `header` in the current folder. Success
// removes the temporary file. Failure keeps the text as the user's draft
// and shows the "Disk error" box; false. A folder that cannot be opened for
// writing stops the program with openFailure (the draft is kept first).
bool StoreComposed(MsgHeader& header, WipedBuffer& text, const Draft& base, StopId openFailure);

// Writes bytes into a fresh temporary file; on failure shows the box saying
// so and returns false.
bool WriteTempFileOrSay(const std::string& bytes);
// The box for a temporary file that could not be written.
void TempFileFailureBox();

// Asks " Resume your unsent message to <To>? (Y/n) " when the user has a
// draft in the current folder: Y (or Enter) resumes it to its end, true;
// N deletes it, false; no draft, false.
bool OfferDraft();
