#pragma once
// SIGINT (Ctrl-C) and SIGTERM, as the command line's work loops see them. After
// CatchInterrupts() the first of the two signals only notes itself here; every loop that can
// run for a while (a frame loop, a script's wait, a clip's frames, an encoder's flush, a
// plan's pages) asks Interrupted() at each turn and stops, so that the program removes its
// temporaries, leaves earlier outputs as they were and ends with InterruptExitStatus(). A
// second signal ends the program at once, as it would have without the handler, so that a
// step that never returns cannot keep it alive.
//
// The signal is the one piece of state shared with the whole process, by its nature: it is
// kept here, and nowhere else. The web build has no signals; there nothing is ever noted.

#include <string_view>

namespace ty {

// Installs the handlers for SIGINT and SIGTERM and unblocks both (a parent may have blocked
// them; a signal pending since then arrives now). Call once, before any work starts.
void CatchInterrupts();
// The signal noted, SIGINT or SIGTERM; 0 while none has come.
int InterruptSignal();
inline bool Interrupted() {
    return InterruptSignal() != 0;
}
// The exit status of a program that a signal ended: 128 + the signal, so 130 for SIGINT and
// 143 for SIGTERM, as a shell reports it.
int InterruptExitStatus();
// "SIGINT", "SIGTERM"; empty while none has come.
std::string_view InterruptSignalName();

// Notes `signal` as the handler does, or clears it with 0: for tests of the loops in one
// process, without sending a signal.
void NoteInterruptForTest(int signal);

}  // namespace ty
