// Scan for mail: every message of the message base addressed to the user
// and not yet received, found through the recipient index MSGFAST.BBS and
// confirmed against its header, listed under folder headings in index
// order. A bar over the message lines moves with Up, Down, PgUp and PgDn;
// Enter makes the message's folder current and reads the message. Any other
// key ends the list and stays queued for whoever reads the keyboard next;
// the current folder and message are then left alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "msgbase/folder_files.h"
#include "msgbase/records.h"
#include "platform/dos_file.h"
#include "screen/keyboard.h"

struct MailScanEntry {
  uint16_t message = 0;
  uint16_t folder = 0;
  std::string folderName;
};

void ScanForMail();

// One row of the list: a folder line, or a message line.
struct ScanLine {
  bool folderLine = false;
  std::string folderName;
  uint16_t folder = 0;
  uint16_t message = 0;
  std::string from, to, subject;
};

// Splits the rows into pages of `rowsPerPage` rows. A page that would begin
// inside a folder's run begins with that folder's line again, and a folder
// line is never the last row of a page that continues.
std::vector<std::vector<ScanLine>> PaginateScanLines(const std::vector<ScanLine>& lines, int rowsPerPage);
// The same pages as positions in `lines`, so that the list draws a page
// without copying the rows of every page first.
std::vector<std::vector<size_t>> ScanPageRows(const std::vector<ScanLine>& lines, int rowsPerPage);

// Where a key moves the bar, which stands on message line `bar` of `lines`
// laid out in `pages` (folder lines are headings and never carry it). Up
// and Down: the message line before or after; PgDn and PgUp: the message
// line nearest the bar's row on the next or previous page, the last or
// first message line from the last or first page. Other keys, and a key
// with nowhere to go, leave it where it is.
size_t MoveScanBar(const std::vector<ScanLine>& lines, const std::vector<std::vector<size_t>>& pages, size_t bar,
                   KeyCode key);

// Calls onMatch for every whole record of the index, from its current
// position to its end, whose name key is `key`. The index is read in blocks
// of blockBytes (rounded down to whole records); the key is compared in its
// stored form before a record is decoded. A record cut short at the end of
// the file is not a record yet. Returns a DOS error, 0 at the end of the file.
int ForEachIndexMatch(DosFile& index, uint32_t key, size_t blockBytes,
                      const std::function<void(const FastIndexRecord&)>& onMatch);

// Reads the headers the index points at. Matches come in runs of one folder,
// mostly of neighbouring messages, so the folder of the last read stays open
// until a record names another folder or Close is called (at most one folder
// is open at any time), and its headers are read a few dozen at a time.
class CandidateFolder {
 public:
  CandidateFolder() = default;
  CandidateFolder(const CandidateFolder&) = delete;
  CandidateFolder& operator=(const CandidateFolder&) = delete;
  ~CandidateFolder() { Close(); }

  // Header `message` of `folder`. False when the folder does not open or
  // holds no such message (a record left behind when its folder was packed);
  // a header that cannot be read ends the program.
  bool Read(uint16_t folder, uint16_t message, MsgHeader& header);
  // The same header in its stored form, valid until the next call; null
  // where Read gives false.
  const uint8_t* Stored(uint16_t folder, uint16_t message);
  void Close();
  // The folder held open, 0 when none is.
  uint16_t OpenNumber() const { return open_ ? files_.folder : 0; }

 private:
  bool Open(uint16_t folder);
  // Reads the headers from `message` on into the block; false when the
  // folder holds no such message.
  bool Fill(uint16_t message);

  FolderFiles files_;
  bool open_ = false;
  std::vector<uint8_t> block_;
  uint32_t first_ = 0;  // the message at the front of the block
  uint32_t held_ = 0;   // whole headers in the block
  uint16_t failed_ = 0;  // the folder that did not open at the last try
};
