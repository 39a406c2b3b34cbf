// The scripted headless run: `stravo --headless --script FILE`.
#pragma once

#include "app/options.h"
#include "engine/scene/runtime.h"

#include <cstddef>
#include <optional>

namespace app {

// Queues the touch script of --script on the runtime's input system (routed between the
// scene's colliders and the interface's event system), its first line for the frame after
// the first one (when the starting scene has loaded), and has every pointer event and what it
// reached written to the log. Answers how many frames the run needs to play it
// all, or none when the script cannot be read or parsed (reported on standard error).
std::optional<std::size_t> playScript(engine::Runtime& runtime, const Options& options);

}  // namespace app
