/*
 * Turns a message's header and raw text into display lines, and shows lines in a scrolling window.
 * DetailLines formats the header fields, wraps them to the window's width and appends what
 * ControlLines finds in the text. ShowTextWindow is independent of messages: it sizes a frame to
 * the lines it gets, then redraws and reads a key until ESC. It cuts lines that are too wide, so
 * wrapping has to happen before.
 */
#include "reader/details_window.h"

#include <algorithm>

#include "msgbase/bbs_config.h"
#include "platform/dos_time.h"
#include "screen/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

constexpr char kSeenBy[] = "SEEN-BY:";
constexpr size_t kSeenByLength = sizeof kSeenBy - 1;
constexpr size_t kLabelWidth = 14;

bool StartsSeenBy(const uint8_t* text, size_t size, size_t i) {
  // i must not exceed size, as the subtraction is unsigned. The check comes first so that the
  // comparison stays inside the buffer.
  if (size - i < kSeenByLength) return false;
  return std::equal(kSeenBy, kSeenBy + kSeenByLength, text + i,
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// Adds the text in rows of at most kTextWindowWidth, the rows after the
// first indented by `indent`; a row ends at its last blank where it has
// one, so words stay whole.
void AddWrapped(std::vector<std::string>& out, const std::string& text, size_t indent) {
  std::string rest = text;
  std::string lead;
  for (;;) {
    // The indent must be less than kTextWindowWidth: a room of 0 would never shorten the rest, and
    // a larger indent would wrap around.
    const size_t room = kTextWindowWidth - lead.size();
    if (rest.size() <= room) {
      out.push_back(lead + rest);
      return;
    }
    // The search includes position room itself, because a blank there is dropped and the row still
    // fits: with room 10, "abcdefghij kl" gives "abcdefghij" and "kl".
    size_t cut = rest.rfind(' ', room);
    // In the first row, blanks up to the indent belong to the label and its padding, and breaking
    // there would leave the label alone. In later rows only a blank at 0 is refused, as it would
    // give an empty row. With no usable blank, the word is split at the full width.
    if (cut == std::string::npos || cut <= (lead.empty() ? indent : 0)) cut = room;
    out.push_back(lead + rest.substr(0, cut));
    rest = rest.substr(rest[cut] == ' ' ? cut + 1 : cut);
    lead.assign(indent, ' ');
  }
}

void AddField(std::vector<std::string>& out, const char* label, const std::string& value) {
  std::string line = label;
  // Pads the label so the values line up; a label longer than kLabelWidth would be cut.
  line.resize(kLabelWidth, ' ');
  AddWrapped(out, line + value, kLabelWidth);
}

std::string DateText(uint32_t packed) {
  if (packed == 0) return "none";
  const DosDateTime d = UnpackDateTime(packed);
  return ZeroPadNumber(d.day, 2) + "/" + ZeroPadNumber(d.month, 2) + "/" + NumberText(d.year) + " " +
         ZeroPadNumber(d.hour, 2) + ":" + ZeroPadNumber(d.minute, 2) + ":" + ZeroPadNumber(d.second, 2);
}

// The high half comes first: 0x2C gives "2Ch".
std::string HexByte(uint8_t b) {
  const char* digits = "0123456789ABCDEF";
  return std::string{digits[b >> 4], digits[b & 15], 'h'};
}

std::string KindText(uint8_t kind) {
  switch (kind) {
    case kFolderLocal:
    case kFolderLocal5:
      return "local";
    case kFolderNetmail:
      return "netmail";
    case kFolderEchomail:
      return "echomail";
    default:
      return "kind " + NumberText(kind);
  }
}

// Every attribute set, by name, then both bytes as stored (bits without a
// name show there).
std::string AttributesText(const MsgHeader& h) {
  struct Named {
    bool set;
    const char* name;
  };
  const Named named[] = {
      {TestBit(kAttrDeleted, h.MsgAttr), "Deleted"},      {TestBit(kAttrNetPending, h.MsgAttr), "Net pending"},
      {TestBit(kAttrPrivate, h.MsgAttr), "Private"},      {TestBit(kAttrReceived, h.MsgAttr), "Received"},
      {TestBit(kAttrEchoPending, h.MsgAttr), "Echo pending"}, {TestBit(kAttrLocal, h.MsgAttr), "Local"},
      {TestBit(kNetKillSent, h.NetAttr), "Kill/sent"},    {TestBit(kNetFileAttach, h.NetAttr), "File attach"},
      {TestBit(kNetCrash, h.NetAttr), "Crash"},           {TestBit(kNetFileRequest, h.NetAttr), "File request"},
      {TestBit(kNetReceiptRequest, h.NetAttr), "Receipt request"},
  };
  std::string out;
  for (const Named& n : named) {
    if (!n.set) continue;
    if (!out.empty()) out += ", ";
    out += n.name;
  }
  if (out.empty()) out = "none";
  return out + " (MsgAttr " + HexByte(h.MsgAttr) + ", NetAttr " + HexByte(h.NetAttr) + ")";
}

std::string AddressOrNone(const NetAddress& a) { return a == NetAddress{} ? "none" : AddressText(a); }
std::string LinkText(uint16_t n) { return n == 0 ? "none" : "message " + NumberText(n); }

}  // namespace

// Collects the hidden lines up to the first NUL or the end of the buffer. For "Hi", 01h, "PID x",
// CR, "SEEN-BY: 1/2", CR it gives "PID x" and "SEEN-BY: 1/2": the 01h is dropped, the SEEN-BY
// label stays.
std::vector<std::string> ControlLines(const uint8_t* text, size_t size) {
  std::vector<std::string> out;
  bool lineStart = true;
  size_t i = 0;
  while (i < size && text[i] != 0) {
    const bool kludge = text[i] == 0x01;
    if (kludge || (lineStart && StartsSeenBy(text, size, i))) {
      // As the reader hides them: a 01h line runs to its CR, wherever it
      // starts; a SEEN-BY line ends at either line end.
      if (kludge) ++i;
      std::string line;
      // An 8Dh inside a 01h line is kept as part of the line; only in a SEEN-BY line does it end
      // the text.
      while (i < size && text[i] != 0 && text[i] != 0x0D && (kludge || text[i] != 0x8D))
        line += static_cast<char>(text[i++]);
      if (i < size && (text[i] == 0x0D || text[i] == 0x8D)) ++i;
      out.push_back(line);
      // The line end was consumed here, so the flag is set by hand; otherwise a SEEN-BY line
      // directly after this one would be missed.
      lineStart = true;
      continue;
    }
    lineStart = text[i] == 0x0D || text[i] == 0x8D;
    ++i;
  }
  return out;
}

std::vector<std::string> DetailLines(const MessageDetails& d) {
  const MsgHeader& h = d.header;
  std::vector<std::string> out;
  AddField(out, "Folder", NumberText(d.folderNumber) + " " + d.folderName + ", " + KindText(d.folderKind));
  AddField(out, "Message", NumberText(d.number) + " of " + NumberText(d.count));
  AddField(out, "From", h.FromName);
  AddField(out, "To", h.ToName);
  AddField(out, "Subject", h.Subject);
  AddField(out, "Written", DateText(h.PostDate));
  AddField(out, "Received", DateText(h.RecvDate));
  AddField(out, "From address", AddressOrNone(h.OrigAddress));
  AddField(out, "To address", AddressOrNone(h.DestAddress));
  AddField(out, "Attributes", AttributesText(h));
  AddField(out, "Reply to", LinkText(h.ReplyTo));
  AddField(out, "See also", LinkText(h.SeeAlso));
  AddField(out, "Text", NumberText(h.TextLength) + " bytes at offset " + NumberText(h.TextStart));
  out.emplace_back();
  out.emplace_back("Control lines");
  const std::vector<std::string> control = ControlLines(d.text, d.size);
  if (control.empty()) out.emplace_back("none");
  for (const std::string& line : control) AddWrapped(out, line, 2);
  return out;
}

namespace {

constexpr int kWindowFg = 15;
constexpr int kWindowBg = 1;
constexpr int kTitleFg = 14;
constexpr int kFrameStyle = 2;

}  // namespace

void ShowTextWindow(const TextWindow& w) {
  size_t width = std::max(w.minWidth, w.title.size() + 4);
  for (const std::string& line : w.lines) width = std::max(width, line.size());
  width = std::min(width, kTextWindowWidth);
  const int total = static_cast<int>(w.lines.size());
  // At least one row is shown even without lines, and at most kTextWindowRows; further lines are
  // reached by scrolling.
  const int rows = std::min(static_cast<int>(kTextWindowRows), std::max(static_cast<int>(w.minRows), std::max(total, 1)));
  // The frame and one blank on each side add 4 columns. On an 80-column screen, width 60 gives x1
  // = 9 and x2 = 72, leaving 8 columns on both sides.
  const int x1 = (kScreenColumns - static_cast<int>(width + 4)) / 2 + 1;
  const int x2 = x1 + static_cast<int>(width) + 3;
  const int y1 = (25 - (rows + 2)) / 2 + 1;
  const int y2 = y1 + rows + 1;
  OpenWindow(x1, y1, x2, y2, kWindowFg, kWindowBg, kFrameStyle);
  const std::string title = " " + w.title + " ";
  PutText(x1 + (x2 - x1 + 1 - static_cast<int>(title.size())) / 2, y1, kTitleFg, kWindowBg, title);
  PutText(x1 + 2, y2, kWindowFg, kWindowBg, " ESC closes ");

  // The highest first line that still fills the window: 30 lines in 20 rows give 10, so End shows
  // 11-30. When everything fits it is 0, and the movement keys change nothing.
  const int lastTop = std::max(0, total - rows);
  int top = 0;
  // Covers the bottom edge from just after the 12 characters of " ESC closes " to column x2 - 2.
  // The length is width - 12, so width must be at least 12 before the conversion to unsigned.
  const std::string rule(static_cast<size_t>(x2 - x1 - 15), static_cast<char>(0xCD));
  for (;;) {
    for (int r = 0; r < rows; ++r) {
      std::string line = top + r < total ? w.lines[static_cast<size_t>(top + r)] : std::string();
      // Padding overwrites what the row showed before scrolling; a line wider than the window is
      // cut.
      line.resize(width, ' ');
      PutText(x1 + 2, y1 + 1 + r, kWindowFg, kWindowBg, line);
    }
    if (total > rows) {
      // The bottom frame again, then where the window is, at its right.
      PutText(x1 + 14, y2, kWindowFg, kWindowBg, rule);
      // The counter can shrink, as from "10-19" to "9-18", so without the rule drawn first a cell
      // of the old one would remain.
      const std::string where =
          " " + NumberText(top + 1) + "-" + NumberText(top + rows) + " of " + NumberText(total) + " ";
      PutText(x2 - 1 - static_cast<int>(where.size()), y2, kTitleFg, kWindowBg, where);
    }
    RefreshStep();
    const KeyCode key = ReadKey();
    // Tested outside the switch, where a break would leave only the switch and not the loop.
    if (key == kKeyEsc) break;
    switch (key) {
      case kKeyUp: top = std::max(0, top - 1); break;
      case kKeyDown: top = std::min(lastTop, top + 1); break;
      case kKeyPgUp: top = std::max(0, top - rows); break;
      case kKeyPgDn: top = std::min(lastTop, top + rows); break;
      case kKeyHome: top = 0; break;
      case kKeyEnd: top = lastTop; break;
      default: break;
    }
  }
  CloseWindow();
}
