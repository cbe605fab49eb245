// How the program ends when the session is cut off: SIGHUP (the caller hung
// up), SIGTERM, SIGINT, or the end of the input stream of a door.
//
// Such an ending is never acted on in the middle of a change to the message
// base: code that changes the base holds a HeldEndings for the duration of
// the change (an append, a header rewrite, a last-read save). A signal that
// arrives meanwhile is remembered and acted on when the outermost hold ends.
// Outside a hold the signal handler only records the signal and wakes the
// key wait; the program then ends from ordinary code at its next safe point
// (a key wait, a timed wait, the end of a hold), so the ending hook may do
// real work: the writing commands use it to keep the text being edited as a
// draft. The terminal is restored after the hook, and the process then ends
// by the same signal, so the exit status is what it always was.
#pragma once
#include <functional>

class HeldEndings {
 public:
  HeldEndings();
  ~HeldEndings();
  HeldEndings(const HeldEndings&) = delete;
  HeldEndings& operator=(const HeldEndings&) = delete;
};

// The hook runs once, in ordinary (not signal) context, when the program ends
// by a signal or a lost connection. One hook at a time; an empty function
// clears it. Set while the editor holds text that is not yet stored.
void SetEndingHook(std::function<void()> hook);
void ClearEndingHook();

// Runs the ending hook now if one is set (used also where a store fails, so
// the text is kept), without ending the program. Clears it.
void RunEndingHookNow();

// Installs the handlers of SIGHUP, SIGTERM and SIGINT: each only records
// the ending and, when wakeFd is not -1, writes one byte 'e' to it so that a
// wait on that descriptor returns. The display back ends call it.
void CatchEndings(int wakeFd);

// The signal number waiting to be acted on, 0 when none.
int PendingEnding();
// Records an ending (async-signal-safe: called from the signal handler and
// when the input stream of a door ends; 0 is not a signal: a lost connection).
void NoteEnding(int signalNumber);
// Acts on a pending ending unless a hold is active: runs the hook, restores
// the terminal, ends the process (by the signal; a lost connection exits
// with 1). Returns when nothing is pending or a hold is active.
void EndIfPending();
