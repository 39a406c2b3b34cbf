/*
 * Opens the daily reward from another screen. The click, the ad and the reward screen are handled
 * in that order, and a missing ads manager or hub skips only its own step.
 */
#include "framework/ui/daily_reward_button.h"

#include "engine/content/registration.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<DailyRewardButton>("DailyRewardButton")
                            .operation("ShowDailyReward", &DailyRewardButton::ShowDailyReward);

}  // namespace

void DailyRewardButton::ShowDailyReward() {
    PlayForwardClick();
    if (bridge::AdsManager* ads = manager::TorvinManager::adsManager()) {
        // Hidden before the hub is asked for the reward screen.
        ads->HideNativeAd(0);
    }
    if (manager::TorvinManager* hub = manager::TorvinManager::instance()) {
        hub->ShowDailyReward(nullptr);
    }
}

}  // namespace torvin::ui
