// PaymentMethodSwitcher: shows how a question is paid for. A confirmation that costs something
// carries two button groups, one that plays a rewarded video and one that spends a game
// currency; Setup shows the group of the configured method and hides the other. The hub sets
// it up on the unlock and skip confirmations with the settings' payment configurations; the
// game screen's lose panel does the same for its skip button.
//
// A root left unset is passed over, so a screen with one way to pay needs only that group.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/settings_records.h"

namespace torvin::bridge {

class PaymentMethodSwitcher : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> unlockWithRewardedVideoRoot;
    engine::Handle<engine::SceneObject> unlockWithGameCurrencyRoot;

    // The rewarded-video group for REWARDED_VIDEO, the game-currency group for GAME_CURRENCY.
    void Setup(const manager::PaymentConfig& paymentConfig);
};

}  // namespace torvin::bridge
