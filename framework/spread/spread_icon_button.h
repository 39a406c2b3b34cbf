// SpreadIconButton: a bare bobbing icon of the promoted app, refreshed whenever the manager
// names a new app. It has no action of its own: a SpreadButton on the same object opens the
// full-screen view.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Image;
class LayoutRect;
}  // namespace engine

namespace torvin::spread {

class SpreadIconButton : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::LayoutRect> spreadIconRoot;  // the bobbing rectangle of the icon
    engine::Handle<engine::Image> spreadIcon;

    // ---- working ----
    engine::tween::TweenHandle tween;  // the running bob

    // Shows the current icon (nothing without a cross-promotion manager).
    void UpdateSpreadAppIcon();

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace torvin::spread
