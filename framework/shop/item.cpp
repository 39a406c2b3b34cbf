/*
 * Keeps the state of shop items in their save entries: LoadSave binds an item to its entry, and
 * the flags and level are then read from and written to that entry. Until it is bound, an item
 * reports its flags as false and its level as zero, and refuses changes. A change that takes
 * effect is stored, written to the save if asked, and then announced through ItemUpdated. The
 * purchasable, unlockable and upgradable kinds add their own rules on top, taking currency from
 * TorvinManager and unlock conditions from the save manager.
 */
#include "framework/shop/item.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/shop_manager.h"

#include <fmt/format.h>

namespace torvin::shop {

using manager::TorvinManager;
using SaveManager = torvin::save::GameSaveManager;

// One notification serves all items; listeners tell them apart by the item passed along.
engine::Notification<const Item&> Item::ItemUpdated{"Item.ItemUpdated"};

namespace {

// Writes the save when there is a save manager.
void writeSave() {
    if (SaveManager* saves = TorvinManager::gameSaveManager()) {
        saves->SaveData();
    }
}

// The truncated balance of currency `index` is at least `price`; false without the hub.
bool canAfford(std::int32_t index, std::int32_t price) {
    TorvinManager* hub = TorvinManager::instance();
    // A true answer also proves that the hub exists. Purchase and Upgrade rely on this when they
    // use the instance without checking it again.
    return hub && hub->GetCurrency(index) >= price;
}

void reportUnbound(const Item& item, std::string_view what) {
    engine::log::error("Shop item \"{}\": {} asked before it has a save entry", item.id, what);
}

// A lambda called on the spot, so that both enum registrations run in one initialiser. Being
// defined above the records, it runs before they register fields of these enum types.
const auto registeredEnums = [] {
    engine::registerEnum<ItemPurchasable::Type>("ItemPurchasable.Type",
                                                {{"PURCHASE", ItemPurchasable::Type::PURCHASE}});
    engine::registerEnum<ItemUnlockable::Type>("ItemUnlockable.Type",
                                               {{"PROGRESS", ItemUnlockable::Type::PROGRESS},
                                                {"STARS", ItemUnlockable::Type::STARS},
                                                {"USER_PREF", ItemUnlockable::Type::USER_PREF},
                                                {"LOGINS", ItemUnlockable::Type::LOGINS}});
    return true;
}();

const auto registeredAttribute = engine::registerRecord<Attribute>("Attribute")
                                     .field("sprite", &Attribute::sprite)
                                     .field("label", &Attribute::label)
                                     .field("value", &Attribute::value);

const auto registeredItem = engine::registerRecord<Item>("Item")
                                .field("id", &Item::id)
                                .field("defaultItem", &Item::defaultItem)
                                .field("sprite", &Item::sprite)
                                .field("attributes", &Item::attributes)
                                .field("itemTemplate", &Item::itemTemplate);

const auto registeredPurchasable = engine::registerRecord<ItemPurchasable>("ItemPurchasable")
                                       .inherits<Item>()
                                       .field("type", &ItemPurchasable::type)
                                       .field("currencyIndex", &ItemPurchasable::currencyIndex)
                                       .field("cost", &ItemPurchasable::cost);

const auto registeredUnlockable = engine::registerRecord<ItemUnlockable>("ItemUnlockable")
                                      .inherits<Item>()
                                      .field("type", &ItemUnlockable::type)
                                      .field("key", &ItemUnlockable::key)
                                      .field("threshold", &ItemUnlockable::threshold);

const auto registeredUpgradable = engine::registerRecord<ItemUpgradable>("ItemUpgradable")
                                      .inherits<Item>()
                                      .field("currencyIndex", &ItemUpgradable::currencyIndex)
                                      .field("basePrice", &ItemUpgradable::basePrice)
                                      .field("scaleFactor", &ItemUpgradable::scaleFactor)
                                      .field("growAmount", &ItemUpgradable::growAmount);

}  // namespace

// ---------------------------------------------------------------------------------------
// Item

bool Item::active() const {
    return save && save->active;
}

bool Item::unlocked() const {
    return save && save->unlocked;
}

bool Item::notable() const {
    // A notable flag on a locked item does not count: unlocked false with notable true answers
    // false.
    return save && unlocked() && save->notable;
}

void Item::LoadSave() const {
    SaveManager* saves = TorvinManager::gameSaveManager();
    // Keeps the address of the manager's own entry, so the item does not own it and the pointer
    // holds only as long as that entry stays in place. Without a save manager any earlier binding
    // is dropped.
    save = saves ? &saves->GetItemSave(id) : nullptr;
    if (!save) {
        engine::log::error("Save Data load error... " + id);
    }
}

// Going active also unlocks the item and clears its notable flag, while going inactive leaves both
// alone. A locked, notable item set active and then inactive therefore ends up unlocked and not
// notable.
void Item::SetActive(bool active, bool autosave) const {
    if (!save) {
        reportUnbound(*this, "SetActive");
        return;
    }
    // An unchanged flag ends the call here, so repeated calls cause neither a save nor a
    // notification.
    if (save->active == active) {
        return;
    }
    save->active = active;
    if (active) {
        save->unlocked = true;
        save->notable = false;
    }
    if (autosave) {
        writeSave();
    }
    NoticeUpdate();
}

void Item::SetEnable(bool enable, bool autosave) const {
    ChangeFlag(&torvin::save::ItemSave::unlocked, enable, autosave);
}

void Item::SetNotable(bool notable, bool autosave) const {
    ChangeFlag(&torvin::save::ItemSave::notable, notable, autosave);
}

// The pointer to member picks which flag of the entry to change, so SetEnable and SetNotable share
// the same checks, save and notification.
void Item::ChangeFlag(bool torvin::save::ItemSave::*flag, bool value, bool autosave) const {
    if (!save) {
        reportUnbound(*this, "a change of state");
        return;
    }
    if (save->*flag == value) {
        return;
    }
    save->*flag = value;
    if (autosave) {
        writeSave();
    }
    NoticeUpdate();
}

void Item::NoticeUpdate() const {
    ItemUpdated.raise(*this);
}

void Item::Activate() const {
    // An unbound item cannot go in use, so the one in use stays.
    if (!save) {
        reportUnbound(*this, "Activate");
        return;
    }
    if (ShopManager* shop = ShopManager::instance()) {
        if (const Item* current = shop->FindActiveItem(category)) {
            // The old item is switched off without saving, because the SetActive below writes both
            // changes at once. If the current item is this very one, switching it off first is
            // what lets that call get past its unchanged check. Listeners hear of the old item
            // before the new one.
            current->SetActive(false, false);
        }
    }
    SetActive(true, true);
}

// ---------------------------------------------------------------------------------------
// ItemPurchasable

bool ItemPurchasable::notable() const {
    if (!save) {
        return false;
    }
    // While locked, the item is notable when it can be afforded: at a cost of 100, a balance of
    // 120 answers true and 99 false. Once bought, the stored flag decides.
    return unlocked() ? save->notable : EnoughCurrency();
}

bool ItemPurchasable::EnoughCurrency() const {
    return canAfford(currencyIndex, cost);
}

bool ItemPurchasable::Purchase() const {
    // An item bought twice would be paid twice for nothing.
    if (!save || unlocked() || !EnoughCurrency()) {
        return false;
    }
    // The amount comes first and the currency index second, the reverse of canAfford; both are
    // integers, so a swap could compile unnoticed. The unlock follows the payment, and its
    // autosave runs after both.
    TorvinManager::instance()->ConsumeCurrency(cost, currencyIndex);
    SetEnable(true, true);
    return true;
}

// ---------------------------------------------------------------------------------------
// ItemUnlockable

bool ItemUnlockable::unlocked() const {
    // The answer is worked out afresh from the threshold on each call and ignores the entry's own
    // unlocked flag, though the item must still be bound.
    SaveManager* saves = TorvinManager::gameSaveManager();
    if (!save || !saves) {
        return false;
    }
    switch (type) {
        case Type::PROGRESS:
        case Type::STARS:
            return threshold <= 0.0f;
        case Type::USER_PREF:
            // The comparison is strict: a value equal to the threshold stays locked, so a
            // preference at its default of 0 does not meet a threshold of 0.
            return saves->GetUserPref(key, 0.0f).value > threshold;
        case Type::LOGINS:
            // Here reaching the threshold is enough: with a threshold of 3, the third counted
            // login unlocks the item.
            return threshold <= static_cast<float>(saves->GetPlayerLog().logTimes);
    }
    return false;
}

// ---------------------------------------------------------------------------------------
// ItemUpgradable

std::int32_t ItemUpgradable::level() const {
    return save ? save->level : 0;
}

// The price grows with the square of the level: base + grow * level + scale * level * level. With
// base 100, grow 10 and scale 2, level 0 costs 100 and level 3 costs 100 + (10 + 6) * 3 = 148.
std::int32_t ItemUpgradable::cost() const {
    const float current = static_cast<float>(level());
    const float price = static_cast<float>(basePrice) +
                        (static_cast<float>(growAmount) + scaleFactor * current) * current;
    return torvin::save::wholeOf(price);
}

bool ItemUpgradable::EnoughCurrency() const {
    return canAfford(currencyIndex, cost());
}

bool ItemUpgradable::Upgrade() const {
    // The price of the current level, taken once: the level changes below.
    const std::int32_t price = cost();
    // An unbound item still gets a price, that of level 0, so the entry has to be checked here
    // before anything is paid.
    if (!save || !canAfford(currencyIndex, price)) {
        return false;
    }
    TorvinManager::instance()->ConsumeCurrency(price, currencyIndex);
    // Raised after the payment and before the save and the notification, so listeners that ask for
    // cost() already see the next price: 172 after paying 148 in the example above.
    ++save->level;
    writeSave();
    NoticeUpdate();
    return true;
}

}  // namespace torvin::shop
