// The end of the program from outside: SIGTERM and SIGINT (a system shutdown, a kill,
// Ctrl+C in a terminal) and the desktop session's logout reach the program's
// top-level windows as EndSession, posted like any message, so the program closes in
// its own loop. A second signal while the first is being handled ends the process at
// once, as the signal would without the program; so does the first one before any
// event loop has run (a start stuck in a system call).
#pragma once

namespace plat {

// Starts turning the signals and the session's end into EndSession. Safe to call
// again; runProgram calls it.
void watchSessionEnd();

// Gives SIGTERM and SIGINT back their default actions (tests).
void stopWatchingSessionEnd();

}  // namespace plat
