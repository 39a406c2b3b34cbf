/*
 * Makes two button groups exclude each other: Setup reduces the configured method to one flag and
 * gives it to one root and its opposite to the other.
 */
#include "framework/bridge/payment_method_switcher.h"

#include "engine/content/registration.h"

namespace torvin::bridge {
namespace {

const auto registered =
    engine::registerComponent<PaymentMethodSwitcher>("PaymentMethodSwitcher")
        .field("unlockWithRewardedVideoRoot", &PaymentMethodSwitcher::unlockWithRewardedVideoRoot)
        .field("unlockWithGameCurrencyRoot", &PaymentMethodSwitcher::unlockWithGameCurrencyRoot);

void show(const engine::Handle<engine::SceneObject>& root, bool shown) {
    if (engine::SceneObject* object = root.get()) {
        object->setActive(shown);
    }
}

}  // namespace

void PaymentMethodSwitcher::Setup(const manager::PaymentConfig& paymentConfig) {
    // Any value other than REWARDED_VIDEO selects the currency group, so a method added later
    // would land there too.
    const bool video = paymentConfig.paymentMethod == manager::PaymentMethod::REWARDED_VIDEO;
    show(unlockWithRewardedVideoRoot, video);
    show(unlockWithGameCurrencyRoot, !video);
}

}  // namespace torvin::bridge
