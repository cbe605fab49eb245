/*
 * Turns a key into the pair in g_reader.menuChoice, runs that pair's row and repeats until the
 * row's after value or a zero menu number ends the loop. Handlers steer the next pass by changing
 * that shared pair. The reader comes in through the three functions InitDispatcher hands over, so
 * that call must precede any reading.
 */
#include "app/dispatch.h"

#include "app/commands.h"
#include "reader/reader_state.h"
#include "reader/message_reader.h"
#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

// The two keys the reader passes instead of a real one.
constexpr uint8_t kOpenMenu = 'T';
constexpr uint8_t kRunChoice = 'R';

ReaderKeyCommand ReaderCommandFor(KeyCode key) {
  const Command* c = CommandForReaderKey(key);
  if (c == nullptr) return {};
  return {c->readerUse, c->pair, c->run};
}

bool OpenMenuFromReader(LastReadRecord& record) {
  uint8_t key = kOpenMenu;
  return DispatchCommand(key, record);
}

void RunChoiceFromReader(LastReadRecord& record) {
  uint8_t key = kRunChoice;
  DispatchCommand(key, record);
}

}  // namespace

void InitDispatcher() { ConnectReader({&ReaderCommandFor, &OpenMenuFromReader, &RunChoiceFromReader}); }

bool IsIdleCommandKey(uint8_t key) { return key == kKeyEsc || CommandForIdleKey(key) != nullptr; }

// Each title is followed by its labelled rows. With 5 titles and 16 labels the entries fill 0 to
// 20 and the end mark goes to index 21, so def needs room for at least 22.
void BuildMenuDefinition(MenuDefinition& def) {
  for (auto& e : def) e.clear();
  size_t i = 0;
  uint8_t menu = 0;
  for (const char* title : MenuTitles()) {
    ++menu;
    def[i++] = std::string("\\") + title;
    for (const Command& c : Commands())
      if (c.pair.menu == menu && c.label != nullptr) def[i++] = c.label;
  }
  def[i] = "\\\\";
}

void MenuHelp(KeyCode key) {
  if (key != kKeyF1) return;
  const Command* c = CommandForPair(g_reader.menuChoice);
  // The message list's row has an empty help box, so a found row may still have nothing to show.
  if (c == nullptr || c->help.lines[0] == nullptr) return;
  const HelpBox& h = c->help;
  OpenWindow(h.x1, 7, h.x2, h.y2, 15, 4, 1);
  int row = 8;
  for (const char* line : h.lines) {
    if (line == nullptr) break;
    PutTextCentredIn(h.x1, h.x2, row++, 15, 4, line);
  }
  (void)ReadKey();
  CloseWindow();
}

// The key is a reference: CommandLoop passes g_reader.lastKey, so a handler that sets it to 0 and
// stores a pair gets that pair run on the next pass.
bool DispatchCommand(uint8_t& key, LastReadRecord& record) {
  g_menuKeyHook = MenuHelp;
  MenuDefinition def;
  for (;;) {
    BuildMenuDefinition(def);
    const bool openMenu = key == kKeyEsc || key == kOpenMenu;
    // Clears the last choice, so ESC pressed again does not start from the old item.
    if (openMenu) g_reader.menuChoice = {0, 0};
    SetMenuSettings(1, 1, 1, 7, 1, 0);
    if (const Command* hot = CommandForIdleKey(key)) {
      g_reader.menuChoice = hot->pair;
    } else if (openMenu || g_reader.menuChoice.menu == 0) {
      RunMenu(def, g_reader.menuChoice.menu, g_reader.menuChoice.item);
    }
    RefreshStep();
    // Pairs without a row (menu 0 after ESC) run nothing.
    const Command* command = CommandForPair(g_reader.menuChoice);
    const AfterCommand after = command ? command->after : AfterCommand::kMenuAgain;
    // Tested before the handler runs, as ReadMessages would otherwise start a second reader inside
    // the first.
    if (after == AfterCommand::kReaderMenuReturns && g_reader.lastCommand == ReaderCommand::kMenuOpen) return false;
    if (command) command->run(record);
    if (after == AfterCommand::kReturn) return false;
    if (after == AfterCommand::kReturnEndsReader) return true;
    if (g_reader.menuChoice.menu == 0) return false;
  }
}
