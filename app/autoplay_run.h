// `stravo --autoplay [N]`: the game played by itself through its screens, headless or in the
// window, each level with the level solver's winning path.
//
// The proofs come first, one trial runtime at a time, before the game's runtime is made (the
// game's notifications and singletons are the process's, see core/autoplay/autoplay.h); each
// is printed as it is found. Each level's outcome is printed when it ends; headless, then the
// totals: levels won and skipped, the coins earned and the balance.
#pragma once

#include "app/options.h"
#include "core/autoplay/autoplay.h"
#include "engine/log/result.h"

namespace engine {
class Runtime;
}

namespace app {

// The solver's proofs of every level template of the settings, printed as they are found.
engine::Result<stravo::core::LevelProofs> proveForAutoplay(
    const Options& options, const stravo::core::RuntimeFactory& makeRuntime);

// The autoplay's pace and length: a watchable pace in the window, a quick one headless.
stravo::core::AutoplayOptions autoplayOptions(const Options& options, bool window,
                                              const stravo::core::LevelProofs& proofs);

// Plays headless in `runtime` (its start scene asked for) until the autoplay ends; answers
// the exit code: 0 when it ended as planned, 1 when it stopped on a fault.
int runAutoplayHeadless(const Options& options, engine::Runtime& runtime,
                        const stravo::core::LevelProofs& proofs);

}  // namespace app
