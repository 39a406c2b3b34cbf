/*
 * Charges a price in game currency before the bound actions may run. A press goes through
 * ButtonClicked to Pay, which checks the balance and deducts from it, and the result decides
 * between the actions and the toast. The balance itself lives in the hub.
 */
#include "framework/bridge/currency_payment_button.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_label.h"
#include "framework/bridge/video_toast.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/click_sound.h"

#include <string>

namespace torvin::bridge {
namespace {

using manager::TorvinManager;

const auto registered = engine::registerComponent<CurrencyPaymentButton>("CurrencyPaymentButton")
                            .field("currencyIndex", &CurrencyPaymentButton::currencyIndex)
                            .field("price", &CurrencyPaymentButton::price)
                            .field("priceLabel", &CurrencyPaymentButton::priceLabel)
                            .field("onPaid", &CurrencyPaymentButton::onPaid)
                            .operation("ButtonClicked", &CurrencyPaymentButton::ButtonClicked);

}  // namespace

void CurrencyPaymentButton::onEnabled() {
    // The label is written only on enabling, so a price changed later shows at the next one.
    if (engine::TextLabel* label = priceLabel.get()) {
        label->setText(std::to_string(price));
    }
}

bool CurrencyPaymentButton::Pay() {
    TorvinManager* hub = TorvinManager::instance();
    // The save is tested before the balance is read. With a price of 100, a balance of 100 is
    // enough and 99 is refused.
    if (!hub || !hub->GetCurrencySave(currencyIndex) || hub->GetCurrency(currencyIndex) < price) {
        return false;
    }
    hub->ConsumeCurrency(price, currencyIndex);
    return true;
}

void CurrencyPaymentButton::ButtonClicked() {
    ui::PlayForwardClick();
    if (!Pay()) {
        PopVideoToast(manager::Constants::LOCALIZATION_KEY_NOT_ENOUGH_COIN);
        return;
    }
    // The price is already spent here, so the actions must not charge it again.
    engine::callEach(onPaid, "CurrencyPaymentButton on \"" + object().path() + "\"");
}

}  // namespace torvin::bridge
