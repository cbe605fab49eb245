// Reading on past the last message of a folder: the next folder, by number
// and wrapping around, that holds messages beyond the user's last-read
// pointer is offered in a question box; Y (or Enter) makes it current.
#pragma once

// True when another folder became current: the status line names it, the
// current last-read record is that folder's, and its current message is the
// first unread one. False (nothing changed) when the user says N or no
// other folder has unread mail (a box says so and waits for a key).
bool ReadOnToNextFolder();
