/*
 * Ties the badge to the hub's record of the daily claim. Enabling looks once through the base and
 * then subscribes; disabling unsubscribes, so claims made meanwhile are picked up by the next
 * enable.
 */
#include "framework/ui/notable_marker_daily_reward.h"

#include "engine/content/registration.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

namespace torvin::ui {
namespace {

using manager::GameEvent;

const auto registered =
    engine::registerComponent<NotableMarkerDailyReward>("NotableMarkerDailyReward")
        .inherits<NotableMarker>();

}  // namespace

bool NotableMarkerDailyReward::notable() const {
    manager::TorvinManager* hub = manager::TorvinManager::instance();
    return hub && !hub->hasDailyRewardClaimed();
}

void NotableMarkerDailyReward::onEnabled() {
    NotableMarker::onEnabled();
    GameEvent::DailyRewardClaimed.subscribe<&NotableMarkerDailyReward::OnDailyRewardClaimed>(this);
}

void NotableMarkerDailyReward::onDisabled() {
    GameEvent::DailyRewardClaimed.unsubscribe<&NotableMarkerDailyReward::OnDailyRewardClaimed>(
        this);
}

// The slot does not matter, because notable() asks the hub whether a claim has been made.
void NotableMarkerDailyReward::OnDailyRewardClaimed(int /*slot*/) {
    UpdateMarker();
}

}  // namespace torvin::ui
