// Scan for mail: every message of the message base addressed to the user
// and not yet received, found through the recipient index MSGFAST.BBS and
// confirmed against its header, listed under folder headings in index
// order. Any key but PgDn/PgUp ends the list and stays queued for whoever
// reads the keyboard next. The current folder and message are left alone.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
  uint16_t message = 0;
  std::string from, to, subject;
};

// Splits the rows into pages of `rowsPerPage` rows. A page that would begin
// inside a folder's run begins with that folder's line again, and a folder
// line is never the last row of a page that continues.
std::vector<std::vector<ScanLine>> PaginateScanLines(const std::vector<ScanLine>& lines, int rowsPerPage);
