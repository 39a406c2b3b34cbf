/*
 * Turns one reading of the black mode into opposite active states for two objects, on enable and
 * not while it stays enabled.
 */
#include "framework/utils/black_switcher.h"

#include "engine/content/registration.h"
#include "framework/bridge/services_manager.h"

namespace torvin::utils {

static const auto registered = engine::registerComponent<BlackSwitcher>("BlackSwitcher")
                                   .field("white", &BlackSwitcher::white)
                                   .field("black", &BlackSwitcher::black);

bool BlackSwitcher::IsBlackMode() {
    // Without a services manager the answer is false, so the white object is shown.
    const bridge::ServicesManager* services = bridge::ServicesManager::instance();
    return services && services->IsBlack();
}

void BlackSwitcher::onEnabled() {
    const bool blackMode = IsBlackMode();
    // Either handle may be empty; the other object is still set.
    if (engine::SceneObject* shown = black.get()) {
        shown->setActive(blackMode);
    }
    if (engine::SceneObject* shown = white.get()) {
        shown->setActive(!blackMode);
    }
}

}  // namespace torvin::utils
