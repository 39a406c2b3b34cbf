// The game in a window: the frames run from the steady clock until the window closes, or a
// fixed number of frames at 1/60 s each for a screenshot.
//
// A run, one function a step (window_mode.cpp):
//   1. openWindow      the window at --size (a plain refusal where there is no display)
//   2. startDrawing    the renderer on the window, the interface as its overlay
//   3. routeInput      the window's pointer and key events go to the input system
//   4. loadStartScene  --scene, or the manifest's first scene; a touch script, if given
//   5. playFrames      until the window closes (or --frames, or the driver ends it), each
//                      pass of the loop:
//                        events  the window's pending events (pointers, keys, a close request)
//                        driver  the frame driver, if any (the autoplay's taps and paths)
//                        frame   one runtime frame; its drawing stage draws the picture and
//                                presents it (render_system.h lists those steps)
//                        pacing  without vertical sync, a wait that holds it near 60 a second
//      or shootScreenshot: the same events and frames at a fixed step, the last one captured
//      and written to --screenshot as a PNG
//   6. stopDrawing     the interface's GL objects go while the window's context is current
#pragma once

#include "app/options.h"
#include "engine/scene/runtime.h"

#include <functional>

namespace app {

// Called before each frame of the window's loop; answers false to end the run.
using FrameDriver = std::function<bool()>;
// Makes the driver once the start scene is asked for (none: the window's own input alone).
using FrameDriverFactory = std::function<FrameDriver(engine::Runtime&)>;

// Runs the window mode with a runtime made of `runtimeOptions` (seed and folders), driven by
// what `driver` makes, if anything; answers the process's exit code.
int runWindow(const Options& options, engine::RuntimeOptions runtimeOptions,
              const FrameDriverFactory& driver = {});

}  // namespace app
