// DailyRewardButton: the button on other screens that opens the daily reward: the click,
// the native ad hidden (when there is an ads manager), and the hub's daily reward screen.
#pragma once

#include "engine/scene/component.h"

namespace torvin::ui {

class DailyRewardButton : public engine::Component {
public:
    void ShowDailyReward();
};

}  // namespace torvin::ui
