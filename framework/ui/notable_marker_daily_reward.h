// NotableMarkerDailyReward: the badge shows while today's daily reward is unclaimed. The date
// is compared only when the marker is enabled and at every GameEvent.DailyRewardClaimed, so a
// marker left on screen over midnight shows again when its screen is next enabled. Without
// the hub it stays hidden.
#pragma once

#include "framework/ui/notable_marker.h"

namespace torvin::ui {

class NotableMarkerDailyReward : public NotableMarker {
public:
    bool notable() const override;

    void onEnabled() override;
    void onDisabled() override;

private:
    void OnDailyRewardClaimed(int slot);
};

}  // namespace torvin::ui
