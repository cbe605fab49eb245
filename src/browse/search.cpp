#include "browse/search.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "browse/message_list.h"
#include "browse/search_match.h"
#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "platform/scrub.h"
#include "reader/folder_select.h"
#include "reader/reader_state.h"
#include "reader/session_state.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/pick_list.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/text_helpers.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

// The text file is read in blocks this large; every text (at most 32,000
// bytes as the reader shows it) fits in one.
constexpr size_t kTextBlock = 1 << 20;
constexpr uint32_t kLongestText = kTextBufferSize - 1;
// Messages searched between two looks at the keyboard (and two updates of
// the progress window): often enough for ESC to answer at once, rarely
// enough to cost nothing.
constexpr uint32_t kCheckEvery = 1024;
constexpr int kFieldWidth = 36;

struct LastSearch {
  std::vector<SearchMatch> matches;
  size_t next = 0;  // the match N takes
};
LastSearch g_last;

// The search window's field. The line input takes only ASCII; the search
// text must take the CP437 letters too, so the keys are read in the console
// form, where a character is its byte and an extended key starts with 0.
// Backspace deletes the last character, Alt-D the whole text; false on ESC.
bool AskText(std::string& text) {
  const uint8_t attr = MakeAttribute(g_inputLine.inputFg, g_inputLine.inputBg);
  constexpr int x = 29;
  constexpr int y = 10;
  const CursorState saved = Cursor();
  Cursor().visible = true;
  bool entered = false;
  for (;;) {
    std::string cells = text.size() > kFieldWidth - 1 ? text.substr(text.size() - (kFieldWidth - 1)) : text;
    const int cursorX = x + static_cast<int>(cells.size());
    cells.resize(kFieldWidth, static_cast<char>(0xB0));
    PutAttrText(x, y, attr, cells);
    Cursor().x = cursorX;
    Cursor().y = y;
    const uint8_t b = ConsoleReadByte();
    if (b == 0) {
      if (ConsoleReadByte() == AltLetterScan('d')) text.clear();
      continue;
    }
    if (b == kKeyEnter || b == kKeyLineFeed) {
      entered = !text.empty();
      break;
    }
    if (b == kKeyEsc) break;
    if (b == kKeyBackspace || b == 127) {
      if (!text.empty()) text.pop_back();
    } else if (b >= 32 && text.size() < 60) {
      text.push_back(static_cast<char>(b));
    } else {
      InputBeep();
    }
  }
  Cursor() = saved;
  return entered;
}

// The dialog: the text, then C for the current folder or A for all of
// them. False when the user gave up.
bool AskSearch(std::string& text, bool& allFolders) {
  OpenWindow(14, 8, 67, 13, 15, 4, 1);
  PutText(16, 10, 14, 4, "Search for:");
  PutText(16, 12, 15, 4, "C this folder, A all folders, ESC cancel");
  bool asked = AskText(text);
  while (asked) {
    const KeyCode key = UpperCaseAscii(ReadKey());
    if (key == 'C' || key == 'A') {
      allFolders = key == 'A';
      break;
    }
    if (key == kKeyEsc) asked = false;
  }
  CloseWindow();
  return asked;
}

struct Progress {
  uint16_t folder = 0;
  void Show(uint32_t done, uint32_t count) const {
    const uint32_t percent = count == 0 ? 100 : static_cast<uint32_t>(uint64_t{done} * 100 / count);
    PutText(29, 12, 14, 4, FitLeft("Searching folder " + NumberText(folder) + ": " + NumberText(percent) + "%", 24, ' '));
  }
};

// True when ESC was typed; other keys typed meanwhile are dropped. The
// look waits no time: it only sends the frame and takes a key if one is
// there.
bool Cancelled() { return WaitForKeyFor(0) && ReadKey() == kKeyEsc; }

// The text file as a window that slides forward through it: texts are
// asked for in the order they lie in the file, so the file is read once
// from the front, in large blocks; a gap or a text out of order costs a seek.
class TextWindow {
 public:
  explicit TextWindow(DosFile& file) : file_(file), buffer_(kTextBlock) {
    uint64_t size = 0;
    if (DosFileSize(file_, size) == kDosOk) size_ = size;
  }
  // The bytes of the text at `start`, at most kLongestText; empty where
  // the file does not reach. The reader shows the text up to its first
  // zero, which the matcher looks for (TextMatcher::FoundBeforeZero).
  std::pair<const uint8_t*, size_t> Text(int32_t start, int32_t length) {
    if (start < 0 || static_cast<uint64_t>(start) >= size_) return {nullptr, 0};
    const uint64_t from = static_cast<uint64_t>(start);
    uint64_t want = length > 0 ? std::min<uint64_t>(static_cast<uint64_t>(length), kLongestText) : kLongestText;
    want = std::min(want, size_ - from);
    if (from < first_ || from + want > first_ + held_) Fill(from, want);
    if (from + want > first_ + held_) want = first_ + held_ > from ? first_ + held_ - from : 0;
    return {buffer_.data() + (from - first_), static_cast<size_t>(want)};
  }

 private:
  void Fill(uint64_t from, uint64_t want) {
    const uint64_t end = first_ + held_;
    if (from >= first_ && from < end) {
      // Keep the bytes from `from` on; the file stands at `end` already.
      const size_t keep = static_cast<size_t>(end - from);
      std::memmove(buffer_.data(), buffer_.data() + (from - first_), keep);
      first_ = from;
      held_ = keep;
    } else {
      if (DosSeek(file_, from) != kDosOk) StopProgram(StopId::kCannotRead);
      first_ = from;
      held_ = 0;
    }
    while (held_ < want) {
      size_t got = 0;
      if (DosRead(file_, buffer_.data() + held_, buffer_.size() - held_, got) != kDosOk)
        StopProgram(StopId::kCannotRead);
      if (got == 0) break;
      held_ += got;
    }
  }

  DosFile& file_;
  WipedBuffer buffer_;
  uint64_t size_ = 0;
  uint64_t first_ = 0;
  size_t held_ = 0;
};

std::string MatchLine(uint16_t folder, uint16_t message, const MsgHeader& h) {
  return MessageListLine(message, h) + "  " + FitLeft(NumberText(folder), 7, ' ');
}

// Every folder the reader could open, by number.
std::vector<uint16_t> SearchableFolders() {
  std::vector<uint16_t> folders;
  DosFile f;
  const std::string path =
      g_folderDefinitionName.empty() ? g_config.systemPath + "MESSAGES.BRX" : g_folderDefinitionName;
  if (DosOpen(f, path, kOpenReadDenyNone, kFolderRecordSize) != kDosOk) return folders;
  const uint16_t count = g_config.constant.FolderCount();
  uint8_t rec[kFolderRecordSize];
  for (uint32_t k = 1; k <= count && DosReadRecord(f, rec) == kDosOk; ++k) {
    const FolderRecord r = DecodeFolderRecord(rec);
    const bool known =
        r.kind == kFolderLocal || r.kind == kFolderNetmail || r.kind == kFolderEchomail || r.kind == kFolderLocal5;
    if (!r.name.empty() && known) folders.push_back(static_cast<uint16_t>(k));
  }
  DosClose(f);
  return folders;
}

// Folder `folder` current with its last-read record, its message `message`.
bool OpenMatchFolder(uint16_t folder, uint16_t message) {
  if (folder != g_reader.folderNumber || g_reader.folderName == kNoFolderName) {
    if (!MakeFolderCurrent(folder)) return false;
    StoreFolderOf(g_reader.userName, folder);
  }
  CountCurrentFolder();
  if (message > g_reader.messageCount) return false;
  // A user who never chose a folder has no last-read file yet.
  StopOnFailure(CreateLastReadFile(g_reader.CurrentMessage()));
  StopOnFailure(LoadLastRead(g_reader.folderNumber, g_reader.messageCount, g_reader.lastRead));
  g_reader.SetCurrentMessage(message);
  return true;
}

}  // namespace

bool SearchOpenFolder(FolderFiles& files, uint16_t folder, const TextMatcher& matcher,
                      std::vector<SearchMatch>& found) {
  const uint16_t count = HeaderCount(files);
  StopOnFailure(files.failure);
  Progress progress{folder};
  progress.Show(0, count);
  // Every header at once: 20,000 of them are under 4 MB.
  WipedBuffer stored(static_cast<size_t>(count) * kMsgHeaderSize);
  size_t got = 0;
  if (count > 0 && (DosSeek(files.header, 0) != kDosOk || DosRead(files.header, stored.data(), stored.size(), got) != kDosOk ||
                    got != stored.size()))
    StopProgram(StopId::kCannotRead);

  std::vector<MsgHeader> headers(count);
  std::vector<uint8_t> hit(count, 0);
  for (uint16_t i = 0; i < count; ++i) {
    headers[i] = DecodeMsgHeader(stored.data() + size_t{i} * kMsgHeaderSize);
    const MsgHeader& h = headers[i];
    hit[i] = matcher.FoundIn(h.FromName) || matcher.FoundIn(h.ToName) || matcher.FoundIn(h.Subject);
  }
  // The texts of the others, in the order they lie in the file.
  std::vector<uint16_t> order;
  order.reserve(count);
  for (uint16_t i = 0; i < count; ++i)
    if (!hit[i]) order.push_back(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint16_t a, uint16_t b) { return headers[a].TextStart < headers[b].TextStart; });
  TextWindow texts(files.text);
  bool cancelled = false;
  uint32_t done = count - static_cast<uint32_t>(order.size());
  for (uint16_t i : order) {
    const auto [p, n] = texts.Text(headers[i].TextStart, headers[i].TextLength);
    hit[i] = matcher.FoundBeforeZero(p, n) ? 1 : 2;
    if (++done % kCheckEvery == 0) {
      progress.Show(done, count);
      if (Cancelled()) {
        cancelled = true;
        break;
      }
    }
  }
  for (uint16_t i = 0; i < count; ++i) {
    if (hit[i] == 1) found.push_back({folder, static_cast<uint16_t>(i + 1), MatchLine(folder, i + 1, headers[i])});
    WipeString(headers[i].FromName);
    WipeString(headers[i].ToName);
    WipeString(headers[i].Subject);
    WipeBytes(headers[i].raw.data(), headers[i].raw.size());
  }
  return !cancelled;
}

void SearchMessages(LastReadRecord& record) {
  std::string text;
  bool allFolders = false;
  if (!AskSearch(text, allFolders)) {
    g_reader.menuChoice.menu = 0;
    return;
  }
  if (!allFolders && g_reader.folderName == kNoFolderName) {
    MessageBox(12, 10, 14, 4, 9, " You must select a folder first - Press any key to continue ");
    g_reader.menuChoice.menu = 0;
    return;
  }

  const TextMatcher matcher(text);
  std::vector<SearchMatch> found;
  bool cancelled = false;
  OpenWindow(27, 11, 54, 13, 15, 4, 1);
  const std::vector<uint16_t> folders = allFolders ? SearchableFolders() : std::vector<uint16_t>{g_reader.folderNumber};
  for (uint16_t folder : folders) {
    FolderFiles files;
    if (!OpenFolder(folder, files)) {
      // Among all folders one that does not open is passed over; the
      // current one must open as the reader opens it.
      if (allFolders) continue;
      StopOnFailure(files.failure);
      StopProgram(StopId::kOpenArea);
    }
    cancelled = !SearchOpenFolder(files, folder, matcher, found);
    CloseFolder(files);
    if (cancelled) break;
  }
  CloseWindow();
  ScrubFreeMemory();

  if (found.empty()) {
    MessageBox(cancelled ? 20 : 17, 10, 14, 4, 9,
               cancelled ? " Search cancelled - Press any key to continue "
                         : " No message contains the text - Press any key to continue ");
    g_reader.menuChoice.menu = 0;
    return;
  }
  g_last = {std::move(found), 0};

  SaveScreen(4);
  OpenWindow(1, 1, 80, 24, 15, 1, 0);
  PutText(1, 1, 15, 4, TitleBarText());
  // The list's frame covers row 2; the folder of a match is the number
  // right of its subject.
  FillArea(1, 2, 80, 2, 1, 1, ' ');
  SetPickListSettings(3, 20, 0x1A, 0x20, 0);
  PickList([] { return static_cast<int>(g_last.matches.size()); },
           [](int i) { return g_last.matches[static_cast<size_t>(i)].line; }, 80, 1);
  CloseWindow();
  RestoreScreen(4);
  DropScreen(4);

  if (PickListKey == kKeyEsc) {
    g_reader.menuChoice.menu = 0;
    return;
  }
  const size_t chosen = static_cast<size_t>(PickListChoice - 1);
  const SearchMatch& m = g_last.matches[chosen];
  g_last.next = chosen + 1;
  if (!OpenMatchFolder(m.folder, m.message)) {
    MessageBox(12, 10, 14, 4, 9, " That message is no longer there - Press any key to continue ");
    g_reader.menuChoice.menu = 0;
    return;
  }
  ShowCurrentFolder();
  StopOnFailure(SaveLastRead(g_reader.folderNumber, g_reader.lastRead));
  if (&record != &g_reader.lastRead) record = g_reader.lastRead;
  g_reader.menuChoice = {3, 1};
  g_reader.lastKey = 0;
}

bool TakeNextMatch(bool& newFolder) {
  newFolder = false;
  while (g_last.next < g_last.matches.size()) {
    const SearchMatch m = g_last.matches[g_last.next++];
    const uint16_t before = g_reader.folderNumber;
    if (!OpenMatchFolder(m.folder, m.message)) continue;
    if (g_reader.folderNumber != before) {
      newFolder = true;
      // The status line as the main screen draws it, naming the new folder.
      BlankArea(19, 25, 59, 25, 1, 4);
      PutText(19, 25, 14, 4, g_reader.folderName);
    }
    return true;
  }
  return false;
}
