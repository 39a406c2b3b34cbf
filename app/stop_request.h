// A request to end the run from outside: SIGINT (Ctrl+C) or SIGTERM (a session ending, a
// service manager stopping the game).
//
// The signal only sets a flag; the frame loops read it between frames and leave, so the run
// ends the way closing the window does: the runtime is torn down, every destruction step
// runs, and what must be written on the way out (preferences, the saved game) is written.
// A second signal while the first is being honoured ends the process at once.
#pragma once

namespace app {

// Installs the handlers; call once, before the first frame.
void listenForStopRequests();
// Whether a stop was asked; the loops check it between frames.
bool stopRequested();
// The signal's name for the log ("SIGTERM"), or "" when none came.
const char* stopSignalName();

}  // namespace app
