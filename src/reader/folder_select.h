// Folder selection: the list of defined folders, the current folder made
// from the user's choice, the last-read file created when missing.
//
// From the menu (fromOtherCommand false) the status line shows the new
// folder and an empty folder is reported for a second. The forward command
// passes true: no status line change and no empty-folder box. MESSAGES.BRX
// stays open for reading afterwards (g_folderDefinitionFile).
#pragma once
#include <cstdint>

// True when a folder was chosen; false when the list was left with ESC (or
// there is no defined folder), in which case the current folder is unchanged.
// A chosen folder that does not open ends the program (exit code 2).
bool SelectFolder(bool fromOtherCommand);

// Makes folder `folder` current (number, name as its list entry, record)
// when the reader can open it: defined, of a readable kind, with both of its
// files; false leaves the current folder as it was. Nothing is shown.
bool MakeFolderCurrent(uint16_t folder);
// Counts the current folder's messages into the reader state; a folder that
// does not open ends the program (exit code 2).
void CountCurrentFolder();
// The current folder's name on the status line, as a choice shows it.
void ShowCurrentFolder();
// At start-up: the folder the user chose last (QXSTATE.Dat) becomes current
// when it is still there to read; otherwise nothing changes ("None Defined").
void RestoreLastFolder();
