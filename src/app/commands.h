// The command table: every command of the program, once. A row gives the
// command's (menu, item) pair, its menu label, the key that starts it on the
// idle screen, the key that starts it inside the message reader (and how the
// reader then goes on), what the dispatcher does after it, its F1 help box
// and its handler. The menu, the idle loop, the reader and the F1 help all
// read this table; nothing else names a command's keys or texts.
//
// To add a command: add its row here, in menu order (a row's place among
// the labelled rows of its menu is its item number, which the table test
// checks), and give it a handler.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "reader/reader_state.h"
#include "msgbase/records.h"
#include "reader/message_reader.h"
#include "screen/keyboard.h"

// No key starts the command from there.
inline constexpr KeyCode kNoKey = 0;

// How the dispatcher's loop goes on after a command.
enum class AfterCommand : uint8_t {
  kMenuAgain,          // goes on unless it set the menu number to 0: the menu again, or the same pair
  kReturn,             // the dispatcher returns at once
  kReturnEndsReader,   // the dispatcher returns; a reader whose menu chose it ends
  kReaderMenuReturns,  // chosen from the menu opened inside the reader: nothing runs and
                       // the dispatcher returns, so the reader goes on (no second reader)
};

// The F1 help: a framed window from (x1, 7) to (x2, y2), its lines centred
// on rows 8, 9 and 10; no first line, no box.
struct HelpBox {
  int x1 = 0, x2 = 0, y2 = 0;
  std::array<const char*, 3> lines{};
};

struct Command {
  MenuChoice pair;
  const char* label;  // the menu entry, blanks included; nullptr: not in the menu
  KeyCode idleKey;
  KeyCode readerKey;
  ReaderKeyUse readerUse;
  AfterCommand after;
  HelpBox help;
  void (*run)(LastReadRecord& record);
};

std::span<const Command> Commands();
// The menu titles, menu 1 first.
std::span<const char* const> MenuTitles();

// nullptr when no row has it.
const Command* CommandForPair(MenuChoice pair);
const Command* CommandForIdleKey(KeyCode key);
const Command* CommandForReaderKey(KeyCode key);
