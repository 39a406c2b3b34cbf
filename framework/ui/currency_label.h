// CurrencyLabel: one currency's icon and balance, anywhere in a layout, with a small bounce
// when the balance changes.
//
// When created it finds its icon (the first image on its object or below) and its label (the
// first text label there). When it first becomes active with a hub whose settings do not list
// `currencyIndex`, it deactivates its object for good and shows nothing. While enabled it
// shows the hub's balance (truncated toward zero; 0 without a save) and hears
// GameEvent.CurrencyUpdated.
//
// A change of its own currency runs two halves of `animationDuration` each, on real time:
// the label's transform shrinks to 0.5, the most recent balance received is written, the
// label grows back to 1. A change that arrives while the animation runs is written at once
// and starts no new animation, so the label always ends on the last balance it heard.
//
// `currencyFormat` is a balance format of the content's: "{0:F0}" (the default) writes the
// balance with no decimals and no group separators, "{0:F2}" with two decimals, "{0}" as a
// whole number; text around the braces is kept ("x{0:F0}"). A format that cannot be read is
// logged with the label's object and the plain number is shown.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/tween/tween_handle.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace torvin::currency::ui {

class CurrencyLabel : public engine::Component {
public:
    // ---- configured ----
    std::int32_t currencyIndex = 0;
    std::string currencyFormat = "{0:F0}";
    float animationDuration = 0.05f;  // seconds of real time, each half
    engine::Handle<engine::Image> currencyIcon;
    engine::Handle<engine::TextLabel> currencyLabel;

    // ---- working ----
    engine::tween::TweenHandle tween;

    // Shows the icon and the present balance of `currencyIndex` (nothing without a hub or
    // for a currency the settings do not list).
    void Setup();
    // The balance as `currencyFormat` writes it.
    std::string FormatBalance(std::int32_t balance) const;

    void onCreated() override;
    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    // The hub lists `currencyIndex` among its settings' currencies.
    bool KnowsCurrency() const;
    void ShowBalance(std::int32_t balance);
    void OnCurrencyUpdated(int amount, int index);
    void Shrink();
    void Grow();

    std::int32_t latest_ = 0;
};

}  // namespace torvin::currency::ui
