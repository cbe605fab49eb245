/*
 * Brings the program up in a fixed order, then feeds idle keys to the dispatcher until a command
 * ends the process. Configuration comes first, then the display and the services that use it, then
 * the user and the last folder. The session state lives in g_reader, which the loop and the
 * handlers share.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "app/configuration.h"
#include "app/dispatch.h"
#include "screen/main_screen.h"
#include "editor/console_input.h"
#include "editor/editor_display.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "reader/folder_select.h"
#include "reader/reader_state.h"
#include "picker/file_picker.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/scrub.h"
#include "screen/backend.h"
#include "screen/form_colours.h"
#include "screen/keyboard.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"
#include "stops/stops.h"

void StartUp() {
  ScrubFreeMemory();
  ScrubFreeStack();
  // There is no overlay file: the whole program is one executable.
  InitConfiguration();
  // The terminal is taken only once the configuration is known to be good, so
  // a configuration stop leaves the terminal untouched.
  StartDisplay();
  InitScreenServices();
  InitKeyboard();
  SetEscPressedTest(&EscTyped);
  InitScreenWriter();
  InitInputLine();
  InitFilePicker();
  InitConsoleInput();
  InitEditorDisplay();
  InitDispatcher();
  CloseFolder(g_reader.files);
  RefreshStep();

  ChooseFormColours();
  BlankArea(1, 1, 80, ScreenRows, 0, 0);
  BaseFailure failure;
  g_reader.folderNumber = 1;
  // A failed lookup goes through StopOnFailure first, so a file error is reported as such; only
  // when there was none is the user reported as not found.
  if (!CheckUser(g_reader.userName, g_reader.userRecordNumber, failure)) {
    StopOnFailure(failure);
    StopProgram(StopId::kUserNotFound, 0, g_reader.userName, UserFilePath());
  }
  g_reader.versionText = "Tobrind V1.00";
  // Set before RestoreLastFolder, so the name holds a value even if no folder is restored.
  g_reader.folderName = kNoFolderName;
  RestoreLastFolder();
  SetMainScreenTexts(&g_reader.versionText, &g_reader.folderName);
  DrawMainScreen();
  // Leaves its closing key unread, so CommandLoop reads it first: Alt-F pressed here also opens
  // the folder list.
  ShowAboutBox();
  g_reader.lastCommand = ReaderCommand::kStart;
  g_reader.SetCurrentMessage(1);
}

void CommandLoop() {
  for (;;) {
    g_reader.lastKey = ReadKey();
    // Other keys are dropped. Passing lastKey itself lets a handler change what the dispatcher
    // does next.
    if (IsIdleCommandKey(g_reader.lastKey)) DispatchCommand(g_reader.lastKey, g_reader.lastRead);
  }
}

// The screen is blanked while the display is still up, and the farewell is printed only after
// FinishScreen.
void ExitProgram() {
  SelectScreen();
  BlankArea(1, 1, 80, ScreenRows, 0, 0);
  CloseFolder(g_reader.files);
  CursorOn();
  FinishScreen();
  // The exit line stands on the normal screen after the terminal is restored.
  const bool colour = isatty(STDOUT_FILENO) && GetEnv("NO_COLOR").empty();
  std::string line;
  line += colour ? "\x1b[91m" : "";
  line += Cp437ToStdout("\xFE");
  line += colour ? "\x1b[97m" : "";
  line += " Thank you for using Tobrind V1.00 by Quenlow";
  line += colour ? "\x1b[0m" : "";
  line += "\n\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
  ScrubFreeMemory();
  ScrubFreeStack();
  // The ordinary exit also gives status 1, which a calling script must not take for an error.
  std::exit(1);
}
