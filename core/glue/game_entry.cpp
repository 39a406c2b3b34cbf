/*
 * Takes the game scene from the hub and hands it to the runtime, giving false at the first step
 * that fails.
 */
#include "core/glue/game_entry.h"

#include "engine/scene/runtime.h"
#include "framework/manager/torvin_manager.h"

namespace torvin {

bool EnterGameScene(engine::Runtime& runtime) {
    manager::TorvinManager* hub = manager::TorvinManager::instance();
    if (!hub) {
        return false;
    }
    const auto scene = hub->gameScene();
    return scene && runtime.loadScene(*scene);
}

}  // namespace torvin
