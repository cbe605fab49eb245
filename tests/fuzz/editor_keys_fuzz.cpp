// Fuzz target: the editor's own key decoding. Arbitrary console bytes (PC
// extended keys, E0 keys, ^K and ^Q prefixes, remote ANSI sequences) go
// through GetEditorCommand, with arbitrary MACROS.LCL and KEYNAMES.LCL in
// the current directory so that extended keys without a meaning play
// macros, which may name further macros. Every read byte must come from the
// input or a macro, and every command must be one the editor knows.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <bitset>
#include <cstdint>
#include <string>

#include "editor/console_input.h"
#include "editor/editor_buffer.h"
#include "editor/editor_keys.h"
#include "platform/dos_file.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

std::string g_keys;
size_t g_next = 0;
size_t g_readsPastEnd = 0;

bool Available() { return g_next < g_keys.size(); }
// Past the end the console types blanks, so that a prefix waiting for its
// second key gets one and the decoding ends.
uint8_t Read() {
  if (g_next < g_keys.size()) return static_cast<uint8_t>(g_keys[g_next++]);
  ++g_readsPastEnd;
  return ' ';
}
bool WaitFor(int) { return Available(); }
bool Local() { return true; }
void Stuff(uint8_t) {}

const ConsoleSource kSource = {Available, Read, WaitFor, Local, Stuff};

bool KnownCommand(uint8_t c) {
  static const std::bitset<256> known = [] {
    std::bitset<256> k;
    for (int c : {kEdNone, kEdUp, kEdDown, kEdLeft, kEdRight, kEdWordLeft, kEdWordRight, kEdBackspace, kEdDelete,
                  kEdDeleteLine, kEdTab, kEdHome, kEdEnd, kEdTextStart, kEdTextEnd, kEdToggleInsert, kEdPageUp,
                  kEdPageDown, kEdEnter, kEdCtrlC, kEdHelp, kEdAbort, kEdSave, kEdEscape, kEdInsertChar,
                  kEdInsertFile, kEdInsertLine, kEdScrollUp, kEdBlockBegin, kEdBlockEnd, kEdBlockDelete,
                  kEdBlockMove, kEdBlockCopy, kEdSaveContinue, kEdJumpToLine, kEdFind, kEdWriteFile, kEdCtrlX,
                  kEdFindAgain, kEdReflow, kEdDeleteToEnd, kEdUndo, kEdRedo})
      k.set(static_cast<size_t>(c));
    return k;
  }();
  return known[c];
}

bool g_ready = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready) {
    Check(chdir(fuzz::MakeScratchDirectory("editor_keys").c_str()) == 0, "scratch directory");
    SetConsoleSource(&kSource);
    InitConsoleInput();
    g_prefixPromptDelay = 0;
    g_ready = true;
  }
  FuzzedDataProvider in(data, size);
  fuzz::WriteFile(kMacroFileName, in.ConsumeRandomLengthString(512));
  fuzz::WriteFile(kKeyNameFileName, in.ConsumeRandomLengthString(3 * 8));
  g_keys = in.ConsumeRemainingBytesAsString();
  g_next = 0;
  g_readsPastEnd = 0;

  InitEditorState();
  g_consoleInput.localKeyboard = true;
  g_editor.keyNamesAvailable = DosOpen(g_editor.keyNameFile, kKeyNameFileName, kOpenReadDenyNone) == kDosOk;
  // Macros may play each other for ever; a few times the input's length
  // in commands is plenty to reach every decoding path.
  for (size_t n = 0; n < 4 * g_keys.size() + 16 && (Available() || !KeyRingEmpty()); ++n) {
    uint8_t key = 0;
    const uint8_t command = GetEditorCommand(key);
    Check(KnownCommand(command), "a command the editor knows");
    Check(g_readsPastEnd <= 3, "no more than a key's bytes read past the input");
  }
  while (!KeyRingEmpty()) ReadEditorKey();

  // The macro reader on its own, with a name from the input.
  (void)MacroBlockKeys(g_keys.substr(0, 8));
  if (g_editor.keyNamesAvailable) DosClose(g_editor.keyNameFile);
  g_editor.keyNamesAvailable = false;
  FreeEditorBuffer();
  return 0;
}
