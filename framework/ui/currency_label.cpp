/*
 * Keeps one currency's label in step with the hub's balance. Enabling writes the current balance
 * directly; later changes arrive through the CurrencyUpdated event and go through Shrink,
 * ShowBalance and Grow. `latest_` carries the newest amount across the animation, and `tween`
 * tells OnCurrencyUpdated whether a bounce is already running. The text is produced by a small
 * parser for the content's format strings, with the plain number as fallback.
 */
#include "framework/ui/currency_label.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

namespace torvin::currency::ui {
namespace {

using manager::GameEvent;
using manager::TorvinManager;

const auto registered =
    engine::registerComponent<CurrencyLabel>("CurrencyLabel")
        .field("currencyIndex", &CurrencyLabel::currencyIndex)
        .field("currencyFormat", &CurrencyLabel::currencyFormat)
        .field("animationDuration", &CurrencyLabel::animationDuration, engine::NumberRule::Finite)
        .field("currencyIcon", &CurrencyLabel::currencyIcon)
        .field("currencyLabel", &CurrencyLabel::currencyLabel)
        .operation("Setup", &CurrencyLabel::Setup);

// The most decimals a format may ask for; more would only print float noise.
constexpr int kMostDecimals = 9;

// One placeholder's text for `value`: "0" is the whole number, "0:Fn" (or "0:fn") n decimals.
std::optional<std::string> placeholder(std::string_view spec, float value) {
    if (spec == "0") {
        return fmt::format("{}", save::wholeOf(value));
    }
    // The shortest accepted form has four characters, such as "0:F2"; "0:F" without a digit is
    // refused. The length test comes first, which also keeps the read of spec[2] in range.
    if (spec.size() < 4 || spec.substr(0, 2) != "0:" || (spec[2] != 'F' && spec[2] != 'f')) {
        return std::nullopt;
    }
    int decimals = 0;
    const std::string_view digits = spec.substr(3);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), decimals);
    // The whole rest must be one number: for "0:F2x" parsing stops at the x and the format is
    // refused, and "0:F12" fails the limit of nine decimals.
    if (error != std::errc() || end != digits.data() + digits.size() || decimals < 0 ||
        decimals > kMostDecimals) {
        return std::nullopt;
    }
    return fmt::format("{:.{}f}", value, decimals);
}

// `format` with each placeholder replaced by `value`; "{{" and "}}" stand for braces. None
// when a placeholder is not one of the forms above or a brace is left open.
std::optional<std::string> formatted(std::string_view format, float value) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before single ones, otherwise "{{" would be read as the start
        // of a placeholder. The bound keeps the look-ahead inside the string when a brace is the
        // last character.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        // A closing brace reached here has no opening partner, because the one ending a
        // placeholder is skipped below.
        if (c == '}') {
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        // For "x{0:F0}" and 25, the x is copied, the brace at 1 finds its partner at 6, the text
        // between them is "0:F0", and the result is "x25".
        const std::size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        const std::optional<std::string> shown =
            placeholder(format.substr(i + 1, close - i - 1), value);
        if (!shown) {
            return std::nullopt;
        }
        out += *shown;
        // The loop's own increment then steps past the closing brace.
        i = close;
    }
    return out;
}

}  // namespace

void CurrencyLabel::onCreated() {
    // References set in the content are kept; the search only fills the ones left empty.
    if (!currencyIcon) {
        currencyIcon = object().componentInChildren<engine::Image>();
    }
    if (!currencyLabel) {
        currencyLabel = object().componentInChildren<engine::TextLabel>();
    }
}

void CurrencyLabel::onFirstActive() {
    // Without a hub the index cannot be judged, so the object stays active and Setup writes
    // nothing.
    if (TorvinManager::instance() && !KnowsCurrency()) {
        object().setActive(false);
    }
}

void CurrencyLabel::onEnabled() {
    // The label hears no events while disabled, so the balance is read afresh on each enabling.
    Setup();
    GameEvent::CurrencyUpdated.subscribe<&CurrencyLabel::OnCurrencyUpdated>(this);
}

void CurrencyLabel::onDisabled() {
    GameEvent::CurrencyUpdated.unsubscribe<&CurrencyLabel::OnCurrencyUpdated>(this);
}

bool CurrencyLabel::KnowsCurrency() const {
    const TorvinManager* hub = TorvinManager::instance();
    // The sign is tested before the cast, since a negative index would become a huge unsigned
    // number.
    return hub && currencyIndex >= 0 &&
           static_cast<std::size_t>(currencyIndex) < hub->currencies().size();
}

void CurrencyLabel::Setup() {
    if (!KnowsCurrency()) {
        return;
    }
    TorvinManager* hub = TorvinManager::instance();
    if (engine::Image* icon = currencyIcon.get()) {
        icon->setPicture(hub->currencies()[static_cast<std::size_t>(currencyIndex)].icon);
    }
    const save::UserPref* balance = hub->GetCurrencySave(currencyIndex);
    ShowBalance(balance ? balance->whole() : 0);
}

std::string CurrencyLabel::FormatBalance(std::int32_t balance) const {
    // A format that cannot be read yields none, never a partly filled text.
    if (std::optional<std::string> shown = formatted(currencyFormat, static_cast<float>(balance))) {
        return *std::move(shown);
    }
    engine::log::error(
        "CurrencyLabel on \"{}\": the currencyFormat \"{}\" is not a balance "
        "format (\"{{0:F0}}\", \"{{0}}\"); the plain number is shown",
        object().path(), currencyFormat);
    return fmt::format("{}", balance);
}

void CurrencyLabel::ShowBalance(std::int32_t balance) {
    latest_ = balance;
    if (engine::TextLabel* label = currencyLabel.get()) {
        label->setText(FormatBalance(balance));
    }
}

void CurrencyLabel::OnCurrencyUpdated(int amount, int index) {
    if (index != currencyIndex) {
        return;
    }
    // The running animation keeps going. If it is still shrinking, its end writes `latest_` again,
    // which ShowBalance has just set to this newer amount.
    if (tween.isPlaying()) {
        ShowBalance(amount);
        return;
    }
    // Only stored for now: the old text stays visible until the label has shrunk to half size.
    latest_ = amount;
    Shrink();
}

void CurrencyLabel::Shrink() {
    engine::TextLabel* label = currencyLabel.get();
    if (!label) {
        return;
    }
    engine::Handle<CurrencyLabel> self(this);
    tween = engine::tween::scaleTo(label->transform(), 0.5f, animationDuration)
                .ease(engine::tween::Ease::Linear)
                .realTime()
                .onComplete([self] {
                    if (self) {
                        // Reads the member, not an amount captured at the start, so a change heard
                        // during the shrink is not overwritten by an older one.
                        self->ShowBalance(self->latest_);
                        self->Grow();
                    }
                });
}

void CurrencyLabel::Grow() {
    engine::TextLabel* label = currencyLabel.get();
    if (!label) {
        // The label went away between the halves; dropping the handle marks the bounce as over.
        tween = {};
        return;
    }
    engine::Handle<CurrencyLabel> self(this);
    tween = engine::tween::scaleTo(label->transform(), 1.0f, animationDuration)
                .ease(engine::tween::Ease::Linear)
                .realTime()
                .onComplete([self] {
                    if (self) {
                        // An empty handle lets the next change start a bounce of its own.
                        self->tween = {};
                    }
                });
}

}  // namespace torvin::currency::ui
