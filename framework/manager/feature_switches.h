// The feature query the hub answers: `IsOn(type)`, the one question every screen and every
// GameSwitcher asks about a feature. The hub implements it (forwarding to its settings'
// GameSettings::IsOn); `FeatureSwitches::find` answers the live hub of a runtime, or none.
#pragma once

#include "framework/manager/switcher.h"

namespace engine {
class Runtime;
}

namespace torvin::manager {

class FeatureSwitches {
public:
    virtual ~FeatureSwitches() = default;
    virtual bool IsOn(SwitcherType type) const = 0;

    // The first live component of the runtime's scenes that answers the query, or none.
    static const FeatureSwitches* find(const engine::Runtime& runtime);
};

}  // namespace torvin::manager
