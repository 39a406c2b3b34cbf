/*
 * Turns the hub's answer for one feature into the active state of the component's own object.
 */
#include "framework/manager/game_switcher.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/feature_switches.h"

namespace torvin::manager {
namespace {

const auto registered =
    engine::registerComponent<GameSwitcher>("GameSwitcher").field("type", &GameSwitcher::type);

}  // namespace

void GameSwitcher::onFirstActive() {
    // Looked up only this once, so a hub appearing later does not change the object.
    if (const FeatureSwitches* hub = FeatureSwitches::find(runtime())) {
        object().setActive(hub->IsOn(type));
    }
}

}  // namespace torvin::manager
