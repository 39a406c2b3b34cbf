#include "core/solver/level_source.h"

#include "engine/content/content_fault.h"
#include "engine/content/manifest.h"
#include "engine/scene/runtime.h"

#include <fmt/format.h>

#include <filesystem>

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

engine::Result<std::string> levelOfTemplate(engine::Runtime& runtime,
                                            std::string_view templatePath) {
    engine::ContentFaults faults;
    const std::optional<engine::ContentManifest> manifest =
        engine::ContentManifest::load(runtime.options().contentDirectory, faults);
    if (!manifest) {
        faults.log();
        return engine::fail("the content manifest cannot be read (see the log)");
    }
    const std::string file =
        "levels/" + std::filesystem::path(templatePath).stem().string() + ".json";
    for (const engine::ContentManifest::SceneEntry& scene : manifest->scenes) {
        if (scene.file == file) {
            return scene.name;
        }
    }
    return engine::fail(fmt::format(
        "the level template \"{}\" has no level scene \"{}\" in the manifest to solve it in",
        templatePath, file));
}

}  // namespace stravo::core
