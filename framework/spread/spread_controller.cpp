/*
 * Connects one icon and its cover panel to the shared promotion manager. Enabling subscribes to
 * the manager's notification, closes the panel and starts the bob; disabling ends the subscription
 * and the bob. Pictures are asked of the manager at the moment they are shown, so the only state
 * kept here is the tween handle. The manager is looked up again for every use, and when there is
 * none just the pictures, the events and the follow drop out.
 */
#include "framework/spread/spread_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_manager.h"
#include "framework/spread/spread_widget_parts.h"
#include "framework/ui/click_sound.h"

namespace torvin::spread {
namespace {

using manager::TorvinManager;

const auto registered = engine::registerComponent<SpreadController>("SpreadController")
                            .field("spreadIconRoot", &SpreadController::spreadIconRoot)
                            .field("spreadIcon", &SpreadController::spreadIcon)
                            .field("coverRoot", &SpreadController::coverRoot)
                            .field("spreadCover", &SpreadController::spreadCover)
                            .operation("DoView", &SpreadController::DoView)
                            .operation("ViewSpread", &SpreadController::ViewSpread)
                            .operation("DoSpread", &SpreadController::DoSpread)
                            .operation("HideCover", &SpreadController::HideCover);

}  // namespace

void SpreadController::onFirstActive() {
    UpdateSpreadAppIcon();
}

void SpreadController::onEnabled() {
    SpreadManager::SpreadAppUpdated.subscribe<&SpreadController::OnSpreadAppUpdated>(this);
    // Runs on every enable, so a panel left open when the component was disabled comes back
    // closed.
    SetCoverShown(false);
    if (engine::LayoutRect* root = spreadIconRoot.get()) {
        tween = StartBob(*root);
    }
}

void SpreadController::onDisabled() {
    SpreadManager::SpreadAppUpdated.unsubscribe<&SpreadController::OnSpreadAppUpdated>(this);
    // onEnabled() overwrites this handle with a new bob, so the old one has to end here while it
    // can still be reached.
    tween.kill();
}

void SpreadController::OnSpreadAppUpdated() {
    UpdateSpreadAppIcon();
}

void SpreadController::UpdateSpreadAppIcon() {
    if (SpreadManager* manager = TorvinManager::spreadManager()) {
        ShowPicture(spreadIcon.get(), manager->GetAppIcon());
    }
    if (engine::LayoutRect* root = spreadIconRoot.get()) {
        root->setAnchoredPosition({0.0f, 0.0f});
    }
}

void SpreadController::DoView() {
    ui::PlayForwardClick();
    ViewSpread();
}

void SpreadController::ViewSpread() {
    if (SpreadManager* manager = TorvinManager::spreadManager()) {
        // The cover is set before the panel is activated, so the panel does not appear first and
        // change its picture afterwards.
        ShowPicture(spreadCover.get(), manager->GetAppCover());
        manager->SendSpreadEvent("view");
    }
    SetCoverShown(true);
}

void SpreadController::DoSpread() {
    ui::PlayForwardClick();
    if (SpreadManager* manager = TorvinManager::spreadManager()) {
        manager->DoSpread();
        manager->SendSpreadEvent("spread");
    }
    SetCoverShown(false);
}

void SpreadController::HideCover() {
    ui::PlayForwardClick();
    SetCoverShown(false);
}

void SpreadController::SetCoverShown(bool shown) {
    if (engine::SceneObject* cover = coverRoot.get()) {
        cover->setActive(shown);
    }
}

}  // namespace torvin::spread
