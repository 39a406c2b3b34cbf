// PaymentMethodSwitcher: shows how a confirmation is paid, by a rewarded video or by game
// currency, by showing one of its two roots and hiding the other.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/settings_records.h"

namespace torvin::bridge {

class PaymentMethodSwitcher : public engine::Component {
public:
    engine::Handle<engine::SceneObject> unlockWithRewardedVideoRoot;
    engine::Handle<engine::SceneObject> unlockWithGameCurrencyRoot;

    void Setup(const manager::PaymentConfig& paymentConfig);
};

}  // namespace torvin::bridge
