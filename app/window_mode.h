// The game in a window: the frames run from the steady clock until the window closes, or a
// fixed number of frames at 1/60 s each for a screenshot.
#pragma once

#include "app/options.h"
#include "engine/scene/runtime.h"

namespace app {

// Runs the window mode with a runtime made of `runtimeOptions` (seed and folders); answers
// the process's exit code.
int runWindow(const Options& options, engine::RuntimeOptions runtimeOptions);

}  // namespace app
