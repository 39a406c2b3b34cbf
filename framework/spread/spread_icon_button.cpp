/*
 * Keeps a single icon in step with the promoted app while the component is enabled. Each enable
 * reads the icon afresh, starts the bob and subscribes; each disable takes back the last two.
 */
#include "framework/spread/spread_icon_button.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_manager.h"
#include "framework/spread/spread_widget_parts.h"

namespace torvin::spread {
namespace {

const auto registered =
    engine::registerComponent<SpreadIconButton>("SpreadIconButton")
        .field("spreadIconRoot", &SpreadIconButton::spreadIconRoot)
        .field("spreadIcon", &SpreadIconButton::spreadIcon)
        .operation("UpdateSpreadAppIcon", &SpreadIconButton::UpdateSpreadAppIcon);

}  // namespace

void SpreadIconButton::onEnabled() {
    // Read on every enable because a change of app raised while this was disabled, and so
    // unsubscribed, did not reach it.
    UpdateSpreadAppIcon();
    if (engine::LayoutRect* root = spreadIconRoot.get()) {
        tween = StartBob(*root);
    }
    SpreadManager::SpreadAppUpdated.subscribe<&SpreadIconButton::UpdateSpreadAppIcon>(this);
}

void SpreadIconButton::onDisabled() {
    SpreadManager::SpreadAppUpdated.unsubscribe<&SpreadIconButton::UpdateSpreadAppIcon>(this);
    // The next enable starts a new bob in the same handle.
    tween.kill();
}

void SpreadIconButton::UpdateSpreadAppIcon() {
    if (SpreadManager* manager = manager::TorvinManager::spreadManager()) {
        ShowPicture(spreadIcon.get(), manager->GetAppIcon());
    }
}

}  // namespace torvin::spread
