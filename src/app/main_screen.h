// The main screen (title bar, header area, shaded work area, status line)
// and the about box.
#pragma once

void DrawMainScreen();
// Shows the about box and returns when a key is available; the key is left
// unread for whoever reads the keyboard next.
void ShowAboutBox();
// "Message #" at (55, 2), written by callers that return to the idle screen.
void ShowMessageNumberLabel();
