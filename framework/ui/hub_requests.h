// The hub's questions that the main screen and the level glue put to the player: the unlock
// of a closed level, the video for an ad-free time, the review and the tutorial.
//
// The hub's confirmation flows are the one place these questions are asked; until they are
// on the hub, these calls are the single place that stands in for them (each logs that the
// question cannot be put, and an unlock is answered "no", so nothing opens unasked). Once the
// hub has them, the callers call the hub's operations of the same names and this file goes.
#pragma once

#include <functional>

namespace torvin::manager {
class TorvinManager;
}

namespace torvin::ui {

// TorvinManager::ConfirmUnlockLevel: `callback` receives the player's answer.
void ConfirmUnlockLevel(manager::TorvinManager& hub, std::function<void(bool)> callback);
// TorvinManager::ConfirmRemoveAds with no callback.
void ConfirmRemoveAds(manager::TorvinManager& hub);
// TorvinManager::RateUs.
void RateUs(manager::TorvinManager& hub);
// TorvinManager::ShowTutorial with no callback.
void ShowTutorial(manager::TorvinManager& hub);

}  // namespace torvin::ui
