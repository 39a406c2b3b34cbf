// A hub as the boot scene places it, for the tests of the screens it shows: the TorvinManager
// with `settings` and its interface root UICanvas (a canvas filling the screen) below it.
#pragma once

#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "framework/manager/torvin_manager.h"

#include <memory>

namespace testing_support {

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
