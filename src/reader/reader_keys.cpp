#include "reader/reader_keys.h"

namespace {

constexpr ReaderKeyHelp kKeys[] = {
    {{kKeyUp, kKeyDown, kKeyPgUp, kKeyPgDn}, "Up, Down, PgUp, PgDn", "scroll the message (mouse wheel: 3 lines)"},
    {{kKeyHome, kKeyEnd}, "Home, End", "the start and the end of the text"},
    {{kKeyLeft, kKeyRight}, "Left, Right", "previous and next message"},
    {{' '}, "Space", "page down, then the next message or unread folder"},
    {{'I'}, "I", "go to a message number"},
    {{'-', '+'}, "-, +", "the message this one answers, its first reply"},
    {{'D'}, "D", "details: every header field and control line"},
    {{'K'}, "K", "show or hide the control lines in the text"},
    {{kKeyDel, kKeyIns}, "DEL, INS", "flag the message deleted, undeleted"},
    {{kKeyAltR}, "Alt-R", "reply to the message"},
    {{kKeyAltP}, "Alt-P", "enter a new message"},
    {{kKeyAltA}, "Alt-A", "scan for mail to you"},
    {{kKeyAltO}, "Alt-O", "forward to another folder"},
    {{kKeyAltC}, "Alt-C", "copy to a file"},
    {{kKeyAltI}, "Alt-I", "print"},
    {{kKeyAltH}, "Alt-H", "list the folder's messages and pick one"},
    {{kKeyAltE, 'N'}, "Alt-E, N", "search the messages, go to the next match"},
    {{kKeyAltF}, "Alt-F", "choose another folder"},
    {{kKeyEsc}, "ESC", "the menu"},
    {{kKeyAltQ}, "Alt-Q", "leave the reader"},
    {{kKeyAltX}, "Alt-X", "leave Tobrind"},
    {{kKeyF1}, "F1", "this list"},
};

constexpr size_t kNameColumn = 22;

}  // namespace

std::span<const ReaderKeyHelp> ReaderKeyList() { return kKeys; }

std::vector<std::string> ReaderKeyLines() {
  std::vector<std::string> lines;
  for (const ReaderKeyHelp& k : kKeys) {
    std::string line = k.names;
    line.resize(kNameColumn, ' ');
    lines.push_back(line + k.action);
  }
  return lines;
}
