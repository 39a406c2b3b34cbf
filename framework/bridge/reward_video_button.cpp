/*
 * Offers a rewarded video and runs the bound actions when it ends with a reward. Enabling chooses
 * between the target and its substitute by whether a video is ready; a press asks again, starts
 * the show and leaves the rest to the completion, which hands the result to OnVideoEnded.
 */
#include "framework/bridge/reward_video_button.h"

#include "engine/content/registration.h"
#include "framework/bridge/ads_manager.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/bridge/video_toast.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

namespace torvin::bridge {
namespace {

using manager::Constants;
using manager::TorvinManager;

const auto registered = engine::registerComponent<RewardVideoButton>("RewardVideoButton")
                            .field("index", &RewardVideoButton::index)
                            .field("target", &RewardVideoButton::target)
                            .field("objectWhenNoValid", &RewardVideoButton::objectWhenNoValid)
                            .field("invisibleWhenNoValid", &RewardVideoButton::invisibleWhenNoValid)
                            .field("flag", &RewardVideoButton::flag)
                            .field("onRewarded", &RewardVideoButton::onRewarded)
                            .operation("ButtonClicked", &RewardVideoButton::ButtonClicked);

}  // namespace

bool RewardVideoButton::VideoReady() const {
    AdsManager* ads = TorvinManager::adsManager();
    return ads && ads->IsRewardedVideoAdReady(index);
}

void RewardVideoButton::onEnabled() {
    engine::SceneObject* shown = target.get();
    engine::SceneObject* substitute = objectWhenNoValid.get();
    if (VideoReady()) {
        if (shown) {
            shown->setActive(true);
        }
        if (substitute) {
            substitute->setActive(false);
        }
        return;
    }
    // With neither a substitute nor invisibleWhenNoValid the target is left as it is, and a press
    // then answers with the toast.
    if (shown && (invisibleWhenNoValid || substitute)) {
        shown->setActive(false);
    }
    if (substitute) {
        // With invisibleWhenNoValid set the substitute is hidden as well, so nothing takes the
        // target's place.
        substitute->setActive(!invisibleWhenNoValid);
    }
}

void RewardVideoButton::ButtonClicked() {
    ui::PlayForwardClick();
    // Readiness may have changed since enabling, so it is asked anew. A true answer also means the
    // ads manager exists, which the call below relies on.
    if (!VideoReady()) {
        PopVideoToast(Constants::LOCALIZATION_KEY_NO_VIDEO);
        return;
    }
    // The show may outlast this button, so the completion holds a handle and not a bare pointer.
    // If the button is gone by then, the result is dropped: no log entry, toast or action.
    const engine::Handle<RewardVideoButton> self(this);
    TorvinManager::adsManager()->ShowRewardedVideoAd(
        [self](bool rewarded) {
            if (RewardVideoButton* button = self.get()) {
                button->OnVideoEnded(rewarded);
            }
        },
        index);
}

void RewardVideoButton::OnVideoEnded(bool rewarded) {
    // Logged before the branch, so that unfinished videos are recorded too, with success as
    // "false".
    RecordLog(rewarded);
    if (!rewarded) {
        PopVideoToast(Constants::LOCALIZATION_KEY_VIDEO_NOT_FINISH);
        return;
    }
    engine::callEach(onRewarded, "RewardVideoButton on \"" + object().path() + "\"");
}

void RewardVideoButton::RecordLog(bool success) {
    if (analytics::AnalyticsManager* analytics = TorvinManager::analyticsManager()) {
        analytics->CustomEvent("rewardedVideo",
                               {{"flag", flag}, {"success", success ? "true" : "false"}});
    }
}

}  // namespace torvin::bridge
