/*
 * Connects a button's click to the promotion view. The button is found and subscribed to at first
 * activation and kept in a handle, through which the subscription is undone on destruction.
 */
#include "framework/spread/spread_button.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "framework/manager/torvin_manager.h"
#include "framework/spread/spread_manager.h"
#include "framework/ui/click_sound.h"

namespace torvin::spread {
namespace {

const auto registered =
    engine::registerComponent<SpreadButton>("SpreadButton").operation("View", &SpreadButton::View);

}  // namespace

void SpreadButton::onFirstActive() {
    engine::Button* button = object().componentInChildren<engine::Button>(true);
    if (!button) {
        engine::log::error("SpreadButton on \"{}\": there is no button on its object or below it",
                           object().path());
        return;
    }
    button_ = button;
    button->clicked().subscribe<&SpreadButton::View>(this);
}

// The subscription holds a plain pointer to this component, so it must end here. The handle is
// empty when no button was found or when the button went first.
void SpreadButton::onDestroyed() {
    if (engine::Button* button = button_.get()) {
        button->clicked().unsubscribe<&SpreadButton::View>(this);
    }
}

void SpreadButton::View() {
    ui::PlayForwardClick();
    if (SpreadManager* manager = manager::TorvinManager::spreadManager()) {
        manager->DoView();
    }
}

}  // namespace torvin::spread
