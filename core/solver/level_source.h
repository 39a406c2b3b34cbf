// Where the solver's levels come from. A level is played as a scene of the build: the
// standalone scene that tools/make_levels.py writes for each level template, with the same
// pieces under "Level" and the same rig as the game scene. Everything the solver knows
// about finding a level goes through this file: `loadLevel` loads one by its scene name, and
// `settingsLevels` names the levels of the settings' categories, each with its scene.
#pragma once

#include "engine/log/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
struct ContentManifest;
}  // namespace engine

namespace torvin::manager {
struct GameSettings;
}

namespace stravo::core {

// One level template of the settings, and the scene that plays it on its own.
struct SettingsLevel {
    std::int32_t category = 0;  // index in gameCategory
    std::int32_t level = 0;     // index in the category's levelObjects
    std::string templatePath;   // "templates/levels/NAME.json"
    std::string scene;          // the manifest's scene of "levels/NAME.json"
};

// Loads the level `name` into `runtime` (fresh, nothing loaded yet; the build's scenes are
// registered from the content manifest first when it knows none) and runs the one frame at
// whose end it loads, as `stravo --scene NAME` does before its first scripted frame. The
// reason when there is no such level or it did not load.
engine::Status loadLevel(engine::Runtime& runtime, std::string_view name);

// Every level template of the settings' categories in play order (category by category),
// each with its standalone scene: the manifest's scene whose file is the template's file
// under levels/. The reason when a category has no template (the game scene could not
// create its levels) or a template has no scene.
engine::Result<std::vector<SettingsLevel>> settingsLevels(
    const torvin::manager::GameSettings& settings, const engine::ContentManifest& manifest);

// The level `loadLevel` plays for a level template of the settings' categories (a path such
// as "templates/levels/rescue.json"): the scene of the build written from the same entry, the
// manifest's scene of the file "levels/NAME.json". The reason when the build has none.
engine::Result<std::string> levelOfTemplate(engine::Runtime& runtime,
                                            std::string_view templatePath);

}  // namespace stravo::core
