/*
 * Ties the badge to a currency amount read from the hub at each look, so no count is stored here
 * that could go stale. The base sets the badge on enable, and the event handler repeats that while
 * the marker is enabled.
 */
#include "framework/ui/notable_marker_currency.h"

#include "engine/content/registration.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

namespace torvin::ui {
namespace {

using manager::GameEvent;

const auto registered = engine::registerComponent<NotableMarkerCurrency>("NotableMarkerCurrency")
                            .inherits<NotableMarker>()
                            .field("currencyIndex", &NotableMarkerCurrency::currencyIndex);

}  // namespace

bool NotableMarkerCurrency::notable() const {
    manager::TorvinManager* hub = manager::TorvinManager::instance();
    return hub && hub->GetCurrency(currencyIndex) > 0;
}

void NotableMarkerCurrency::onEnabled() {
    NotableMarker::onEnabled();
    GameEvent::CurrencyUpdated.subscribe<&NotableMarkerCurrency::OnCurrencyUpdated>(this);
}

void NotableMarkerCurrency::onDisabled() {
    GameEvent::CurrencyUpdated.unsubscribe<&NotableMarkerCurrency::OnCurrencyUpdated>(this);
}

void NotableMarkerCurrency::OnCurrencyUpdated(int /*amount*/, int index) {
    // The event's own amount is ignored: the index only filters, and notable() asks the hub again.
    if (index == currencyIndex) {
        UpdateMarker();
    }
}

}  // namespace torvin::ui
