/*
 * Binds the catalogue's items to their saved state once, at first activation, and then answers
 * lookups on them. onFirstActive runs BuildCategory for each category and stores the resulting
 * list under the category's name. FindActiveItem reads those lists, so it needs that start to have
 * run, while the other lookups walk the catalogue itself.
 */
#include "framework/shop/shop_manager.h"

#include "engine/log/log.h"
#include "framework/manager/torvin_manager.h"

#include <algorithm>

namespace torvin::shop {

const std::vector<ItemCategory>& ShopManager::shopItems() const {
    static const std::vector<ItemCategory> none;
    const manager::TorvinManager* hub = manager::TorvinManager::instance();
    return hub ? hub->shopItems() : none;
}

bool ShopManager::notable() const {
    return std::ranges::any_of(shopItems(),
                               [](const ItemCategory& category) { return category.notable(); });
}

const ItemCategory* ShopManager::GetCategoryByName(std::string_view name) const {
    const std::vector<ItemCategory>& categories = shopItems();
    const auto found = std::ranges::find(categories, name, &ItemCategory::name);
    return found == categories.end() ? nullptr : &*found;
}

const Item* ShopManager::FindActiveItem(std::string_view group) const {
    if (!groupDictionary_) {
        return nullptr;
    }
    // The map is keyed by std::string and has no lookup by view, so the name is copied.
    const auto found = groupDictionary_->find(std::string(group));
    if (found == groupDictionary_->end()) {
        return nullptr;
    }
    // Items are dereferenced without a null test because BuildCategory leaves empty entries out of
    // the list.
    const auto active =
        std::ranges::find_if(found->second, [](const auto& item) { return item->active(); });
    return active == found->second.end() ? nullptr : active->get();
}

const Item* ShopManager::FindFirstLockedItem() const {
    for (const ItemCategory& category : shopItems()) {
        for (const std::shared_ptr<const Item>& item : category.items) {
            if (item && item->CanBeGivenAway()) {
                return item.get();
            }
        }
    }
    return nullptr;
}

void ShopManager::onFirstActive() {
    groupDictionary_.emplace();
    for (const ItemCategory& category : shopItems()) {
        ItemList items = BuildCategory(category);
        // BuildCategory has already run when the name turns out to be taken; only the second list
        // is dropped, so FindActiveItem sees just the first category's items.
        if (!groupDictionary_->try_emplace(category.name, std::move(items)).second) {
            engine::log::error(
                "Shop catalogue: a second category is named \"{}\"; the first "
                "one keeps the name",
                category.name);
        }
    }
}

ShopManager::ItemList ShopManager::BuildCategory(const ItemCategory& category) const {
    ItemList items;
    bool anyActive = false;
    const Item* fallback = nullptr;
    for (std::size_t index = 0; index < category.items.size(); ++index) {
        const std::shared_ptr<const Item>& item = category.items[index];
        if (!item) {
            engine::log::error("Shop catalogue: category \"{}\" has no item at position {}",
                               category.name, index);
            continue;
        }
        item->category = category.name;
        // LoadSave comes before active() is asked, so that the answer reflects the saved state.
        item->LoadSave();
        items.push_back(item);
        anyActive = anyActive || item->active();
        if (item->defaultItem) {
            fallback = item.get();
        }
    }
    // Decided after the loop, because an item in use may come later in the list than the default
    // one.
    if (!anyActive && fallback) {
        fallback->SetActive(true, true);
    }
    return items;
}

}  // namespace torvin::shop
