/*
 * Ties each command to its menu place, keys and handler in one constant table, and finds rows in
 * it by pair or by key. The dispatcher takes a row by pair or idle key, runs its handler and then
 * obeys its after field; the reader takes a row by reader key and gets the handler together with
 * its readerUse. The handlers are lambdas without captures, so they convert to the plain function
 * pointer in Command and adapt the shared LastReadRecord argument to what the called function
 * takes. Nothing in the table changes at run time, so a row pointer stays good for the whole run.
 */
#include "app/commands.h"

#include "screen/main_screen.h"
#include "app/startup.h"
#include "browse/mail_scan.h"
#include "browse/message_list.h"
#include "browse/message_to_file.h"
#include "browse/print_message.h"
#include "browse/search.h"
#include "reader/delete.h"
#include "reader/folder_select.h"
#include "writer/enter_message.h"
#include "writer/forward.h"
#include "writer/header_edit.h"
#include "writer/reply.h"
#include "writer/text_edit.h"

namespace {

using enum ReaderKeyUse;
using enum AfterCommand;

// A title's place gives its menu number, counted from 1: "Read" at index 2 is menu 3 and heads the
// rows whose pair is {3, n}. A title put in the middle would shift the later menus away from their
// rows.
constexpr const char* kMenuTitles[] = {"Main", "Post", "Read", "Utility", "Edit"};

// The labels name the reader's keys (DEL, ALT-Q, ALT-R, ...), which do
// nothing on the idle screen; the scan's label says ALT-S, but its key is
// Alt-A in both places, and Alt-S does nothing.
constexpr Command kCommands[] = {
    {{1, 1}, " About                ", kNoKey, kNoKey, kNone, kMenuAgain,
     {20, 60, 10, {"This will give you a little info", "about Tobrind"}},
     [](LastReadRecord&) {
       ShowAboutBox();
       // The box leaves its key queued for the idle loop; here the menu reads
       // next and would take a letter as the first letter of an item ("e"
       // Exit, "d" Delete). The key only closes the box.
       (void)ReadKey();
     }},
    {{1, 2}, " Folders       ALT-F ", kKeyAltF, kKeyAltF, kRunAndLeave, kMenuAgain,
     {19, 60, 11, {"This will allow you to select a folder", "that you want to use.", "TAB in the list shows message counts"}},
     [](LastReadRecord&) { SelectFolder(false); }},
    {{1, 3}, " Delete          DEL ", kNoKey, kKeyDel, kFlagDeleted, kMenuAgain,
     {20, 60, 11,
      {"This will delete the current message", "NB: The message will not physically be",
       "deleted until TRIMBAS is run"}},
     [](LastReadRecord& r) { DeleteMessage(r.Current()); }},
    {{1, 4}, " UnDelete        INS ", kNoKey, kKeyIns, kFlagUndeleted, kReturnEndsReader,
     {19, 60, 10, {"This will undelete the current message", "if it has been deleted with Tobrind"}},
     [](LastReadRecord& r) { UndeleteMessage(r.Current()); }},
    {{1, 5}, " Quit Reading  ALT-Q ", kNoKey, kKeyAltQ, kQuit, kReturn,
     {20, 60, 10, {"This will exit the reading screen and", "return you to the prevous menu"}},
     [](LastReadRecord&) {
       // The dispatcher returns straight after this row (kReturn) and redraws nothing itself, so
       // the idle screen has to be put back here: first the screen, then the label on top of it.
       DrawMainScreen();
       ShowMessageNumberLabel();
     }},
    {{1, 6}, " Exit Tobrind  ALT-X ", kKeyAltX, kKeyAltX, kExit, kMenuAgain,
     {18, 65, 9, {"This will Quit Tobrind and return to DOS"}}, [](LastReadRecord&) { ExitProgram(); }},
    {{2, 1}, " Enter Message     ALT-P ", kKeyAltP, kKeyAltP, kRunAndStay, kMenuAgain,
     {19, 65, 11, {"This allows you to enter a message in the", "current message folder",
                   "Netmail: F2 in To looks up the nodelist"}},
     [](LastReadRecord&) { EnterMessage(); }},
    {{2, 2}, " Reply to message  ALT-R ", kNoKey, kKeyAltR, kRunAndStay, kMenuAgain,
     {18, 66, 9, {"This allows you to reply to the current message"}},
     [](LastReadRecord& r) { ReplyToMessage(r.Current()); }},
    {{3, 1}, " Messages      ALT-B ", kKeyAltB, kNoKey, kNone, kReaderMenuReturns,
     {16, 68, 11,
      {"This will allow you read the messages in the", "current message folder",
       "SPACE reads on, then to the next unread folder"}},
     [](LastReadRecord& r) { ReadMessages(r); }},
    {{3, 2}, " Scan for mail ALT-S ", kKeyAltA, kKeyAltA, kRunAndStay, kMenuAgain,
     {18, 65, 10, {"This will scan for new mail addressed to you", "ENTER in the list reads the message"}},
     [](LastReadRecord&) { ScanForMail(); }},
    // The message list has no menu entry (and so no help): hot key only.
    {{3, 3}, nullptr, kKeyAltH, kKeyAltH, kRunDirectAndLeave, kMenuAgain, {},
     [](LastReadRecord& r) { MessageList(r); }},
    {{4, 1}, " Forward Message  ALT-O ", kNoKey, kKeyAltO, kRunAndStay, kMenuAgain,
     {18, 65, 10, {"This will allow you to forward the current", "message to another folder"}},
     [](LastReadRecord& r) { ForwardMessage(r.Current()); }},
    {{4, 2}, " Message to File  ALT-C ", kNoKey, kKeyAltC, kRunAndStay, kMenuAgain,
     {18, 65, 9, {"This will copy the current message to a file"}},
     [](LastReadRecord& r) { MessageToFile(r.Current()); }},
    {{4, 3}, " Print Message    ALT-I ", kNoKey, kKeyAltI, kRunAndStay, kMenuAgain,
     {18, 65, 9, {"This will print the current message to printer"}},
     [](LastReadRecord& r) { PrintMessage(r.Current()); }},
    // Enter in its list opens the reader at a match, as the message list does.
    {{4, 4}, " Search Messages  ALT-E ", kKeyAltE, kKeyAltE, kRunDirectAndLeave, kMenuAgain,
     {17, 66, 11,
      {"This will find the messages whose From, To,", "Subject or text holds a text, in this folder",
       "or in all folders; N in the reader: next match"}},
     [](LastReadRecord& r) { SearchMessages(r); }},
    {{5, 1}, " Header ", kNoKey, kNoKey, kNone, kMenuAgain,
     {18, 65, 10, {"This allows you to change the current message", "header details"}},
     [](LastReadRecord& r) { HeaderEdit(r.Current()); }},
    {{5, 2}, " Text   ", kNoKey, kNoKey, kNone, kMenuAgain,
     {17, 70, 10,
      {"This will allow you to edit the current message text", "NB: This function has not been implemented yet"}},
     [](LastReadRecord& r) { EditMessageText(r.Current()); }},
};

// Walks the table from the top and returns the first row that matches, so if two rows shared a key
// the earlier one would win. The result points into the table itself and is never freed; nullptr
// is an ordinary answer that callers must test for.
template <typename Match>
const Command* Find(Match match) {
  for (const Command& c : kCommands)
    if (match(c)) return &c;
  return nullptr;
}

}  // namespace

// A view of the table, not a copy. It includes the row with a null label, which code that builds
// menu texts has to skip.
std::span<const Command> Commands() { return kCommands; }

std::span<const char* const> MenuTitles() { return kMenuTitles; }

// Finds rows without a label too, so {3, 3} gives the message list although the menu cannot offer
// it. {0, 0}, the pair before anything is chosen, matches no row and gives nullptr.
const Command* CommandForPair(MenuChoice pair) {
  return Find([&](const Command& c) { return c.pair == pair; });
}

const Command* CommandForIdleKey(KeyCode key) {
  // Rows without an idle key hold kNoKey, so without this test key 0 would find the first of them,
  // About. The mail scan relies on it: it sets the last key to 0 and the pair to {3, 1}, and the
  // dispatcher then runs that pair.
  if (key == kNoKey) return nullptr;
  return Find([&](const Command& c) { return c.idleKey == key; });
}

// Separate from the idle lookup because the two keys of a row may differ: DEL deletes only inside
// the reader, and Alt-B opens the reader only from the idle screen.
const Command* CommandForReaderKey(KeyCode key) {
  // As above, 0 would otherwise match About, and the reader would be handed its pair and handler
  // instead of an empty command.
  if (key == kNoKey) return nullptr;
  return Find([&](const Command& c) { return c.readerKey == key; });
}
