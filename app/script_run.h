// The headless scripted run: `stravo --headless --script FILE`.
#pragma once

#include "app/options.h"

namespace app {

// Plays the touch script through the input system, one script frame per frame (at 1/60 s),
// writing every pointer event and what it reached to the log; then runs on to --frames if
// that is longer. A script that cannot be read or parsed is reported and nothing runs.
int runScript(const Options& options);

}  // namespace app
