#include "core/solver/level_source.h"

#include "engine/content/manifest.h"
#include "engine/scene/runtime.h"

#include <fmt/format.h>

namespace stravo::core {

engine::Status loadLevel(engine::Runtime& runtime, std::string_view name) {
    if (runtime.scenes().entries().empty() && !engine::loadManifestScenes(runtime)) {
        return engine::fail("the content manifest cannot be read (see the log)");
    }
    if (!runtime.scenes().find(name)) {
        return engine::fail(fmt::format("the build has no level \"{}\"", name));
    }
    if (!runtime.loadScene(name)) {
        return engine::fail(fmt::format("the level \"{}\" cannot be loaded", name));
    }
    runtime.runFrame();  // the load happens at the end of this frame
    if (runtime.currentScene().name() != name) {
        return engine::fail(fmt::format("the level \"{}\" did not load (see the log)", name));
    }
    return {};
}

}  // namespace stravo::core
