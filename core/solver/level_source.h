// Where the solver's levels come from: today each level is a scene of the build, named in
// the level order (content/levels/order.json). Everything the solver knows about finding a
// level goes through `loadLevel`, so a level that becomes a template of a game scene
// changes it alone.
#pragma once

#include "engine/log/result.h"

#include <string_view>

namespace engine {
class Runtime;
}

namespace stravo::core {

// Asks `runtime` to load the level `name` fresh (the build's scenes are registered from the
// content manifest first when the runtime knows none). The level is up after the next frame,
// as it is when `stravo --scene NAME` starts. The reason when there is no such level.
engine::Status loadLevel(engine::Runtime& runtime, std::string_view name);

}  // namespace stravo::core
