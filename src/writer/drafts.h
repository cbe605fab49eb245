// Drafts: a text being written that could not be stored is kept, so that a
// dropped connection or a failed store never loses it.
//
// A draft is kept when the program ends by a hang-up or a signal while the
// editor is open (through the ending hook of platform/termination.h), and
// when a store fails. There is one draft per user and folder, a small file in
// the system directory: QXD + the user's name key (CRC-32, 8 hex digits) +
// "." + the folder number (three digits or more). The file names its owner
// inside, so two users whose keys happen to match never see each other's
// text. It is written beside its place and renamed over it, so it is never
// half-written, and only its owner may read it. A draft never reaches the
// message base unless the user resumes and saves it.
#pragma once
#include <cstdint>
#include <string>

#include "msgbase/records.h"

enum class DraftKind : uint8_t { kNewMessage = 0, kReply = 1, kTextEdit = 2 };

struct Draft {
  DraftKind kind = DraftKind::kNewMessage;
  uint16_t folder = 0;
  uint16_t answered = 0;  // the message answered or edited; 0 for a new message
  MsgHeader header;       // the header prepared for the message (To, Subject, ReplyTo, ...)
  std::string text;       // the editor's lines, each ended by CR LF
};

// The draft file's DOS path for this user and folder.
std::string DraftFileName(const std::string& userName, uint16_t folder);

// The file's bytes, and back; false when the bytes are no draft.
std::string EncodeDraft(const std::string& userName, const Draft& draft);
bool DecodeDraft(const std::string& bytes, std::string& userName, Draft& draft);

// Writes the draft of this user in draft.folder (replacing an older one).
bool SaveDraft(const std::string& userName, const Draft& draft);
// The user's draft in the folder; false when there is none of this user.
bool LoadDraft(const std::string& userName, uint16_t folder, Draft& draft);
void DeleteDraft(const std::string& userName, uint16_t folder);

// Keeps `base` with the editor's current text as the user's draft if the
// program ends while the editor is open (and removes the temporary file).
void KeepDraftWhileEditing(const std::string& userName, const Draft& base);
// The same once the editor has saved: the text is the temporary file's.
void KeepDraftFromTempFile(const std::string& userName, const Draft& base);
// The text is stored or given up: an ending keeps nothing.
void StopKeepingDraft();
// Keeps `base` with the temporary file's text now (a store failed).
bool KeepDraftNow(const std::string& userName, const Draft& base);
