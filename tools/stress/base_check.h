// The message base's invariants, checked on a BBS tree at rest: each text
// inside its folder's text file and its own, the messages writers recorded
// as stored present with their own text and subject, one MSGFAST.BBS record
// per message, MSGCOUNT.BBS equal to the header counts, reply chains single
// lines. Used by tobrind_check, by the stress tool after its run, and by
// tests that kill or starve a node and look at what it left.
//
// A stored message is recognised by its token: a text line that begins with
// "TOK:" followed by the token (a quotation of it, "  >> TOK:...", does not
// count). Writers make each token unique.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace base_check {

// What a writer recorded: the message whose own text holds the token lies in
// this folder under this subject.
struct StoredMessage {
  int folder = 0;
  std::string token;
  std::string subject;
};

// Leftovers a node killed part-way through an append may leave; a base that
// nobody killed has none, so the stress run allows neither.
struct Allowances {
  bool unreferencedText = false;    // text bytes no header points at (a text written, its header never)
  bool missingFastRecord = false;   // a message without its MSGFAST.BBS record (stopped before the index)
  bool staleCount = false;          // MSGCOUNT.BBS behind the header count (stopped before the count)
};

struct Report {
  size_t folders = 0;   // folders checked
  size_t messages = 0;  // headers in them
  size_t stored = 0;    // messages recorded as stored
  size_t lost = 0;      // recorded, but no header holds the text
  size_t mixed = 0;     // a header with another message's text or subject
  size_t corrupt = 0;   // any other breach
  std::vector<std::string> findings;  // one line per breach
  bool Clean() const { return lost == 0 && mixed == 0 && corrupt == 0; }
};

// A folder this program opens (kind 0, 1, 2 or 5, with a name), its place
// in the folder list (counted from 1) and its files as host paths.
struct FolderInfo {
  int number = 0;
  int position = 0;
  int kind = 0;
  std::string headerPath, textPath;  // empty when the file does not exist
};
// False when the tree has no readable CONFIG.BRX, CONSTANT.BRX or MESSAGES.BRX.
bool ListFolders(const std::filesystem::path& bbs, std::vector<FolderInfo>& out, std::string& msgBase);

// Reads "folder<TAB>token<TAB>subject" lines; false with a reason on a bad line.
bool ReadStoredList(const std::filesystem::path& file, std::vector<StoredMessage>& out, std::string& error);
void WriteStoredLine(std::string& out, const StoredMessage& m);

// Checks the base of the BBS system directory bbs (CONFIG.BRX names the
// message base). A tree that cannot be read at all is one corrupt finding.
Report CheckBase(const std::filesystem::path& bbs, const std::vector<StoredMessage>& stored,
                 const Allowances& allow = {});

// The tokens a text owns: those at the start of a line.
std::vector<std::string> OwnTokens(const std::string& text);

}  // namespace base_check
