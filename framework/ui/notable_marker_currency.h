// NotableMarkerCurrency: the badge shows while the player holds at least one unit of
// `currencyIndex` (spin tickets on the spin wheel's button, say); it looks again at every
// GameEvent.CurrencyUpdated of that currency while enabled. Without the hub it stays hidden.
#pragma once

#include "framework/ui/notable_marker.h"

#include <cstdint>

namespace torvin::ui {

class NotableMarkerCurrency : public NotableMarker {
public:
    // ---- configured ----
    std::int32_t currencyIndex = 0;

    bool notable() const override;

    void onEnabled() override;
    void onDisabled() override;

private:
    void OnCurrencyUpdated(int amount, int index);
};

}  // namespace torvin::ui
