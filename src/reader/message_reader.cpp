#include "reader/message_reader.h"

#include <algorithm>
#include <string>

#include "screen/main_screen.h"
#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/ascii_case.h"
#include "browse/search.h"
#include "platform/dos_time.h"
#include "platform/scrub.h"
#include "reader/delete.h"
#include "reader/details_window.h"
#include "reader/header_story.h"
#include "reader/message_render.h"
#include "reader/reader_keys.h"
#include "reader/read_on.h"
#include "screen/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

namespace {

constexpr int kReaderView = 9;
constexpr int kShownRows = 20;
constexpr int kViewScreenRow = 5;
constexpr int kWheelLines = 3;  // lines a notch of the mouse wheel scrolls


// Set by the app layer at start-up, before the reader can run.
ReaderLink g_link;

// Rows the current message's text takes in the view.
int g_textRows = 0;
// Whether control lines are shown (dimmed) in the text; stays for the
// following messages until the key hides them again.
bool g_showControlLines = false;
// Whether the status line holds a position, which a shorter message must
// take away again.
bool g_positionShown = false;
// Whether an address reaches past the name fields, for the next message.
bool g_addressShown = false;

// Writes a header value over the whole of its area, so that a shorter value
// leaves nothing of the previous message's behind, and never past column 80.
void PutField(int x, int y, int fg, int bg, const std::string& text, int width) {
  if (x + width - 1 > kScreenColumns) width = kScreenColumns - x + 1;
  std::string shown = text.substr(0, static_cast<size_t>(width));
  shown.resize(static_cast<size_t>(width), ' ');
  PutText(x, y, fg, bg, shown);
}

constexpr size_t kSubjectField = 52;
constexpr size_t kSubjectToColumn80 = 68;

// The label sits at column 65, where a subject longer than its 52 columns
// runs on: a deleted message's subject is cut before the label, and taking
// the label away shows the rest of the subject again.
void ShowDeletedLabel(bool deleted, const std::string& subject) {
  if (deleted) {
    PutText(65, 4, 12, 1, "*** Deleted ***");
  } else {
    PutText(65, 4, 12, 1, std::string(15, ' '));
    if (subject.size() > kSubjectField) PutText(65, 4, 11, 1, subject.substr(kSubjectField, 16));
  }
}

// The receipt mark. RecvDate 0 is no date the BBS ever wrote (it unpacks
// to 0/0/1980): the mark then stands without one.
std::string ReceivedText(const MsgHeader& h) {
  if (!TestBit(kAttrReceived, h.MsgAttr)) return std::string();
  if (h.RecvDate == 0) return "Received";
  const DosDateTime d = UnpackDateTime(h.RecvDate);
  return "Received  (" + NumberText(d.day) + "/" + NumberText(d.month) + "/" + NumberText(d.year) + ")";
}

// The story of the message, in the only header columns the original leaves
// undefined: columns 41-54 of rows 2 and 3, after the 28-column name fields
// (used when the name fits them), and the end of row 2 after the message
// number and its 8 blanks. The sender's address goes on row 2 and the
// recipient's on row 3; a message without a sender's address (local
// folders) shows the date written on row 2 instead; the reply chain goes
// after the message number when it fits.
constexpr int kStoryColour = 3;
constexpr int kStoryColumn = 41;
constexpr size_t kStoryWidth = 14;
constexpr size_t kNameField = 28;

// Returns true when something was written.
bool ShowStoryText(int y, const std::string& name, const std::string& text) {
  if (name.size() > kNameField - 1 || text.empty() || text.size() > kStoryWidth) return false;
  PutText(kStoryColumn + static_cast<int>(kStoryWidth - text.size()), y, kStoryColour, 1, text);
  if (kStoryColumn + kStoryWidth > 48) g_addressShown = true;
  return true;
}

void ShowHeaderStory(const MsgHeader& h, uint16_t n, uint16_t count) {
  const std::string from = ShownAddress(h.OrigAddress);
  ShowStoryText(2, h.FromName, from.empty() ? WrittenText(h.PostDate) : from);
  ShowStoryText(3, h.ToName, ShownAddress(h.DestAddress));
  const int chainColumn = 65 + static_cast<int>((NumberText(n) + "/" + NumberText(count)).size()) + 8;
  const std::string chain = ChainText(h);
  if (!chain.empty() && chainColumn + static_cast<int>(chain.size()) - 1 <= kScreenColumns)
    PutText(chainColumn, 2, kStoryColour, 1, chain);
}

// The header area of the main screen (rows 2 to 4).
void ShowHeader(const MsgHeader& h, uint16_t n, uint16_t count) {
  const bool deleted = TestBit(kAttrDeleted, h.MsgAttr);
  if (deleted) {
    PutText(65, 4, 12, 1, "*** Deleted ***");
  } else {
    PutText(65, 4, 1, 1, std::string(16, ' '));
  }
  PutField(13, 2, 11, 1, h.FromName, kMsgNameCapacity);
  PutField(13, 3, 11, 1, h.ToName, kMsgNameCapacity);
  if (g_addressShown) {
    // Columns 48-54 after the name fields: the header area's own blanks
    // (the name fields cover 13-47).
    BlankArea(48, 2, 54, 3, 15, 1);
    g_addressShown = false;
  }
  PutField(13, 4, 11, 1, h.Subject, kSubjectField);
  // A subject longer than its 52 blanks runs on towards the label, as it
  // always did, but stops at column 80 and never covers the label.
  if (!deleted && h.Subject.size() > kSubjectField) PutText(13, 4, 11, 1, h.Subject.substr(0, kSubjectToColumn80));
  PutField(55, 3, 15, 1, ReceivedText(h), 24);
  PutField(65, 2, 14, 1, NumberText(n) + "/" + NumberText(count), 16);
  ShowHeaderStory(h, n, count);
}

// Renders the text into view 9, which becomes the output target. The view
// grows with the text, so every line of it can be scrolled to.
void RenderIntoView(const uint8_t* text, size_t size) {
  const RenderOptions options{.controlLines = g_showControlLines};
  g_textRows = RenderedRows(text, size, options);
  PrepareView(kReaderView, std::max(kReaderViewRows, g_textRows + 1));
  SelectView(kReaderView);
  // The text area the reader's window leaves: blanks, white on black.
  FillArea(1, 7, 80, 24, 15, 0, ' ');
  const WriteTarget target = CurrentTarget();
  RenderMessageText(text, size, target.cells, target.rows, options);
}

bool AddressedToUser(const MsgHeader& h) { return UpperCaseAscii(h.ToName) == UpperCaseAscii(g_reader.userName); }

// Reads, shows and marks message n of the open folder.
void ShowMessage(uint16_t n, uint16_t count) {
  WipedBuffer text(kTextBufferSize);
  uint32_t got = 0;
  if (!ReadMessage(g_reader.files, n, g_reader.header, text.data(), kTextBufferSize, got)) StopProgram(StopId::kCannotRead);
  ShowHeader(g_reader.header, n, count);
  RenderIntoView(text.data(), got);
  if (AddressedToUser(g_reader.header)) {
    // Every showing to the addressee counts: RecvDate is the latest one.
    const uint32_t now = PackDateTime(NowLocal());
    MsgHeader marked;
    const bool written = RewriteHeader(
        g_reader.files, n,
        [now](MsgHeader& h) {
          SetBit(kAttrReceived, true, h.MsgAttr);
          h.RecvDate = now;
        },
        marked);
    StopOnFailure(g_reader.files.failure);
    if (written) g_reader.header = marked;
  }
  StopOnFailure(SaveLastRead(g_reader.folderNumber, g_reader.lastRead));
  SelectScreen();
}

// The number asked for after "I"; 0 when nothing usable was typed.
uint16_t AskMessageNumber() {
  SelectScreen();
  OpenWindow(23, 10, 53, 15, 3, 1, 9);
  PutTextCentred(11, 15, 1, "Message Number :");
  std::string answer;
  InputField(answer, 5, 5, 36, 13, 'N', 0xB0);
  CloseWindow();
  SelectView(kReaderView);
  uint32_t value = 0;
  bool digits = false;
  for (char c : answer) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    digits = true;
  }
  if (!digits || value > 0xFFFF) return 0;
  return static_cast<uint16_t>(value);
}

// Where the view is, on the status line between the folder name and "ESC
// for menu" (the columns the reader blanks when it ends), for a text longer
// than the screen: "line 21-40 of 320", shorter when the folder name leaves
// less room, nothing when even that does not fit.
constexpr int kPositionFirstColumn = 40;
constexpr int kPositionLastColumn = 59;

void ShowPosition(int top, int bottom) {
  const WriteTarget saved = CurrentTarget();
  SelectScreen();
  const int first = std::max(kPositionFirstColumn, 19 + static_cast<int>(g_reader.folderName.size()) + 1);
  const int room = kPositionLastColumn - first + 1;
  if (g_positionShown && room > 0) {
    // The status line's own blanks, as the main screen draws them.
    BlankArea(first, 25, kPositionLastColumn, 25, 1, 4);
    g_positionShown = false;
  }
  if (g_textRows > kShownRows && room > 0) {
    const std::string last = NumberText(g_textRows);
    const std::string from = NumberText(std::min(top, g_textRows));
    const std::string to = NumberText(std::min(bottom, g_textRows));
    const std::string span = from == to ? from : from + "-" + to;
    std::string text = "line " + span + " of " + last;
    if (static_cast<int>(text.size()) > room) text = span + "/" + last;
    if (static_cast<int>(text.size()) <= room) {
      PutText(kPositionLastColumn - static_cast<int>(text.size()) + 1, 25, 15, 4, text);
      g_positionShown = true;
    }
  }
  SetTarget(saved.cells, saved.rows);
}

void LeaveToMainScreen() {
  DrawMainScreen();
  ShowMessageNumberLabel();
}

// Leaving the reader for the idle screen (Alt-Q, or UnDelete from its menu).
void QuitReader() {
  SelectScreen();
  g_reader.lastCommand = ReaderCommand::kQuit;
  g_reader.menuChoice.menu = 0;
  RestoreScreen(3);
  DropScreen(3);
  LeaveToMainScreen();
  CloseFolder(g_reader.files);
}

// The Deleted label for the message on the screen, after a command that may
// have changed its flag behind the reader's saved screen.
void RefreshDeletedLabel() {
  const uint16_t n = g_reader.CurrentMessage();
  FolderFiles files;
  if (!OpenFolder(g_reader.folderNumber, files)) {
    StopOnFailure(files.failure);
    return;
  }
  MsgHeader h;
  uint32_t count = 0;
  if (ReadHeader(files.header, n, h, count)) ShowDeletedLabel(TestBit(kAttrDeleted, h.MsgAttr), h.Subject);
  CloseFolder(files);
}

// A command run from the reader that chose a message to read (Enter in the
// mail scan) made it current, perhaps in another folder, and said so with
// kFollow: the reader goes on with it rather than with the one it showed.
bool CommandChoseMessage() { return g_reader.lastCommand == ReaderCommand::kFollow; }

// Runs the pair through the dispatcher as if chosen, and puts the current
// message number back: a reply or a scan must not move the reader.
void RunFromReader(MenuChoice pair) {
  SaveScreen(3);
  SelectScreen();
  const uint16_t remembered = g_reader.CurrentMessage();
  g_reader.lastCommand = ReaderCommand::kRunning;
  g_reader.menuChoice = pair;
  g_link.runChoice(g_reader.lastRead);
  if (!CommandChoseMessage()) g_reader.SetCurrentMessage(remembered);
}

// DEL and INS: the flag of the message on the screen, written in place.
void FlagMessage(bool deleted) {
  if (!OpenFolderForWriting(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenAreaForWrite);
  }
  const bool written = SetDeletedFlag(g_reader.files, g_reader.CurrentMessage(), deleted);
  CloseFolder(g_reader.files);
  SelectScreen();
  if (written) ShowDeletedLabel(deleted, g_reader.header.Subject);
  SelectView(kReaderView);
  if (!deleted) RefreshStep();
}

// The menu from inside the reader (ESC); true when the reader ends.
bool ReaderMenu() {
  SaveScreen(3);
  SelectScreen();
  const uint16_t remembered = g_reader.CurrentMessage();
  const uint16_t folder = g_reader.folderNumber;
  g_reader.lastCommand = ReaderCommand::kMenuOpen;
  const bool endsReader = g_link.openMenu(g_reader.lastRead);
  if (CommandChoseMessage()) {
    // The screen is the reader's, with the chosen folder on the status line.
    DropScreen(3);
    return true;
  }
  g_reader.SetCurrentMessage(remembered);
  if (endsReader) {
    QuitReader();
    return true;
  }
  if (g_reader.folderNumber != folder) {
    // Another folder was chosen from the menu: this message belongs
    // to the old one, so reading ends as after Alt-F.
    DropScreen(3);
    LeaveToMainScreen();
    g_reader.lastCommand = ReaderCommand::kQuit;
    RefreshStep();
    return true;
  }
  RestoreScreen(3);
  DropScreen(3);
  RefreshDeletedLabel();
  SelectView(kReaderView);
  RefreshStep();
  return false;
}

// A key that starts a command; true when the reader ends.
bool RunReaderKey(const ReaderKeyCommand& command) {
  switch (command.use) {
    case ReaderKeyUse::kNone:
      return false;
    case ReaderKeyUse::kRunAndStay:
      RunFromReader(command.pair);
      if (CommandChoseMessage()) {
        DropScreen(3);
        return true;
      }
      RestoreScreen(3);
      DropScreen(3);
      SelectView(kReaderView);
      RefreshStep();
      return false;
    case ReaderKeyUse::kRunAndLeave:
      RunFromReader(command.pair);
      // The status line and header area belong to the folder now chosen
      // (or kept): the reader ends on a fresh main screen.
      DropScreen(3);
      LeaveToMainScreen();
      g_reader.lastCommand = ReaderCommand::kQuit;
      RefreshStep();
      return true;
    case ReaderKeyUse::kRunDirectAndLeave:
      SaveScreen(3);
      SelectScreen();
      g_reader.lastCommand = ReaderCommand::kQuit;
      g_reader.menuChoice = command.pair;
      command.run(g_reader.lastRead);
      g_reader.lastCommand = ReaderCommand::kQuit;
      RefreshStep();
      return true;
    case ReaderKeyUse::kFlagDeleted:
      FlagMessage(true);
      return false;
    case ReaderKeyUse::kFlagUndeleted:
      FlagMessage(false);
      return false;
    case ReaderKeyUse::kQuit:
      QuitReader();
      return true;
    case ReaderKeyUse::kExit:
      SelectScreen();
      RestoreScreen(3);
      DropScreen(3);
      CloseFolder(g_reader.files);
      command.run(g_reader.lastRead);
      return true;
  }
  return false;
}

// The message on the screen as the folder holds it now: a command run from
// the reader may have changed its flags or its reply chain since it was shown.
bool ReadCurrent(MsgHeader& h, WipedBuffer& text, uint32_t& got, uint16_t& count) {
  FolderFiles files;
  if (!OpenFolder(g_reader.folderNumber, files)) {
    StopOnFailure(files.failure);
    return false;
  }
  count = HeaderCount(files);
  StopOnFailure(files.failure);
  const bool read = ReadMessage(files, g_reader.CurrentMessage(), h, text.data(), kTextBufferSize, got);
  CloseFolder(files);
  return read;
}

// D: every header field and control line of the message, over the reader.
void ShowDetails() {
  WipedBuffer text(kTextBufferSize);
  MessageDetails d;
  uint32_t got = 0;
  if (!ReadCurrent(d.header, text, got, d.count)) return;
  d.folderNumber = g_reader.folderNumber;
  d.folderName = g_reader.folderRecord.name;
  d.folderKind = g_reader.folderRecord.kind;
  d.number = g_reader.CurrentMessage();
  d.text = text.data();
  d.size = got;
  SelectScreen();
  ShowTextWindow({"Message details", DetailLines(d), kTextWindowWidth, kTextWindowRows});
  SelectView(kReaderView);
}

// K: the text again, with the control lines shown or hidden.
void ToggleControlLines() {
  g_showControlLines = !g_showControlLines;
  WipedBuffer text(kTextBufferSize);
  MsgHeader h;
  uint32_t got = 0;
  uint16_t count = 0;
  if (ReadCurrent(h, text, got, count)) RenderIntoView(text.data(), got);
  SelectView(kReaderView);
}

// '-' and '+': the message this one answers, or its first reply; true when
// the reader goes on with it. A missing link is said in a box that takes
// the next key.
bool FollowChain(bool toAnswered) {
  WipedBuffer text(kTextBufferSize);
  MsgHeader h;
  uint32_t got = 0;
  uint16_t count = 0;
  if (!ReadCurrent(h, text, got, count)) return false;
  const uint16_t link = toAnswered ? h.ReplyTo : h.SeeAlso;
  if (link != 0 && link <= count) {
    g_reader.SetCurrentMessage(link);
    g_reader.lastCommand = ReaderCommand::kFollow;
    return true;
  }
  std::string box = toAnswered ? " This message answers no other" : " No reply to this message";
  if (link != 0) box = " Message " + NumberText(link) + " is not in this folder";
  box += " - Press any key to continue ";
  SelectScreen();
  MessageBox((kScreenColumns - static_cast<int>(box.size())) / 2 + 1, 10, 14, 4, 9, box);
  SelectView(kReaderView);
  RefreshStep();
  return false;
}

// N: the next match of the last search; false (a box says so) when there
// is none left.
bool GoToNextMatch() {
  SelectScreen();
  bool newFolder = false;
  if (TakeNextMatch(newFolder)) {
    if (newFolder) g_positionShown = false;  // the status line was drawn afresh
    g_reader.lastCommand = ReaderCommand::kFollow;
    return true;
  }
  MessageBox(19, 10, 14, 4, 9, " No more matches - Press any key to continue ");
  SelectView(kReaderView);
  RefreshStep();
  return false;
}

// F1: the reader's keys.
void ShowReaderKeys() {
  SelectScreen();
  ShowTextWindow({"Reader keys", ReaderKeyLines()});
  SelectView(kReaderView);
}

}  // namespace

void ConnectReader(const ReaderLink& link) { g_link = link; }

void MessageViewer() {
  RefreshStep();
  int top = 1;
  int bottom = kShownRows;
  // A short text still scrolls to row 254; a longer one to its last row.
  int lastRow = std::max(kMaxTextRows, g_textRows);
  auto show = [&] {
    ShowView(kReaderView, 1, top, kScreenColumns, bottom, 1, kViewScreenRow);
    ShowPosition(top, bottom);
  };
  auto lineDown = [&] {
    if (bottom < lastRow) {
      ++top;
      ++bottom;
    }
  };
  auto lineUp = [&] {
    if (top == 1) {
      bottom = kShownRows;
    } else {
      --top;
      --bottom;
    }
  };
  show();
  SelectView(kReaderView);

  for (;;) {
    KeyCode key = ReadKey();
    key = UpperCaseAscii(key);
    switch (key) {
      case kKeyDown:
        lineDown();
        show();
        break;
      case kKeyUp:
        lineUp();
        show();
        break;
      case kKeyWheelDown:
      case kKeyWheelUp:
        // A notch of the wheel is three lines, stopping at the ends as Up
        // and Down do.
        for (int i = 0; i < kWheelLines; ++i) key == kKeyWheelDown ? lineDown() : lineUp();
        show();
        break;
      case kKeyPgDn:
        // The last page keeps 20 rows, so the last row shows on screen
        // row 24 and the status line stays.
        if (bottom + kShownRows >= lastRow) {
          top = lastRow - kShownRows + 1;
          bottom = lastRow;
        } else {
          top += kShownRows;
          bottom += kShownRows;
        }
        show();
        break;
      case kKeyPgUp:
        if (top - kShownRows < 1) {
          top = 1;
          bottom = kShownRows;
        } else {
          top -= kShownRows;
          bottom -= kShownRows;
        }
        show();
        break;
      case kKeyHome:
        top = 1;
        bottom = kShownRows;
        show();
        break;
      case kKeyEnd:
        // The text's last row on screen row 24 (a short text stays put).
        bottom = std::max(kShownRows, g_textRows);
        top = bottom - kShownRows + 1;
        show();
        break;
      case kKeySpace:
        // Read on: the next page of the text, and after its last page
        // the next message.
        if (bottom < g_textRows) {
          bottom = std::min(bottom + kShownRows, g_textRows);
          top = bottom - kShownRows + 1;
          show();
          break;
        }
        g_reader.lastCommand = ReaderCommand::kReadOn;
        return;
      case kKeyLeft:
        g_reader.lastCommand = ReaderCommand::kPrevious;
        return;
      case kKeyRight:
        g_reader.lastCommand = ReaderCommand::kNext;
        return;
      case 'I':
        g_reader.lastCommand = ReaderCommand::kGoTo;
        return;
      case kKeyEsc:
        if (ReaderMenu()) return;
        break;
      case 'D':
        ShowDetails();
        break;
      case 'K':
        ToggleControlLines();
        lastRow = std::max(kMaxTextRows, g_textRows);
        if (bottom > lastRow) {
          bottom = lastRow;
          top = bottom - kShownRows + 1;
        }
        show();
        break;
      case '-':
      case '+':
        if (FollowChain(key == '-')) return;
        break;
      case 'N':
        if (GoToNextMatch()) return;
        break;
      case kKeyF1:
        ShowReaderKeys();
        break;
      default:
        // Every other key that does something is a command's reader key.
        if (RunReaderKey(g_link.commandFor(key))) return;
        break;
    }
  }
}

void ReadMessages(LastReadRecord& record) {
  if (&record != &g_reader.lastRead) g_reader.lastRead = record;
  // The status line is the main screen's own when reading starts.
  g_positionShown = false;
  if (g_reader.folderName == kNoFolderName) {
    MessageBox(12, 10, 14, 4, 9, " You must select a folder first - Press any key to continue ");
    RefreshStep();
    // A hot key would otherwise run the reader again at once, for ever.
    g_reader.menuChoice.menu = 0;
    return;
  }
  if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
    StopOnFailure(g_reader.files.failure);
    StopProgram(StopId::kOpenArea);
  }
  g_reader.messageCount = HeaderCount(g_reader.files);
  StopOnFailure(g_reader.files.failure);
  StopOnFailure(LoadLastRead(g_reader.folderNumber, g_reader.messageCount, g_reader.lastRead));
  CloseFolder(g_reader.files);

  for (;;) {
    if (!OpenFolder(g_reader.folderNumber, g_reader.files)) {
      StopOnFailure(g_reader.files.failure);
      StopProgram(StopId::kOpenArea);
    }
    const uint16_t count = HeaderCount(g_reader.files);
    StopOnFailure(g_reader.files.failure);
    g_reader.messageCount = count;
    if (count == 0) {
      MessageBox(3, 10, 14, 4, 9, " There are no messages in this folder to read - Press any key to continue ");
      CloseFolder(g_reader.files);
      g_reader.menuChoice.menu = 0;
      RefreshStep();
      break;
    }
    const uint16_t n = g_reader.CurrentMessage();
    ShowMessage(n, count);
    CloseFolder(g_reader.files);

    MessageViewer();

    switch (g_reader.lastCommand) {
      case ReaderCommand::kQuit:
        BlankArea(40, 25, 79, 25, 4, 4);
        CloseFolder(g_reader.files);
        if (&record != &g_reader.lastRead) record = g_reader.lastRead;
        return;
      case ReaderCommand::kPrevious:
        g_reader.SetCurrentMessage(n > 1 ? static_cast<uint16_t>(n - 1) : count);
        break;
      case ReaderCommand::kNext:
        g_reader.SetCurrentMessage(n < count ? static_cast<uint16_t>(n + 1) : 1);
        break;
      case ReaderCommand::kReadOn:
        if (n < count) {
          g_reader.SetCurrentMessage(static_cast<uint16_t>(n + 1));
        } else if (ReadOnToNextFolder()) {
          g_positionShown = false;  // the status line was drawn afresh
        }
        break;
      case ReaderCommand::kGoTo: {
        // A number outside the folder keeps the message on the screen.
        const uint16_t wanted = AskMessageNumber();
        if (wanted >= 1 && wanted <= count) g_reader.SetCurrentMessage(wanted);
        break;
      }
      default:
        break;
    }
    ScrubFreeMemory();
    CloseFolder(g_reader.files);
    SelectScreen();
  }
  if (&record != &g_reader.lastRead) record = g_reader.lastRead;
}
