// NotableMarker: a badge on a button that tells the player something is waiting. The badge
// object is active exactly when `notable()` holds, as worked out when the marker is enabled
// and whenever UpdateMarker runs. The base's condition is false; the kinds below define theirs
// and the notifications that make them look again.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace torvin::ui {

class NotableMarker : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> marker;

    // Whether the badge shows.
    virtual bool notable() const { return false; }
    // Shows or hides the badge by `notable()`.
    virtual void UpdateMarker();

    void onEnabled() override;
};

}  // namespace torvin::ui
