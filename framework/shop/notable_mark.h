// NotableMark: a picture that tells another screen the shop has something worth a look. Each
// time it is enabled its picture is shown exactly when the shop manager exists and a category
// of the shop is notable.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Visual;
}

namespace torvin::shop {

class NotableMark : public engine::Component {
public:
    // Its own picture, taken when created.
    engine::Handle<engine::Visual> mark;

    void UpdateMark();

    void onCreated() override;
    void onEnabled() override;
};

}  // namespace torvin::shop
