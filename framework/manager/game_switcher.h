// GameSwitcher: shows or hides its own object by a feature switch, once, when it first
// becomes active. With a hub in the runtime the object stays active exactly when the hub's
// IsOn(type) holds; with no hub the object is left as it was laid out.
#pragma once

#include "engine/scene/component.h"
#include "framework/manager/switcher.h"

namespace torvin::manager {

class GameSwitcher : public engine::Component {
public:
    SwitcherType type = SwitcherType::CATEGORY;

    void onFirstActive() override;
};

}  // namespace torvin::manager
