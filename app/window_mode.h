// The game in a window: the frames run from the steady clock until the window closes, or a
// fixed number of frames at 1/60 s each for a screenshot.
#pragma once

#include "app/options.h"

namespace app {

// Answers the process's exit code.
int runWindow(const Options& options);

}  // namespace app
