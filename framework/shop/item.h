// The shop catalogue's items: the base item and its three kinds, with the rules of their state.
//
// Each item is a record file of its own ({"record": "ItemPurchasable", ...}); a category of
// the settings asset lists them in display order. The authored fields are the read-only
// asset. An item's state (in use, unlocked, level, "new" mark) lives in the player's save as
// an ItemSave keyed by `id`; the shop manager binds the two once, at its start (LoadSave), and
// the binding stays for the run. That is why the operations below are const on the asset: they
// change the bound save entry, never the authored fields.
//
// Guarantees:
// - An item without a save entry reads as inactive, locked (except upgradable items, always
//   usable) and not notable, and every change asked of it does nothing (an error is logged).
// - Any change of state raises Item::ItemUpdated with the item, after the change (and after the
//   save it asks for).
// - Unlock conditions of ItemUnlockable are evaluated at every query, from the live save.
// - Prices are computed in 32-bit floats and truncated toward zero.
// - Purchase and Upgrade change nothing when the balance is short; telling the player is the
//   caller's part. Currency spent here is written to disk with the save they ask for at once.
#pragma once

#include "engine/content/picture.h"
#include "engine/content/template.h"
#include "engine/scene/notification.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvin::save {
struct ItemSave;
}

namespace torvin::shop {

// One row of an item's preview: a picture, a label (a localisation key) and a bar.
struct Attribute {
    std::shared_ptr<const engine::Picture> sprite;
    std::string label;
    float value = 0.0f;  // the fill of the bar, 0 to 1
};

struct Item {
    virtual ~Item() = default;

    // Raised after any change of an item's state, with the item.
    static engine::Notification<const Item&> ItemUpdated;

    // ---- authored ----
    // Unique: the key of the item's save entry and the localisation key of its name.
    std::string id;
    // The item a category falls back to when none is in use.
    bool defaultItem = false;
    std::shared_ptr<const engine::Picture> sprite;
    std::vector<Attribute> attributes;
    // What is shown while the item is in use.
    std::shared_ptr<const engine::Template> itemTemplate;

    // ---- bound by the shop manager at its start ----
    // The save entry of `id` (LoadSave); none before, or when there is no save.
    mutable torvin::save::ItemSave* save = nullptr;
    // The name of the owning category.
    mutable std::string category;

    // In use in its category; false without a save entry.
    virtual bool active() const;
    // Usable; false without a save entry.
    virtual bool unlocked() const;
    // Deserves an attention mark: bound, unlocked and marked new.
    virtual bool notable() const;
    // Locked, and opened by unlocking it (SetEnable): what a draw, a daily prize or the
    // wheel may give away. An item that opens only by its condition is never one.
    virtual bool CanBeGivenAway() const { return !unlocked(); }

    // Binds `save` to the save's entry for `id` (made when missing); logs an error when there
    // is no save to bind to.
    void LoadSave() const;
    // Puts the item in use or out of use. Nothing when it already is; putting it in use also
    // unlocks it and clears its "new" mark. Saves when `autosave`.
    void SetActive(bool active, bool autosave) const;
    // Unlocks or locks the item; the "new" mark stays. Nothing when it already is.
    void SetEnable(bool enable, bool autosave) const;
    // Sets or clears the "new" mark. Nothing when it already is.
    void SetNotable(bool notable, bool autosave) const;
    // Raises ItemUpdated with this item.
    void NoticeUpdate() const;
    // Puts the item in use within its category: the category's active item (this one too, when
    // it is the active one) goes out of use unsaved, then this one goes in use and is saved.
    void Activate() const;

protected:
    // Changes one flag of the save entry by the shared pattern of the three setters above.
    void ChangeFlag(bool torvin::save::ItemSave::*flag, bool value, bool autosave) const;
};

// Bought with game currency.
struct ItemPurchasable : Item {
    enum class Type : std::int32_t { PURCHASE = 1 };
    Type type = Type::PURCHASE;
    std::int32_t currencyIndex = 0;  // into the settings' currencies
    std::int32_t cost = 0;

    // Bound: unlocked, the "new" mark; locked, whether the player can afford it.
    bool notable() const override;
    // The balance of `currencyIndex`, truncated, is at least `cost`; false without the hub.
    bool EnoughCurrency() const;
    // Spends `cost` and unlocks the item (saved at once). False, changing nothing, when the
    // balance is short, the item has no save entry or it is already unlocked.
    bool Purchase() const;
};

// Unlocked by a condition, never bought.
struct ItemUnlockable : Item {
    enum class Type : std::int32_t { PROGRESS = 0, STARS = 1, USER_PREF = 2, LOGINS = 3 };
    Type type = Type::PROGRESS;
    std::string key;  // the player preference USER_PREF reads
    float threshold = 0.0f;

    // By the condition of `type`, read from the live save at each call (the entry's own
    // unlocked flag plays no part): PROGRESS and STARS when threshold <= 0; USER_PREF when
    // the pref `key` is strictly above threshold; LOGINS when the sign-in days reach it.
    // False without a save entry or without a save manager.
    bool unlocked() const override;
    // Its saved unlocked flag plays no part, so giving it away would give nothing.
    bool CanBeGivenAway() const override { return false; }
};

// Always usable, raised level by level for currency.
struct ItemUpgradable : Item {
    std::int32_t currencyIndex = 0;
    std::int32_t basePrice = 0;
    float scaleFactor = 0.0f;     // quadratic price factor
    std::int32_t growAmount = 0;  // linear price step

    bool unlocked() const override { return true; }
    // Whether the player can afford the next level.
    bool notable() const override { return EnoughCurrency(); }
    // The saved level; 0 without a save entry.
    std::int32_t level() const;
    // The price of the next level from level L, in 32-bit floats:
    // basePrice + (growAmount + scaleFactor * L) * L, truncated toward zero.
    virtual std::int32_t cost() const;
    bool EnoughCurrency() const;
    // Spends `cost()` once, raises the level by one, saves and notifies. False, changing
    // nothing, when the balance is short or the item has no save entry.
    bool Upgrade() const;
};

}  // namespace torvin::shop
