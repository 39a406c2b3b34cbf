// A hub as the boot scene places it, for the tests of the screens it shows: the TorvinManager
// with `settings` and its interface root UICanvas (a canvas filling the screen) below it.
#pragma once

#include "engine/content/asset_cache.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/recording_activity.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_system.h"
#include "framework/manager/torvin_manager.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace testing_support {

// A runtime of 0.05 s frames on the data folder `data`, the native host recorded into
// `activity` (or, with `desktopHost`, the desktop host with its simulated ad networks), an
// empty main scene "Main" for the hub to load and a 1080x1920 screen.
inline std::unique_ptr<engine::Runtime> hubRuntime(const std::filesystem::path& data,
                                                   engine::RecordingActivity*& activity,
                                                   bool desktopHost = false) {
    engine::RuntimeOptions options = testOptions(0.05);
    options.dataDirectory = data;
    options.nativeActivity = engine::RecordingActivity::into(activity);
    if (desktopHost) {
        options.nativeActivity = [](engine::NativeBridge& bridge) {
            return std::make_unique<engine::DesktopActivity>(bridge);
        };
    }
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    runtime->scenes().add("Main", [](engine::Scene&) { return true; });
    runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
    return runtime;
}

// A copy of the game's settings asset, for a test to change.
inline std::shared_ptr<torvin::manager::GameSettings> gameSettingsCopy(engine::Runtime& runtime) {
    using torvin::manager::GameSettings;
    const auto loaded =
        runtime.system<engine::AssetCache>().load<GameSettings>("records/game_settings.json");
    EXPECT_TRUE(loaded) << "the settings asset loads";
    return loaded ? std::make_shared<GameSettings>(*loaded) : std::make_shared<GameSettings>();
}

// Builds the hub and its interface root; the hub's first activation is the next frame.
inline torvin::manager::TorvinManager& placeHub(
    engine::Runtime& runtime, std::shared_ptr<const torvin::manager::GameSettings> settings) {
    engine::SceneObject& root = runtime.createBuildingObject("TorvinManager", nullptr);
    auto& hub = root.addComponent<torvin::manager::TorvinManager>();
    hub.gameSettings = std::move(settings);
    engine::SceneObject& canvas = runtime.createBuildingObject("UICanvas", &root);
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::LayoutRect>().stretchToParent();
    hub.UICanvas = &canvas;
    runtime.finishBuilding(root);
    return hub;
}

}  // namespace testing_support
