#include "browse/mail_scan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/folder_select.h"
#include "reader/reader_state.h"
#include "reader/session_state.h"
#include "platform/ascii_case.h"
#include "stops/stops.h"
#include "platform/scrub.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

constexpr int kFirstListRow = 3;
constexpr int kLastListRow = 24;
// The index is read in blocks this large: a million records take 31 reads.
constexpr size_t kIndexBlockBytes = 256 * 1024;
// Headers of a candidate's folder read at once: a run of mail tossed
// together costs one read per this many messages, a lone match little more
// than its own header.
constexpr size_t kHeaderBlockRecords = 32;

const char kHeading[] = "No. From                To                   Subject                ESC to exit ";


// The index only says where mail for the user's name key may be: the header
// decides. A record the BBS did not rewrite after a pack, or another name
// with the same key, points at a message to somebody else.
// Tested on the stored header, so that the first pass decodes nothing.
bool IsUnreceivedMailOfUser(const uint8_t* stored) {
  const std::string& user = g_reader.userName;
  const size_t length = std::min<size_t>(stored[kMsgToNameOffset], kMsgNameCapacity);
  const uint8_t* to = stored + kMsgToNameOffset + 1;
  return !TestBit(kAttrReceived, stored[kMsgAttrOffset]) && length == user.size() &&
         std::equal(user.begin(), user.end(), to,
                    [](char a, uint8_t b) { return UpperCaseAscii(a) == UpperCaseAscii(static_cast<char>(b)); });
}

// Pass 1: every unreceived message to the user that the index points at, in
// index order.
std::vector<MailScanEntry> CollectCandidates(DosFile& index, uint32_t key) {
  std::vector<MailScanEntry> found;
  CandidateFolder folder;
  const int e = ForEachIndexMatch(index, key, kIndexBlockBytes, [&](const FastIndexRecord& rec) {
    const uint8_t* stored = folder.Stored(rec.folder, rec.message);
    if (stored != nullptr && IsUnreceivedMailOfUser(stored)) {
      found.push_back(MailScanEntry{rec.message, rec.folder, std::string()});
    }
  });
  if (e != kDosOk) StopOnError(e, "ScanForMail");
  return found;
}

// Pass 2: the folder names from MESSAGES.BRX.
void FillFolderNames(std::vector<MailScanEntry>& entries) {
  DosFile defs;
  const std::string path =
      g_folderDefinitionName.empty() ? g_config.systemPath + "MESSAGES.BRX" : g_folderDefinitionName;
  BaseFailure failure;
  if (!OpenShared(defs, kFolderRecordSize, kOpenReadDenyNone, path, failure)) {
    StopOnFailure(failure);
    return;
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    MailScanEntry& entry = entries[k];
    // A run of one folder reads its record once.
    if (k > 0 && entries[k - 1].folder == entry.folder) {
      entry.folderName = entries[k - 1].folderName;
      continue;
    }
    uint8_t rec[kFolderRecordSize];
    int e = DosSeekRecord(defs, entry.folder - 1u);
    if (e == kDosOk) e = DosReadRecord(defs, rec);
    if (e != kDosOk) StopOnError(e, "ScanForMail");
    entry.folderName = DecodeFolderRecord(rec).name;
  }
  DosClose(defs);
}

// The rows of the list: a folder line at the start of each run of one
// folder, and a line for every message still unreceived.
std::vector<ScanLine> BuildLines(const std::vector<MailScanEntry>& entries) {
  std::vector<ScanLine> lines;
  lines.reserve(entries.size() + 1);
  CandidateFolder folder;
  for (size_t k = 0; k < entries.size(); ++k) {
    const MailScanEntry& e = entries[k];
    if (k == 0 || e.folderName != entries[k - 1].folderName) {
      ScanLine folder;
      folder.folderLine = true;
      folder.folderName = e.folderName;
      lines.push_back(std::move(folder));
    }
    const uint8_t* stored = folder.Stored(e.folder, e.message);
    if (stored == nullptr || !IsUnreceivedMailOfUser(stored)) continue;
    MsgHeader h = DecodeMsgHeader(stored);
    ScanLine line;
    line.folderName = e.folderName;
    line.folder = e.folder;
    line.message = e.message;
    line.from = std::move(h.FromName);
    line.to = std::move(h.ToName);
    line.subject = std::move(h.Subject);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Writes text from column x, cut where the next item begins.
void PutItem(int x, int nextX, int row, const std::string& text) {
  PutText(x, row, 15, 0, text.substr(0, static_cast<size_t>(nextX - x)));
}

void DrawLine(int row, const ScanLine& line) {
  if (line.folderLine) {
    const std::string text = ("    Folder : " + line.folderName).substr(0, kScreenColumns);
    PutText(1, row, 15, 1, text);
    const int after = static_cast<int>(text.size()) + 1;
    if (after <= kScreenColumns) BlankArea(after, row, kScreenColumns, row, 15, 1);
    return;
  }
  PutItem(1, 6, row, NumberText(line.message));
  PutItem(6, 25, row, line.from);
  PutItem(25, 46, row, line.to);
  PutItem(46, kScreenColumns + 1, row, line.subject);
}

void DrawPage(const std::vector<ScanLine>& lines, const std::vector<size_t>& page) {
  BlankArea(1, kFirstListRow, kScreenColumns, kLastListRow, 0, 0);
  int row = kFirstListRow;
  for (size_t i : page) DrawLine(row++, lines[i]);
}

// Puts the key back in front of any keys typed after it.
void RequeueFirst(KeyCode key) {
  std::vector<KeyCode> rest;
  while (KeyPressed()) rest.push_back(ReadKey());
  StuffKey(key);
  for (KeyCode k : rest) StuffKey(k);
}

// The page that shows message line `line` (a message line is on one page).
size_t PageOf(const std::vector<std::vector<size_t>>& pages, size_t line) {
  for (size_t p = 0; p < pages.size(); ++p)
    if (std::find(pages[p].begin(), pages[p].end(), line) != pages[p].end()) return p;
  return 0;
}

// Shows the list until a key ends it; the message line Enter chose, or
// lines.size() when another key ended the list (that key stays queued).
size_t ShowList(const std::vector<ScanLine>& lines) {
  SaveScreen(2);
  BlankArea(1, 2, kScreenColumns, kLastListRow, 0, 0);
  PutText(1, 2, 14, 1, kHeading);
  const auto pages = ScanPageRows(lines, kLastListRow - kFirstListRow + 1);
  const auto firstMessage = std::find_if(lines.begin(), lines.end(), [](const ScanLine& l) { return !l.folderLine; });
  // With every message received since it was counted there is nothing to
  // choose: the pages still turn, any other key ends the list.
  const bool choosable = firstMessage != lines.end();
  size_t bar = static_cast<size_t>(firstMessage - lines.begin());
  size_t page = 0;
  size_t chosen = lines.size();
  for (;;) {
    DrawPage(lines, pages[page]);
    if (choosable) {
      const auto& rows = pages[page];
      const int row = kFirstListRow + static_cast<int>(std::find(rows.begin(), rows.end(), bar) - rows.begin());
      RecolourArea(1, row, kScreenColumns, row, 0, 2);
    } else if (pages.size() == 1) {
      // The key is left queued: ESC then opens the menu, a hot key runs.
      WaitForKey();
      break;
    }
    ClickAt at;
    KeyCode key = ReadKeyOrClick(at);
    if (key == kKeyClick) {
      // A click on a message's row chooses it, as Enter; elsewhere nothing.
      const auto& rows = pages[page];
      const size_t index = static_cast<size_t>(at.row - kFirstListRow);
      if (!choosable || at.row < kFirstListRow || index >= rows.size() || lines[rows[index]].folderLine) continue;
      chosen = rows[index];
      break;
    }
    // The wheel moves the bar as Up and Down do.
    if (key == kKeyWheelUp) key = kKeyUp;
    if (key == kKeyWheelDown) key = kKeyDown;
    if (key == kKeyEnter && choosable) {
      chosen = bar;
      break;
    }
    if (key != kKeyUp && key != kKeyDown && key != kKeyPgDn && key != kKeyPgUp) {
      RequeueFirst(key);
      break;
    }
    if (choosable) {
      bar = MoveScanBar(lines, pages, bar, key);
      page = PageOf(pages, bar);
    } else if (key == kKeyPgDn && page + 1 < pages.size()) {
      ++page;
    } else if (key == kKeyPgUp && page > 0) {
      --page;
    }
  }
  RestoreScreen(2);
  DropScreen(2);
  return chosen;
}

// The message chosen with Enter: its folder becomes current as a choice in
// the folder list makes it (the status line names it, the next session
// starts there), the folder's last-read record names the message, and the
// reader goes to it. Inside the reader the reader itself goes on with it;
// from the idle screen the dispatcher goes on to the reader.
void ReadChosen(const ScanLine& line) {
  if (!MakeFolderCurrent(line.folder)) return;
  // The status line as the main screen draws it.
  BlankArea(19, 25, 59, 25, 1, 4);
  PutText(19, 25, 14, 4, g_reader.folderName);
  StoreFolderOf(g_reader.userName, g_reader.folderNumber);
  CountCurrentFolder();
  // A first session has no last-read file until a folder is chosen.
  StopOnFailure(CreateLastReadFile(g_reader.CurrentMessage()));
  StopOnFailure(LoadLastRead(g_reader.folderNumber, g_reader.messageCount, g_reader.lastRead));
  if (line.message <= g_reader.messageCount) g_reader.SetCurrentMessage(line.message);
  StopOnFailure(SaveLastRead(g_reader.folderNumber, g_reader.lastRead));
  const bool insideReader =
      g_reader.lastCommand == ReaderCommand::kRunning || g_reader.lastCommand == ReaderCommand::kMenuOpen;
  if (insideReader) {
    g_reader.lastCommand = ReaderCommand::kFollow;
  } else {
    g_reader.menuChoice = {3, 1};
    g_reader.lastKey = 0;
  }
}

// The name key in its stored byte order, as one word to compare.
inline uint32_t KeyAt(const uint8_t* p) {
  uint32_t k;
  std::memcpy(&k, p, sizeof k);
  return k;
}

}  // namespace

int ForEachIndexMatch(DosFile& index, uint32_t key, size_t blockBytes,
                      const std::function<void(const FastIndexRecord&)>& onMatch) {
  uint8_t stored[4];
  PutLong(stored, key);
  const uint32_t want = KeyAt(stored);
  std::vector<uint8_t> block(std::max<size_t>(blockBytes / kFastIndexRecordSize, 1) * kFastIndexRecordSize);
  size_t held = 0;  // bytes in the block; a record cut by the last read stays at its front
  for (;;) {
    size_t got = 0;
    const int e = DosRead(index, block.data() + held, block.size() - held, got);
    if (e != kDosOk) return e;
    held += got;
    const size_t whole = held - held % kFastIndexRecordSize;
    // Matches are rare: four keys are tested with one branch.
    size_t at = 0;
    for (; at + 4 * kFastIndexRecordSize <= whole; at += 4 * kFastIndexRecordSize) {
      const uint8_t* p = &block[at];
      const int hits = int{KeyAt(p) == want} | int{KeyAt(p + kFastIndexRecordSize) == want} |
                       int{KeyAt(p + 2 * kFastIndexRecordSize) == want} |
                       int{KeyAt(p + 3 * kFastIndexRecordSize) == want};
      if (hits != 0) {
        for (size_t r = at; r < at + 4 * kFastIndexRecordSize; r += kFastIndexRecordSize) {
          if (KeyAt(&block[r]) == want) onMatch(DecodeFastIndex(&block[r]));
        }
      }
    }
    for (; at < whole; at += kFastIndexRecordSize) {
      if (KeyAt(&block[at]) == want) onMatch(DecodeFastIndex(&block[at]));
    }
    if (got == 0) return kDosOk;
    std::memmove(block.data(), block.data() + whole, held - whole);
    held -= whole;
  }
}

bool CandidateFolder::Open(uint16_t folder) {
  Close();
  if (folder == failed_) return false;
  open_ = OpenFolder(folder, files_);
  StopOnFailure(files_.failure);
  if (!open_) {
    CloseFolder(files_);
    failed_ = folder;
    return false;
  }
  failed_ = 0;
  return true;
}

bool CandidateFolder::Fill(uint16_t message) {
  block_.resize(kHeaderBlockRecords * kMsgHeaderSize);
  size_t got = 0;
  if (DosSeekRecord(files_.header, message - 1u) != kDosOk ||
      DosRead(files_.header, block_.data(), block_.size(), got) != kDosOk) {
    StopProgram(StopId::kCannotRead);
  }
  first_ = message;
  held_ = static_cast<uint32_t>(got / kMsgHeaderSize);
  return held_ > 0;
}

void CandidateFolder::Close() {
  if (open_) CloseFolder(files_);
  open_ = false;
  // The headers hold names and subjects.
  WipeBytes(block_.data(), block_.size());
  held_ = 0;
}

bool CandidateFolder::Read(uint16_t folder, uint16_t message, MsgHeader& header) {
  const uint8_t* stored = Stored(folder, message);
  if (stored == nullptr) return false;
  header = DecodeMsgHeader(stored);
  return true;
}

const uint8_t* CandidateFolder::Stored(uint16_t folder, uint16_t message) {
  // An index record naming no folder of this BBS (a stale or damaged
  // record) is skipped like a folder that does not open.
  if (folder == 0 || folder > g_config.constant.FolderCount()) return nullptr;
  if (OpenNumber() != folder && !Open(folder)) return nullptr;
  if (message < 1) return nullptr;
  // A message past the block is read from the file now, so one appended
  // since the folder was opened is found; one the file does not hold is a
  // record left behind when its folder was packed.
  if ((message < first_ || message >= first_ + held_) && !Fill(message)) return nullptr;
  return &block_[(message - first_) * kMsgHeaderSize];
}

std::vector<std::vector<size_t>> ScanPageRows(const std::vector<ScanLine>& lines, int rowsPerPage) {
  std::vector<std::vector<size_t>> pages;
  const size_t perPage = static_cast<size_t>(std::max(rowsPerPage, 2));
  std::vector<size_t> page;
  size_t currentFolder = lines.size();  // none yet
  for (size_t i = 0; i < lines.size(); ++i) {
    const ScanLine& line = lines[i];
    // A folder line with room for nothing after it moves to the next page.
    const bool lonelyFolderLine = line.folderLine && page.size() + 1 == perPage && i + 1 < lines.size();
    if (page.size() == perPage || lonelyFolderLine) {
      pages.push_back(std::move(page));
      page.clear();
    }
    if (line.folderLine) {
      currentFolder = i;
    } else if (page.empty() && currentFolder < lines.size()) {
      page.push_back(currentFolder);
    }
    page.push_back(i);
  }
  if (!page.empty() || pages.empty()) pages.push_back(std::move(page));
  return pages;
}

size_t MoveScanBar(const std::vector<ScanLine>& lines, const std::vector<std::vector<size_t>>& pages, size_t bar,
                   KeyCode key) {
  auto isMessage = [&lines](size_t i) { return i < lines.size() && !lines[i].folderLine; };
  if (key == kKeyDown || key == kKeyUp) {
    const bool down = key == kKeyDown;
    for (size_t i = bar; down ? i + 1 < lines.size() : i > 0;) {
      i = down ? i + 1 : i - 1;
      if (isMessage(i)) return i;
    }
    return bar;
  }
  if (key != kKeyPgDn && key != kKeyPgUp) return bar;
  const size_t page = PageOf(pages, bar);
  const bool down = key == kKeyPgDn;
  if (down ? page + 1 >= pages.size() : page == 0) {
    // No page to turn to: the last or the first message line.
    if (down) {
      for (size_t i = lines.size(); i > 0; --i)
        if (isMessage(i - 1)) return i - 1;
    } else {
      for (size_t i = 0; i < lines.size(); ++i)
        if (isMessage(i)) return i;
    }
    return bar;
  }
  const auto& from = pages[page];
  const auto& to = pages[down ? page + 1 : page - 1];
  const size_t row = static_cast<size_t>(std::find(from.begin(), from.end(), bar) - from.begin());
  size_t best = bar;
  size_t bestDistance = SIZE_MAX;
  for (size_t r = 0; r < to.size(); ++r) {
    if (!isMessage(to[r])) continue;
    const size_t distance = r > row ? r - row : row - r;
    if (distance < bestDistance) {
      best = to[r];
      bestDistance = distance;
    }
  }
  return best;
}

std::vector<std::vector<ScanLine>> PaginateScanLines(const std::vector<ScanLine>& lines, int rowsPerPage) {
  std::vector<std::vector<ScanLine>> pages;
  for (const std::vector<size_t>& rows : ScanPageRows(lines, rowsPerPage)) {
    std::vector<ScanLine>& page = pages.emplace_back();
    for (size_t i : rows) page.push_back(lines[i]);
  }
  return pages;
}

void ScanForMail() {
  const uint32_t key = NameKey(g_reader.userName);
  DosFile index;
  BaseFailure failure;
  if (!OpenShared(index, kFastIndexRecordSize, kOpenReadWriteDenyNone, MsgBasePath() + "MSGFAST.BBS", failure)) {
    StopOnFailure(failure);
    g_reader.menuChoice.menu = 0;
    return;
  }
  OpenWindow(29, 10, 50, 12, 15, 4, 1);
  PutTextCentredIn(29, 50, 11, 15, 4, "Searching...");
  PresentFrame();
  std::vector<MailScanEntry> entries = CollectCandidates(index, key);
  DosClose(index);
  CloseWindow();

  if (entries.empty()) {
    MessageBox(12, 10, 14, 4, 9, " No new mail found for you - Press any key to continue");
    DrawMainScreen();
    ShowMessageNumberLabel();
    g_reader.menuChoice.menu = 0;
    return;
  }

  FillFolderNames(entries);
  std::vector<ScanLine> lines = BuildLines(entries);
  const size_t chosen = ShowList(lines);
  g_reader.menuChoice.menu = 0;
  if (chosen < lines.size()) ReadChosen(lines[chosen]);
  for (auto& l : lines) {
    WipeString(l.from);
    WipeString(l.to);
    WipeString(l.subject);
  }
  ScrubFreeMemory();
}
