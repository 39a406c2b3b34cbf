/*
 * Turns a button press into a request to the hub for the wheel. The ads manager and the hub are
 * tested separately, so a missing ads manager does not stop the request.
 */
#include "framework/ui/spin_wheel_button.h"

#include "engine/content/registration.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<SpinWheelButton>("SpinWheelButton")
                            .operation("ShowSpinWheel", &SpinWheelButton::ShowSpinWheel);

}  // namespace

void SpinWheelButton::ShowSpinWheel() {
    PlayForwardClick();
    if (bridge::AdsManager* ads = manager::TorvinManager::adsManager()) {
        ads->HideNativeAd(0);
    }
    if (manager::TorvinManager* hub = manager::TorvinManager::instance()) {
        hub->ShowSpinWheel(nullptr);
    }
}

}  // namespace torvin::ui
