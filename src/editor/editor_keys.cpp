/*
 * Turns bytes from the keyboard, a remote terminal or a played macro into one editor command plus
 * the key that goes with it. GetEditorCommand reads the first byte, which settles the path: 0
 * leads to a scan code, the enhanced prefix and ESC to a short timed wait for more, and control
 * bytes to a table that may read a second key after ^K or ^Q. Scan codes without a command can
 * play a macro, whose keys go into the key ring and return through the same reading path. Prompts
 * use the polling and PromptCharacter functions instead, which yield characters rather than
 * commands.
 */
#include "editor/editor_keys.h"

#include "editor/console_input.h"
#include "editor/editor_buffer.h"
#include "editor/editor_display.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "stops/stops.h"
#include "screen/keys.h"

const char* const kMacroFileName = "MACROS.LCL";
const char* const kKeyNameFileName = "KEYNAMES.LCL";
int g_prefixPromptDelay = 500;

namespace {

// Lies outside 0 to 255, so no byte read can be taken for a timeout; ReadWithin returns int for
// this reason.
constexpr int kTimedOut = -1;

// Bytes from 128 up count as text, and the enhanced prefix is among them, which is why a lone one
// can still be inserted.
bool Printable(uint8_t c) { return (c >= 32 && c <= 126) || c >= 128; }

// A character from the ring or the console within n tenths of the wait, or
// kTimedOut. Characters already waiting in the ring (typed ahead during a
// reflow, or from a macro) count as arrived.
int ReadWithin(int n) {
  if (!KeyRingEmpty() || KeyArrived()) return ReadEditorKey();
  // The wait is in milliseconds, so the 8 that callers pass allows 80 ms. KeyArrived is asked
  // again because the wait alone does not prove that a key came. With n = 0 nothing is waited for.
  if (n > 0 && WaitConsoleInput(n * 10) && KeyArrived()) return ReadEditorKey();
  return kTimedOut;
}

// key is handed on for ^Q alone, which may replace it with the character to insert; for the other
// control keys it keeps the byte read.
uint8_t ControlKeyCommand(uint8_t c, uint8_t& key) {
  switch (c) {
    case Ctrl('B'): return kEdPageDown;
    case Ctrl('C'): return kEdCtrlC;
    case Ctrl('E'): return kEdWordRight;
    case Ctrl('G'): return kEdLeft;
    case kKeyBackspace: return kEdBackspace;
    case kKeyTab: return kEdTab;
    case Ctrl('J'): return kEdDown;
    case Ctrl('K'): return ReadCtrlKCommand();
    case Ctrl('L'): return kEdFindAgain;
    case kKeyEnter: return kEdEnter;
    case Ctrl('N'): return kEdInsertLine;
    case Ctrl('O'): return kEdHelp;
    case Ctrl('Q'): return ReadCtrlQCommand(key);
    case Ctrl('R'): return kEdReflow;
    case Ctrl('S'): return kEdWordLeft;
    case Ctrl('T'): return kEdPageUp;
    case Ctrl('U'): return kEdUp;
    case Ctrl('V'): return kEdToggleInsert;
    case Ctrl('W'): return kEdScrollUp;
    case Ctrl('X'): return kEdCtrlX;
    case Ctrl('Y'): return kEdDeleteLine;
    case Ctrl('Z'): return kEdRight;
    case Ctrl('^'): return kEdRedo;
    case Ctrl('_'): return kEdUndo;
    case kKeyRubout: return kEdDelete;
    default: return kEdNone;  // ^P, ^] and the like
  }
}

uint8_t ExtendedKeyCommand(uint8_t scan) {
  switch (scan) {
    // The mouse wheel moves the cursor a line, scrolling at the window's edge.
    case kScanUp: case kScanWheelUp: return kEdUp;
    case kScanDown: case kScanWheelDown: return kEdDown;
    case kScanLeft: return kEdLeft;
    case kScanRight: return kEdRight;
    case kScanCtrlLeft: return kEdWordLeft;
    case kScanCtrlRight: return kEdWordRight;
    case kScanDel: return kEdDelete;
    case kScanHome: return kEdHome;
    case kScanEnd: return kEdEnd;
    case kScanCtrlHome: case kScanCtrlPgUp: return kEdTextStart;
    case kScanCtrlEnd: case kScanCtrlPgDn: return kEdTextEnd;
    case kScanIns: return kEdToggleInsert;
    case kScanPgUp: return kEdPageUp;
    case kScanPgDn: return kEdPageDown;
    case kScanF1: return kEdHelp;
    case kScanAltA: return kEdAbort;
    case kScanAltS: return kEdSave;
    case kScanAltI: return kEdInsertFile;
    case kScanAltW: return kEdWriteFile;
    // kEdNone makes GetEditorCommand look for a macro, so giving a scan code a command here takes
    // its macro away.
    default: return kEdNone;
  }
}

// Also serves as the test of whether the enhanced prefix was a prefix or a typed character:
// GetEditorCommand and PromptCharacter put the second byte back when this returns kEdNone. A code
// added here changes both.
uint8_t E0KeyCommand(uint8_t c) {
  switch (c) {
    case kScanUp: return kEdUp;
    case kScanDown: return kEdDown;
    case kScanLeft: return kEdLeft;
    case kScanRight: return kEdRight;
    case kScanDel: return kEdDelete;
    case kScanHome: return kEdHome;
    case kScanEnd: return kEdEnd;
    case kScanIns: return kEdToggleInsert;
    case kScanPgUp: return kEdPageUp;
    case kScanPgDn: return kEdPageDown;
    case kScanEnter: return kEdEnter;
    default: return kEdNone;
  }
}

// Takes the byte after ESC [ or ESC O. Case matters: 'H' is kEdHome, while 'h' gives kEdNone.
uint8_t AnsiKeyCommand(uint8_t c) {
  switch (c) {
    case 'A': return kEdUp;
    case 'B': return kEdDown;
    case 'D': return kEdLeft;
    case 'C': return kEdRight;
    case 'n': return kEdDelete;
    case 'H': return kEdHome;
    case 'K': return kEdEnd;
    case 'r': return kEdToggleInsert;
    case 'P': return kEdHelp;
    default: return kEdNone;
  }
}

// The prompt of a prefix key appears only when the second key is slow to come.
bool PrefixPromptNeeded() {
  if (!KeyRingEmpty() || KeyArrived()) return false;
  // A wait that runs out returns false, and only then is the prompt wanted. A quickly typed pair
  // such as ^K B leaves the status line alone.
  return !WaitConsoleInput(g_prefixPromptDelay);
}

void EchoAfterPrompt(bool prompted, uint8_t c) {
  if (prompted && Printable(c)) EmitText(std::string(1, static_cast<char>(c)));
}

std::string ReadWholeFile(DosFile& f, const char* place) {
  std::string data;
  char buffer[4096];
  for (;;) {
    // An error is reported under the caller's name in place. The end is known only by a read that
    // yields nothing, so 5000 bytes would come as 4096, 904 and then 0.
    size_t got = 0;
    int error = DosRead(f, buffer, sizeof buffer, got);
    if (error != kDosOk) StopOnError(error, place);
    if (got == 0) break;
    data.append(buffer, got);
  }
  return data;
}

}  // namespace

// The digits index the table less '1': set '2' with keypad '7' gives kTable[1][6], which is 0xDA.
uint8_t GraphicsCharFor(uint8_t set, uint8_t keypad) {
  static const uint8_t kTable[4][9] = {
      {0xDB, 0xDC, 0xB2, 0xDD, 0x20, 0xDE, 0xB1, 0xDF, 0xB0},
      {0xC0, 0xC4, 0xD9, 0xB3, 0x20, 0xB3, 0xDA, 0xC4, 0xBF},
      {0xC8, 0xCD, 0xBC, 0xBA, 0x20, 0xBA, 0xC9, 0xCD, 0xBB},
      {0x20, 0xC1, 0x20, 0xC3, 0xC5, 0xB4, 0x20, 0xC2, 0x20},
  };
  // Must stand before the range check, which would turn '0' into 0x20. It holds for whatever set
  // is given.
  if (keypad == '0') return 0x09;
  if (set < '1' || set > '4' || keypad < '1' || keypad > '9') return 0x20;
  return kTable[set - '1'][keypad - '1'];
}

uint8_t ReadCtrlKCommand() {
  bool prompted = PrefixPromptNeeded();
  if (prompted) ShowStatus("^K");
  uint8_t c = ReadEditorKey();
  EchoAfterPrompt(prompted, c);
  uint8_t result = kEdNone;
  if (c == 0) {
    ReadEditorKey();  // an extended key after ^K means nothing
  } else {
    // Letters work in either case, but a control byte such as ^B after ^K matches nothing and
    // gives kEdNone.
    switch (UpperCaseAscii(c)) {
      case 'U': result = kEdUp; break;
      case 'D': result = kEdDown; break;
      case 'L': result = kEdLeft; break;
      case 'R': result = kEdRight; break;
      case 'B': result = kEdBlockBegin; break;
      case 'K': case 'E': result = kEdBlockEnd; break;
      case 'Y': result = kEdBlockDelete; break;
      case 'V': case 'M': result = kEdBlockMove; break;
      case 'C': result = kEdBlockCopy; break;
      case 'S': result = kEdSaveContinue; break;
      default: break;
    }
  }
  // Cleared only if the prompt was shown, so that a fast key pair does not wipe another message.
  if (prompted) ShowStatus("");
  return result;
}

// With kEdInsertChar, key is the byte to put in the text: either the second key itself or the
// character chosen by two digits. With the other results it is just the last value stored.
uint8_t ReadCtrlQCommand(uint8_t& key) {
  bool prompted = PrefixPromptNeeded();
  if (prompted) ShowStatus("^Q");
  uint8_t c = ReadEditorKey();
  EchoAfterPrompt(prompted, c);
  uint8_t result = kEdNone;
  key = c;
  if (c == 0) {
    // An extended key is not a character to insert: a 0 in the text would
    // end the stored message there.
    key = ReadEditorKey();
  } else if (c < 32 || c == kKeyRubout) {
    // Quotes a control byte: ^Q ^L inserts byte 12 instead of running kEdFindAgain.
    result = kEdInsertChar;
  } else if (c >= '1' && c <= '4') {
    uint8_t d = ReadEditorKey();
    EchoAfterPrompt(prompted, d);
    // Another key in place of the second digit is used up and the result stays kEdNone.
    if (d >= '0' && d <= '9') {
      key = GraphicsCharFor(c, d);
      result = kEdInsertChar;
    } else if (d == 0) {
      // Takes the scan code too, or it would be read next as a character of its own.
      ReadEditorKey();
    }
  } else {
    switch (UpperCaseAscii(c)) {
      case 'F': result = kEdFind; break;
      case 'L': result = kEdFindAgain; break;
      case 'Y': result = kEdDeleteToEnd; break;
      case 'J': case 'G': result = kEdJumpToLine; break;
      case 'U': result = kEdUndo; break;
      case 'R': result = kEdRedo; break;
      default: break;
    }
  }
  if (prompted) ShowStatus("");
  return result;
}

uint8_t GetEditorCommand(uint8_t& key) {
  uint8_t c = ReadEditorKey();
  key = c;
  uint8_t result = Printable(c) && c != kKeyRubout ? kEdInsertChar : kEdNone;
  if (c == 0) {
    uint8_t scan = ReadEditorKey();
    key = scan;
    result = ExtendedKeyCommand(scan);
    // Returns kEdNone even when a macro plays: its keys wait in the ring for the following calls.
    if (result == kEdNone && g_consoleInput.localKeyboard && scan != kScanF10) PlayMacroForKey(scan);
    return result;
  }
  if (c == kKeyEnhancedPrefix) {
    int next = ReadWithin(8);
    // Nothing followed in time, so the byte was typed as a character; key still holds it.
    if (next == kTimedOut) return kEdInsertChar;
    uint8_t command = E0KeyCommand(static_cast<uint8_t>(next));
    if (command != kEdNone) {
      key = static_cast<uint8_t>(next);
      return command;
    }
    // The second byte belongs to the next key and goes back to be read by the next call.
    UnreadKeys(std::string(1, static_cast<char>(next)));
    key = kKeyEnhancedPrefix;
    return kEdInsertChar;
  }
  if (c == kKeyEsc) {
    int next = ReadWithin(8);
    // Only the pause tells the ESC key from the start of a terminal sequence, whose bytes follow
    // closely.
    if (next == kTimedOut) return kEdEscape;
    if (next == '[' || next == 'O') {
      int code = ReadWithin(8);
      if (code == kTimedOut) return kEdNone;
      key = static_cast<uint8_t>(code);
      return AnsiKeyCommand(static_cast<uint8_t>(code));
    }
    if (next == 'S' || next == 's') return kEdSave;
    return kEdEscape;
  }
  if (c < 32 || c == kKeyRubout) return ControlKeyCommand(c, key);
  return result;
}

bool PollEditorKeyRead(uint8_t& key) {
  // idleHook runs before the look for a key and afterKeyHook after it, on every poll, with or
  // without a key.
  g_editor.idleHook();
  g_editor.lastActivityTime = SecondsSinceMidnight();
  // Characters already in the ring count too: keys typed ahead during a
  // reflow must not wait for a further key press.
  const bool read = !KeyRingEmpty() || KeyArrived();
  key = read ? ReadEditorKey() : 0;
  g_editor.afterKeyHook();
  return read;
}

uint8_t PollEditorKey() {
  uint8_t key = 0;
  PollEditorKeyRead(key);
  return key;
}

uint8_t PromptCharacter(uint8_t first) {
  if (first == 0) {
    ReadEditorKey();  // the scan code of an extended key
    return 0;
  }
  if (first == kKeyEnhancedPrefix) {
    int next = ReadWithin(8);
    if (next == kTimedOut) return first;
    // The same test as in GetEditorCommand, so a prompt and the text agree on which pairs are
    // cursor keys.
    if (E0KeyCommand(static_cast<uint8_t>(next)) != kEdNone) return 0;
    UnreadKeys(std::string(1, static_cast<char>(next)));
    return first;
  }
  if (first == kKeyEsc) {
    // For ESC [ 5 ~ the loop below passes '5' (0x35) and ends once it has read '~' (0x7E), leaving
    // nothing to be typed into the prompt. A timeout, being negative, ends it as well.
    int next = ReadWithin(8);
    if (next == '[' || next == 'O') {
      // Parameter bytes (digits, ';') up to the final byte of the sequence.
      int code = ReadWithin(8);
      while (code >= 0x30 && code <= 0x3F) code = ReadWithin(8);
    }
    return 0;  // ESC alone, or ESC with the key it prefixes
  }
  return first;
}

// Keys are upper-cased before the test, so letters in set must be capitals; a lower-case one never
// matches. Other keys are dropped silently and the wait goes on.
uint8_t ReadKeyFromSet(const std::bitset<256>& set) {
  for (;;) {
    uint8_t c = UpperCaseAscii(ReadEditorKey());
    if (set[c]) {
      if (c >= 32 && c <= 126) EmitText(std::string(1, static_cast<char>(c)));
      return c;
    }
  }
}

uint8_t ReadKeyWithTimeout(int n) {
  int c = ReadWithin(n);
  return c == kTimedOut ? 255 : static_cast<uint8_t>(c);
}

// A line types itself and Enter. A '~' at the end holds back the Enter and one at the start is
// dropped: "hello" gives "hello\r" and "~hello~" gives "hello". As the first is removed before the
// last is looked for, a lone "~" gives just Enter and "~~" gives nothing.
std::string MacroLineKeys(const std::string& line) {
  std::string s = line;
  if (!s.empty() && s[0] == '\x02') s.replace(0, 1, "/C:");
  if (!s.empty() && s[0] == '~') s.erase(0, 1);
  if (!s.empty() && s.back() == '~')
    s.pop_back();
  else
    s.push_back('\r');
  for (char& ch : s) {
    if (ch == '\x03') ch = '\x10';
    else if (ch == '\x08') ch = '\x0E';
  }
  return s;
}

std::string MacroBlockKeys(const std::string& name) {
  DosFile f;
  int error = DosOpen(f, kMacroFileName, kOpenReadDenyNone);
  if (error == kDosFileNotFound || error == kDosPathNotFound) return "";  // no macros: nothing plays
  if (error != kDosOk) StopOnError(error, "MacroBlockKeys");
  std::string data = ReadWholeFile(f, "MacroBlockKeys");
  DosClose(f);
  // 0x1A is the DOS end-of-text mark; whatever follows it is not searched for blocks.
  size_t eof = data.find('\x1A');
  if (eof != std::string::npos) data.resize(eof);

  std::string keys;
  bool inBlock = false;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string line = data.substr(start, end - start);
    start = end + 1;
    // Without this, CR LF files would never match the opening or closing line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 255) line.resize(255);
    if (!inBlock) {
      // The whole line must equal the name and a colon, case included. For "AB" the lines "AB:",
      // "hello", "~x~", ":AB" give "hello\rx".
      inBlock = line == name + ":";
    } else {
      // Returns at the first block of the name. Until its closing line, even another block's
      // opening line counts as content.
      if (line == ":" + name) return keys;
      keys += MacroLineKeys(line);
    }
  }
  return keys;  // a block without its closing line ends with the file
}

void PlayMacroForKey(uint8_t scan) {
  EditorState& e = g_editor;
  if (!e.keyNamesAvailable || !e.keyNameFile.IsOpen()) return;
  char record[3] = {};
  size_t got = 0;
  // Records are three bytes each, in scan code order: scan code 59 starts at byte 177.
  int error = DosSeek(e.keyNameFile, static_cast<uint64_t>(scan) * 3);
  if (error == kDosOk) error = DosRead(e.keyNameFile, record, sizeof record, got);
  if (error != kDosOk) StopOnError(error, "PlayMacroForKey");
  if (got < sizeof record) return;  // a key beyond the file's records has no macro
  std::string name;
  // A zero ends a shorter name; a name of three characters fills the record and has no terminator.
  for (char ch : record) {
    if (ch == 0) break;
    name.push_back(ch);
  }
  if (name.empty()) return;
  PushKeys(MacroBlockKeys(name));
}
