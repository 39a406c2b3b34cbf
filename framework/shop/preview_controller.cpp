/*
 * Shows the picked item in detail and runs the one button that upgrades it, buys it or puts it in
 * use. ItemSelected delivers the item, and ResetPreview rebuilds title, hint, rows, price and
 * button from it. The button's handlers change the item's state and then call ResetPreview
 * themselves, because this component does not listen to ItemUpdated. The item is a raw pointer
 * remembered while disabled, so it must stay valid until the next pick.
 */
#include "framework/shop/preview_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/audio/audio_player.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/item_controller.h"
#include "framework/shop/shop_controller.h"
#include "framework/shop/shop_texts.h"
#include "framework/ui/fill_bar.h"
#include "framework/ui/list_buttons.h"
#include "framework/utils/ui_tools.h"

#include <fmt/format.h>

namespace torvin::shop {
namespace {

using manager::Constants;
using manager::TorvinManager;

const auto registered = engine::registerComponent<PreviewController>("PreviewController")
                            .field("iconRoot", &PreviewController::iconRoot)
                            .field("labelRoot", &PreviewController::labelRoot)
                            .field("valueRoot", &PreviewController::valueRoot)
                            .field("iconTemplate", &PreviewController::iconTemplate)
                            .field("nameLabelTemplate", &PreviewController::nameLabelTemplate)
                            .field("levelLabelTemplate", &PreviewController::levelLabelTemplate)
                            .field("valueFillBarTemplate", &PreviewController::valueFillBarTemplate)
                            .field("costGroup", &PreviewController::costGroup)
                            .field("costLabel", &PreviewController::costLabel)
                            .field("button", &PreviewController::button)
                            .field("buttonLabel", &PreviewController::buttonLabel)
                            .field("titleLabel", &PreviewController::titleLabel)
                            .field("hintLabel", &PreviewController::hintLabel)
                            .field("clipUpgrade", &PreviewController::clipUpgrade)
                            .field("clipUnlock", &PreviewController::clipUnlock)
                            .field("clipActivate", &PreviewController::clipActivate)
                            .operation("Activate", &PreviewController::Activate)
                            .operation("Upgrade", &PreviewController::Upgrade)
                            .operation("Unlock", &PreviewController::Unlock);

constexpr engine::Color kAffordable{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kTooDear{0.95f, 0.25f, 0.22f, 1.0f};

// The localised text of `key` in `label`, in the language's font; `key` itself without a
// localisation manager.
void showText(engine::TextLabel& label, std::string_view key) {
    if (const auto* texts = TorvinManager::localizationManager()) {
        texts->ApplyFont(label);
        label.setText(texts->GetLocalizedValue(key));
    } else {
        label.setText(std::string(key));
    }
}

}  // namespace

// Groups the digits in threes with commas, the sign kept apart so that it never counts as a digit.
std::string PreviewController::CostText(std::int32_t cost) {
    // The negation is done in 64 bits because the lowest 32-bit value, -2147483648, has no
    // positive counterpart in 32 bits.
    const std::string digits = std::to_string(cost < 0 ? -static_cast<std::int64_t>(cost) : cost);
    std::string grouped;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        // A comma goes in where the digits still to come are a multiple of three. For 1234567 that
        // is at k = 1 (six left) and k = 4 (three left), giving 1,234,567; the test k > 0 keeps
        // 123456 from starting with a comma.
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            grouped += ',';
        }
        grouped += digits[k];
    }
    return cost < 0 ? "-" + grouped : grouped;
}

// Gives the localisation key of the hint on how to open a locked item. The result is empty for
// other kinds of item, for one already open, and for PROGRESS and STARS; ShowHint takes empty as
// no hint.
std::string PreviewController::HintKey(const Item& item) {
    const auto* unlockable = dynamic_cast<const ItemUnlockable*>(&item);
    if (!unlockable || unlockable->unlocked()) {
        return {};
    }
    switch (unlockable->type) {
        case ItemUnlockable::Type::LOGINS:
            return "SHOP_HINT_LOGINS";
        case ItemUnlockable::Type::USER_PREF:
            return "SHOP_HINT_" + unlockable->key;
        case ItemUnlockable::Type::PROGRESS:
        case ItemUnlockable::Type::STARS:
            break;
    }
    return {};
}

void PreviewController::onEnabled() {
    ItemController::ItemSelected.subscribe<&PreviewController::OnItemSelected>(this);
    // onDisabled strips the button of its listeners, so an item remembered from before needs a
    // full rebuild here to make the button work again.
    if (item) {
        ResetPreview();
    }
}

void PreviewController::onDisabled() {
    ItemController::ItemSelected.unsubscribe<&PreviewController::OnItemSelected>(this);
    if (engine::Button* action = button.get()) {
        // Drops every listener of the button, not just the ones this component added, so other
        // code cannot keep its own subscription there.
        action->removeAllListeners();
    }
}

void PreviewController::OnItemSelected(const Item& picked) {
    item = &picked;
    ResetPreview();
}

void PreviewController::ResetPreview() {
    // The price starts hidden, and only the upgrade and purchase branches below bring it back.
    HideCostGroup();
    ResetAttributes();
    if (engine::TextLabel* title = titleLabel.get()) {
        showText(*title, item ? std::string_view(item->id) : std::string_view());
    }
    ShowHint();
    engine::Button* action = button.get();
    if (!action) {
        return;
    }
    // Without this, each rebuild would add one more subscription and a single press could run
    // several actions, such as upgrading twice.
    action->removeAllListeners();
    action->setInteractable(false);
    std::string_view key;
    void (PreviewController::*chosen)() = nullptr;
    // Upgradable items must be tested first: their unlocked() is always true, so the last branch
    // would otherwise offer to activate them. A locked purchasable item gets Unlock, and once
    // bought it falls to the last branch. A locked unlockable item matches no branch and leaves
    // the button without an action.
    if (const auto* upgradable = dynamic_cast<const ItemUpgradable*>(item)) {
        ResetCostGroup(upgradable->cost(), upgradable->EnoughCurrency());
        chosen = &PreviewController::Upgrade;
        key = UPGRADE;
    } else if (const auto* purchasable = dynamic_cast<const ItemPurchasable*>(item);
               purchasable && !purchasable->unlocked()) {
        ResetCostGroup(purchasable->cost, purchasable->EnoughCurrency());
        chosen = &PreviewController::Unlock;
        key = UNLOCK;
    } else if (item && item->unlocked()) {
        if (item->active()) {
            // An item already in use gets a caption but no handler, so the button stays disabled.
            key = ACTIVATED;
        } else {
            chosen = &PreviewController::Activate;
            key = ACTIVATE;
        }
    }
    // subscribe takes the method as a template argument, fixed at compile time, so the pointer
    // chosen at run time has to be matched against each candidate. A new action needs a branch
    // here as well.
    if (chosen == &PreviewController::Upgrade) {
        action->clicked().subscribe<&PreviewController::Upgrade>(this);
    } else if (chosen == &PreviewController::Unlock) {
        action->clicked().subscribe<&PreviewController::Unlock>(this);
    } else if (chosen == &PreviewController::Activate) {
        action->clicked().subscribe<&PreviewController::Activate>(this);
    }
    action->setInteractable(chosen != nullptr);
    if (engine::TextLabel* caption = buttonLabel.get();
        caption && TorvinManager::localizationManager()) {
        showText(*caption, key);
    }
}

void PreviewController::ResetAttributes() {
    if (engine::SceneObject* root = iconRoot.get()) {
        utils::UITools::RemoveChildrenByType<engine::Image>(*root);
    }
    if (engine::SceneObject* root = labelRoot.get()) {
        utils::UITools::RemoveChildrenByType<engine::TextLabel>(*root);
    }
    if (engine::SceneObject* root = valueRoot.get()) {
        // AddRow puts either a level label or a fill bar in this column, so both kinds have to be
        // cleared.
        utils::UITools::RemoveChildrenByType<engine::TextLabel>(*root);
        utils::UITools::RemoveChildrenByType<ui::FillBar>(*root);
    }
    if (!item) {
        return;
    }
    if (const auto* upgradable = dynamic_cast<const ItemUpgradable*>(item)) {
        // An upgradable item gets an extra first row made of its own picture and name, with the
        // level as text: level 3 reads +3%. The 0.0f passed along is unused, since a row with
        // level text has no bar.
        const std::string level = fmt::format("+{}%", upgradable->level());
        AddRow(item->sprite, item->id, &level, 0.0f);
    }
    for (const Attribute& attribute : item->attributes) {
        AddRow(attribute.sprite, attribute.label, nullptr, attribute.value);
    }
}

// Adds one cell to each of the three columns, which line up only because every row goes through
// here. A non-null level selects the text cell and value is ignored; otherwise value fills a bar.
void PreviewController::AddRow(const std::shared_ptr<const engine::Picture>& picture,
                               const std::string& label, const std::string* level, float value) {
    if (engine::Image* icon = iconTemplate.makeCopy(runtime(), iconRoot.get())) {
        ui::placeAtOrigin(icon->object());
        // A row without a picture shows none rather than a plain square.
        icon->setPicture(picture);
        icon->setEnabled(picture != nullptr);
    }
    if (engine::TextLabel* name = nameLabelTemplate.makeCopy(runtime(), labelRoot.get())) {
        ui::placeAtOrigin(name->object());
        // Without a localisation manager the copy keeps the template's text instead of showing the
        // raw key.
        if (TorvinManager::localizationManager()) {
            showText(*name, label);
        }
    }
    if (level) {
        if (engine::TextLabel* shown = levelLabelTemplate.makeCopy(runtime(), valueRoot.get())) {
            ui::placeAtOrigin(shown->object());
            shown->setText(*level);
        }
    } else if (ui::FillBar* bar = valueFillBarTemplate.makeCopy(runtime(), valueRoot.get())) {
        ui::placeAtOrigin(bar->object());
        bar->SetValue(value);
    }
}

void PreviewController::ShowHint() {
    engine::TextLabel* hint = hintLabel.get();
    if (!hint) {
        return;
    }
    const std::string key = item ? HintKey(*item) : std::string();
    const auto* texts = TorvinManager::localizationManager();
    if (key.empty() || !texts) {
        hint->setText("");
        return;
    }
    texts->ApplyFont(*hint);
    // The reference cast throws on a wrong type, and it holds because HintKey returns a key only
    // for ItemUnlockable. A hint for another kind of item would need its own path here. The
    // threshold loses its fraction, so 7.5 is shown as 7.
    const auto threshold =
        static_cast<std::int32_t>(dynamic_cast<const ItemUnlockable&>(*item).threshold);
    hint->setText(FormatLocalized(*texts, key, threshold));
}

void PreviewController::ResetCostGroup(std::int32_t cost, bool enoughCurrency) {
    if (engine::GroupControl* group = costGroup.get()) {
        group->setAlpha(1.0f);
    }
    if (engine::TextLabel* label = costLabel.get()) {
        label->setText(CostText(cost));
        label->setColor(enoughCurrency ? kAffordable : kTooDear);
    }
}

void PreviewController::HideCostGroup() {
    if (engine::GroupControl* group = costGroup.get()) {
        // Hidden by transparency, so the group's object stays active and ResetCostGroup only has
        // to restore the alpha.
        group->setAlpha(0.0f);
    }
    if (engine::TextLabel* label = costLabel.get()) {
        label->setText("");
    }
}

void PreviewController::Activate() {
    if (!item) {
        return;
    }
    Play(clipActivate);
    item->Activate();
    // The item is now in use, so the rebuild replaces the Activate action with the ACTIVATED
    // caption.
    ResetPreview();
}

void PreviewController::Upgrade() {
    const auto* upgradable = dynamic_cast<const ItemUpgradable*>(item);
    if (!upgradable) {
        return;
    }
    // A false result means nothing was changed, so the preview on screen still holds and is not
    // rebuilt.
    if (!upgradable->Upgrade()) {
        ShopController::PopToast(Constants::LOCALIZATION_KEY_NOT_ENOUGH_COIN);
        return;
    }
    Play(clipUpgrade);
    ResetPreview();
}

void PreviewController::Unlock() {
    const auto* purchasable = dynamic_cast<const ItemPurchasable*>(item);
    // Purchase also returns false for an item already unlocked; catching that case first keeps it
    // from raising the toast about missing coins.
    if (!purchasable || purchasable->unlocked()) {
        return;
    }
    if (!purchasable->Purchase()) {
        ShopController::PopToast(Constants::LOCALIZATION_KEY_NOT_ENOUGH_COIN);
        return;
    }
    Play(clipUnlock);
    // The item is now unlocked, so the rebuild hides the price and offers Activate in place of
    // Unlock.
    ResetPreview();
}

void PreviewController::Play(const Clip& clip) {
    audio::AudioPlayer* player = audio::AudioPlayer::instance();
    // Without a player or a clip the action simply goes on in silence.
    if (player && clip) {
        player->PlaySFX(clip, 1.0f, false);
    }
}

}  // namespace torvin::shop
