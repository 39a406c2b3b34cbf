// ActiveWhenVideoAvailable: shows its target exactly when a rewarded video is ready for its
// placement, as decided each time it becomes enabled (it does not follow later changes).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <cstdint>

namespace torvin::bridge {

class ActiveWhenVideoAvailable : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    std::int32_t index = 0;

    void onEnabled() override;
};

}  // namespace torvin::bridge
