// ShopManager: the run-time owner of the shop catalogue (the settings' shopItems).
//
// A scene singleton on the hub's object, added by the hub at its first activation only when
// the catalogue is not empty; screens, the daily reward and the spin wheel reach it through
// TorvinManager::shopManager().
//
// Start (its first activation, the frame after the hub made it, when the save manager exists):
// for each category in catalogue order, each item in order gets its category name and is bound
// to its save entry (Item::LoadSave), and the category's list is built under its name. A
// category with no item in use falls back to its default item (the last one flagged of the
// category), which goes in use, unlocked and unmarked, and the save is written. A name borne by
// two categories is an error of the catalogue: it is logged and the first category keeps the
// name (the second one's items are bound all the same). An empty entry of a category's list is
// skipped with an error.
//
// The map is built once; items stay bound for the run. All mutable state is in the save.
#pragma once

#include "framework/shop/item.h"
#include "framework/shop/item_category.h"
#include "framework/utils/singleton.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace torvin::shop {

class ShopManager : public utils::Singleton<ShopManager> {
public:
    using ItemList = std::vector<std::shared_ptr<const Item>>;

    // The settings' catalogue; empty without the hub or its settings.
    const std::vector<ItemCategory>& shopItems() const;
    // Any category deserves an attention mark.
    bool notable() const;
    // Category name to its items in catalogue order; none before the start.
    const std::unordered_map<std::string, ItemList>* groupDictionary() const {
        return groupDictionary_ ? &*groupDictionary_ : nullptr;
    }

    // The first category named exactly `name`, or none.
    const ItemCategory* GetCategoryByName(std::string_view name) const;
    // The first item in use of category `group`, in catalogue order; none before the start,
    // for a name no category bears, or when no item is in use.
    const Item* FindActiveItem(std::string_view group) const;
    // The first locked item that unlocking opens (Item::CanBeGivenAway), walking categories
    // and items in catalogue order, or none. The daily reward and the wheel give it away; an
    // item that opens only by its condition is passed over, as unlocking it would pay nothing.
    const Item* FindFirstLockedItem() const;

    void onFirstActive() override;

private:
    // Binds one category's items and puts its default item in use when none is.
    ItemList BuildCategory(const ItemCategory& category) const;

    std::optional<std::unordered_map<std::string, ItemList>> groupDictionary_;
};

}  // namespace torvin::shop
