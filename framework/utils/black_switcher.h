// Shows one of two objects according to the services' "black" mode: `black` while it is on,
// `white` while it is off, decided again each time the switcher is enabled.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace torvin::utils {

class BlackSwitcher : public engine::Component {
public:
    engine::Handle<engine::SceneObject> white;
    engine::Handle<engine::SceneObject> black;

    void onEnabled() override;

    // Black mode is on when the services manager exists and reports it.
    static bool IsBlackMode();
};

}  // namespace torvin::utils
