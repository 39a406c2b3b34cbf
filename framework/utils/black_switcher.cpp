#include "framework/utils/black_switcher.h"

#include "engine/content/registration.h"

namespace torvin::utils {

static const auto registered = engine::registerComponent<BlackSwitcher>("BlackSwitcher")
                                   .field("white", &BlackSwitcher::white)
                                   .field("black", &BlackSwitcher::black);

bool BlackSwitcher::IsBlackMode() {
    // There is no services manager in this build, and without one black mode is off. When
    // it arrives, this answers its IsBlack() while it exists.
    return false;
}

void BlackSwitcher::onEnabled() {
    const bool blackMode = IsBlackMode();
    if (engine::SceneObject* shown = black.get()) {
        shown->setActive(blackMode);
    }
    if (engine::SceneObject* shown = white.get()) {
        shown->setActive(!blackMode);
    }
}

}  // namespace torvin::utils
