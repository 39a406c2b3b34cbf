// Where the solver's levels come from: today each level is a scene of the build, named in
// the level order (content/levels/order.json). Everything the solver knows about finding a
// level goes through `loadLevel`, so a level that becomes a template of a game scene
// changes it alone.
#pragma once

#include "engine/log/result.h"

#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace stravo::core {

// Loads the level `name` into `runtime` (fresh, nothing loaded yet; the build's scenes are
// registered from the content manifest first when it knows none) and runs the one frame at
// whose end it loads, as `stravo --scene NAME` does before its first scripted frame. The
// reason when there is no such level or it did not load.
engine::Status loadLevel(engine::Runtime& runtime, std::string_view name);

// The level `loadLevel` plays for a level template of the settings' categories (a path such
// as "templates/levels/rescue.json"): the scene of the build written from the same entry, the
// manifest's scene of the file "levels/NAME.json". The reason when the build has none.
engine::Result<std::string> levelOfTemplate(engine::Runtime& runtime,
                                            std::string_view templatePath);

}  // namespace stravo::core
