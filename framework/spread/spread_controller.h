// SpreadController: a bobbing icon of the promoted app with an inline cover panel. A tap on
// the icon shows the panel with the app's cover (and sends the "spread" event of a view); a
// tap on the cover follows the promotion and hides the panel. The icon refreshes whenever the
// manager names a new app. Without a cross-promotion manager the panel still opens, empty.
//
// The follow sends two "spread" events of type "spread": the manager's own and this
// widget's; the maker's reports count them so.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_handle.h"

namespace engine {
class Image;
class LayoutRect;
}  // namespace engine

namespace torvin::spread {

class SpreadController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::LayoutRect> spreadIconRoot;  // the bobbing rectangle of the icon
    engine::Handle<engine::Image> spreadIcon;
    engine::Handle<engine::SceneObject> coverRoot;  // the inline cover panel
    engine::Handle<engine::Image> spreadCover;

    // ---- working ----
    engine::tween::TweenHandle tween;  // the running bob

    // Shows the current icon and puts the icon back at anchored (0, 0).
    void UpdateSpreadAppIcon();
    // The icon's action: a click, then ViewSpread().
    void DoView();
    // Shows the cover panel with the app's cover, sending the "spread" event of a view.
    void ViewSpread();
    // The cover's action: a click, the manager's follow, this widget's own "spread" event,
    // and the panel hidden.
    void DoSpread();
    // The panel's close control: a click and the panel hidden.
    void HideCover();

    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void OnSpreadAppUpdated();
    void SetCoverShown(bool shown);
};

}  // namespace torvin::spread
