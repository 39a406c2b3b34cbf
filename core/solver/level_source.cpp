/*
 * Ties level templates to the scenes that play them and brings one such scene up in a runtime.
 * Templates and scenes are matched by file name alone, through one lookup shared by the walk over
 * the settings' categories and the query for a single template. Loading is separate: it takes a
 * scene name, which either of those can supply, and checks each stage so that a failure comes back
 * as a readable reason. Nothing is kept between calls.
 */
#include "core/solver/level_source.h"

#include "engine/content/content_fault.h"
#include "engine/content/manifest.h"
#include "engine/content/template.h"
#include "engine/scene/runtime.h"
#include "framework/manager/game_settings.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>

namespace stravo::core {
namespace {

// The standalone scene of a level template: the manifest's scene of levels/FILE.
const std::string* sceneOfTemplate(const engine::ContentManifest& manifest,
                                   const std::string& templatePath) {
    // The template's folders are dropped, so "templates/levels/rescue.json" looks for
    // "levels/rescue.json". Two templates with the same file name in different folders would
    // therefore share a scene.
    const std::string file =
        "levels/" + std::filesystem::path(templatePath).filename().generic_string();
    for (const engine::ContentManifest::SceneEntry& entry : manifest.scenes) {
        if (entry.file == file) {
            // The pointer reaches into the manifest's own list, so it is good only while that
            // manifest lives unchanged.
            return &entry.name;
        }
    }
    return nullptr;
}

}  // namespace

engine::Status loadLevel(engine::Runtime& runtime, std::string_view name) {
    // Scenes already registered are left as they are; the manifest is read only when the runtime
    // knows none.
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
    // An accepted request is not yet a loaded level, so the name of the current scene decides
    // whether the load took effect.
    if (runtime.currentScene().name() != name) {
        return engine::fail(fmt::format("the level \"{}\" did not load (see the log)", name));
    }
    return {};
}

engine::Result<std::vector<SettingsLevel>> settingsLevels(
    const torvin::manager::GameSettings& settings, const engine::ContentManifest& manifest) {
    std::vector<SettingsLevel> levels;
    for (std::size_t c = 0; c < settings.gameCategory.size(); ++c) {
        const auto& templates = settings.gameCategory[c].levelObjects;
        if (templates.empty()) {
            return engine::fail(fmt::format(
                "category {} (\"{}\") has no level template, so no level of it can be made", c,
                settings.gameCategory[c].categoryName));
        }
        for (std::size_t l = 0; l < templates.size(); ++l) {
            // An empty template slot gets an empty path instead of being dereferenced, and then
            // goes through the same lookup as the others.
            const std::string path = templates[l] ? templates[l]->path() : std::string();
            const std::string* scene = sceneOfTemplate(manifest, path);
            if (!scene) {
                // The message counts levels from one but categories from zero: the third template
                // of the first category reads "level 3 of category 0". The stored indices both
                // start at zero.
                return engine::fail(fmt::format(
                    "level {} of category {} (\"{}\") has no standalone scene levels/{} in "
                    "the content manifest",
                    l + 1, c, path, std::filesystem::path(path).filename().generic_string()));
            }
            levels.push_back(
                {static_cast<std::int32_t>(c), static_cast<std::int32_t>(l), path, *scene});
        }
    }
    return levels;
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
    if (const std::string* scene = sceneOfTemplate(*manifest, std::string(templatePath))) {
        // The name is copied into the result because the manifest it points into ends with this
        // function.
        return *scene;
    }
    return engine::fail(fmt::format(
        "the level template \"{}\" has no level scene \"levels/{}\" in the manifest to solve "
        "it in",
        templatePath, std::filesystem::path(templatePath).filename().generic_string()));
}

}  // namespace stravo::core
