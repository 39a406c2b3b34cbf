/*
 * Asks the ads manager about one placement on enabling and sets the target's active state from the
 * answer.
 */
#include "framework/bridge/active_when_video_available.h"

#include "engine/content/registration.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/torvin_manager.h"

namespace torvin::bridge {
namespace {

const auto registered =
    engine::registerComponent<ActiveWhenVideoAvailable>("ActiveWhenVideoAvailable")
        .field("target", &ActiveWhenVideoAvailable::target)
        .field("index", &ActiveWhenVideoAvailable::index);

}  // namespace

void ActiveWhenVideoAvailable::onEnabled() {
    engine::SceneObject* shown = target.get();
    if (!shown) {
        return;
    }
    // Without an ads manager the target is hidden, just as when no video is ready; it is not left
    // as it was.
    AdsManager* ads = manager::TorvinManager::adsManager();
    shown->setActive(ads && ads->IsRewardedVideoAdReady(index));
}

}  // namespace torvin::bridge
