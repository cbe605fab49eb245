// The main screen (title bar, header area, shaded work area, status line)
// and the about box.
#pragma once
#include <string>

// The title bar's version text and the status line's folder name belong to
// the reader state, above this layer: it is handed them once at start-up and
// reads them at every draw (empty until then).
void SetMainScreenTexts(const std::string* version, const std::string* folderName);
void DrawMainScreen();
// Shows the about box and returns when a key is available; the key is left
// unread for whoever reads the keyboard next.
void ShowAboutBox();
// "Message #" at (55, 2), written by callers that return to the idle screen.
void ShowMessageNumberLabel();
