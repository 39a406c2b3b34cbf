// CurrencyPaymentButton: the yes of a question that is paid with a game currency. A press
// spends the price from the hub's balance and then runs the paid actions (bound in the
// layout, e.g. the question's Confirm); a balance below the price says so with the toast of
// LOCALIZATION_KEY_NOT_ENOUGH_COIN, and nothing is spent and nothing runs.
//
// The price is the button's, as the screen that carries it decides (the hub charges nothing
// itself); the label, when set, shows it.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/ui/operation_call.h"

#include <cstdint>
#include <vector>

namespace engine {
class TextLabel;
}

namespace torvin::bridge {

class CurrencyPaymentButton : public engine::Component {
public:
    // ---- configured ----
    std::int32_t currencyIndex = 0;  // the currency spent
    std::int32_t price = 0;          // how much of it one yes costs
    engine::Handle<engine::TextLabel> priceLabel;
    std::vector<engine::OperationCall> onPaid;

    // The button's action: the click, then the payment and the paid actions, or the toast.
    void ButtonClicked();
    // Spends the price when the balance holds it; false (nothing spent) otherwise or without
    // the hub.
    bool Pay();

    void onEnabled() override;
};

}  // namespace torvin::bridge
