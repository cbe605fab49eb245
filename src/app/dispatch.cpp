#include "app/dispatch.h"

#include <string>

#include "app/main_screen.h"
#include "app/startup.h"
#include "browse/mail_scan.h"
#include "browse/message_list.h"
#include "browse/message_to_file.h"
#include "browse/print_message.h"
#include "msgbase/reader_state.h"
#include "reader/delete.h"
#include "reader/folder_select.h"
#include "reader/message_reader.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "writer/enter_message.h"
#include "writer/forward.h"
#include "writer/reply.h"
#include "writer/text_edit.h"
#include "writer/header_edit.h"

namespace {

struct HotKey {
  uint8_t key;
  uint8_t menu, item;
};
constexpr HotKey kHotKeys[] = {
    {kKeyAltB, 3, 1}, {kKeyAltA, 3, 2}, {kKeyAltF, 1, 2}, {kKeyAltX, 1, 6}, {kKeyAltP, 2, 1}, {kKeyAltH, 3, 3},
};

const HotKey* FindHotKey(uint8_t key) {
  for (const auto& h : kHotKeys)
    if (h.key == key) return &h;
  return nullptr;
}

struct HelpBox {
  uint8_t menu, item;
  int x1, x2, y2;
  const char* lines[3];
};
constexpr HelpBox kHelp[] = {
    {1, 1, 20, 60, 10, {"This will give you a little info", "about Tobrind", nullptr}},
    {1, 2, 19, 60, 10, {"This will allow you to select a folder", "that you want to use.", nullptr}},
    {1, 3, 20, 60, 11,
     {"This will delete the current message", "NB: The message will not physically be",
      "deleted until TRIMBAS is run"}},
    {1, 4, 19, 60, 10, {"This will undelete the current message", "if it has been deleted with Tobrind", nullptr}},
    {1, 5, 20, 60, 10, {"This will exit the reading screen and", "return you to the prevous menu", nullptr}},
    {1, 6, 18, 65, 9, {"This will Quit Tobrind and return to DOS", nullptr, nullptr}},
    {2, 1, 19, 65, 10, {"This allows you to enter a message in the", "current message folder", nullptr}},
    {2, 2, 18, 66, 9, {"This allows you to reply to the current message", nullptr, nullptr}},
    {3, 1, 16, 68, 10, {"This will allow you read the messages in the", "current message folder", nullptr}},
    {3, 2, 18, 65, 9, {"This will scan for new mail addressed to you", nullptr, nullptr}},
    {4, 1, 18, 65, 10, {"This will allow you to forward the current", "message to another folder", nullptr}},
    {4, 2, 18, 65, 9, {"This will copy the current message to a file", nullptr, nullptr}},
    {4, 3, 18, 65, 9, {"This will print the current message to printer", nullptr, nullptr}},
    {5, 1, 18, 65, 10, {"This allows you to change the current message", "header details", nullptr}},
    {5, 2, 17, 70, 10,
     {"This will allow you to edit the current message text", "NB: This function has not been implemented yet",
      nullptr}},
};

// Runs the command of the current pair.
void RunCommand(LastReadRecord& record) {
  const MenuChoice c = g_reader.menuChoice;
  const uint16_t current = record.Current();
  (void)current;
  switch (c.menu * 10 + c.item) {
    case 11:
      ShowAboutBox();
      // The box leaves its key queued for the idle loop; here the menu reads
      // next and would take a letter as the first letter of an item ("e"
      // Exit, "d" Delete). The key only closes the box.
      (void)ReadKey();
      break;
    case 12:
      SelectFolder(false);
      break;
    case 13:
      DeleteMessage(current);
      break;
    case 14:
      UndeleteMessage(current);
      break;
    case 15:
      DrawMainScreen();
      ShowMessageNumberLabel();
      break;
    case 16:
      ExitProgram();
    case 21:
      EnterMessage();
      break;
    case 22:
      ReplyToMessage(current);
      break;
    case 41:
      ForwardMessage(current);
      break;
    case 52:
      EditMessageText(current);
      break;
    case 31:
      ReadMessages(record);
      break;
    case 32:
      ScanForMail();
      break;
    case 33:
      MessageList(record);
      break;
    case 42:
      MessageToFile(current);
      break;
    case 43:
      PrintMessage(current);
      break;
    case 51:
      HeaderEdit(current);
      break;
    default:
      // Commands not present in this build run nothing.
      break;
  }
}

}  // namespace

bool IsIdleCommandKey(uint8_t key) { return key == kKeyEsc || FindHotKey(key) != nullptr; }

void BuildMenuDefinition(MenuDefinition& def) {
  static const char* const kEntries[] = {
      "\\Main",
      " About                ",
      " Folders       ALT-F ",
      " Delete          DEL ",
      " UnDelete        INS ",
      " Quit Reading  ALT-Q ",
      " Exit Tobrind  ALT-X ",
      "\\Post",
      " Enter Message     ALT-P ",
      " Reply to message  ALT-R ",
      "\\Read",
      " Messages      ALT-B ",
      " Scan for mail ALT-S ",
      "\\Utility",
      " Forward Message  ALT-O ",
      " Message to File  ALT-C ",
      " Print Message    ALT-I ",
      "\\Edit",
      " Header ",
      " Text   ",
      "\\\\",
  };
  for (auto& e : def) e.clear();
  size_t i = 0;
  for (const char* e : kEntries) def[i++] = e;
}

void MenuHelp(KeyCode key) {
  if (key != kKeyF1) return;
  const MenuChoice c = g_reader.menuChoice;
  for (const auto& h : kHelp) {
    if (h.menu != c.menu || h.item != c.item) continue;
    OpenWindow(h.x1, 7, h.x2, h.y2, 15, 4, 1);
    int row = 8;
    for (const char* line : h.lines) {
      if (line == nullptr) break;
      PutTextCentredIn(h.x1, h.x2, row++, 15, 4, line);
    }
    (void)ReadKey();
    CloseWindow();
    return;
  }
}

void DispatchCommand(uint8_t& key, LastReadRecord& record) {
  g_menuKeyHook = MenuHelp;
  MenuDefinition def;
  for (;;) {
    BuildMenuDefinition(def);
    if (key == kKeyEsc || key == 'T') g_reader.menuChoice = {0, 0};
    SetMenuSettings(1, 1, 1, 7, 1, 0);
    if (const HotKey* h = FindHotKey(key)) {
      g_reader.menuChoice = {h->menu, h->item};
    } else if (key == kKeyEsc || key == 'T' || g_reader.menuChoice.menu == 0) {
      RunMenu(def, g_reader.menuChoice.menu, g_reader.menuChoice.item);
    }
    RefreshStep();
    const MenuChoice c = g_reader.menuChoice;
    if (c.menu == 3 && c.item == 1 && g_reader.lastCommand == 'S') return;
    RunCommand(record);
    if (c.menu == 1 && c.item == 5) return;
    const MenuChoice after = g_reader.menuChoice;
    if (after.menu == 0 || (after.menu == 1 && after.item == 4)) return;
  }
}
