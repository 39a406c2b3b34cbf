/*
 * Answers both category questions by asking the items afresh at each call, so there is no stored
 * flag to keep in step with them.
 */
#include "framework/shop/item_category.h"

#include "engine/content/registration.h"

#include <algorithm>

namespace torvin::shop {
namespace {

const auto registeredCategory = engine::registerRecord<ItemCategory>("ItemCategory")
                                    .field("name", &ItemCategory::name)
                                    .field("sprite", &ItemCategory::sprite)
                                    .field("items", &ItemCategory::items);

}  // namespace

bool ItemCategory::active() const {
    // Null entries are skipped, and an empty list gives false.
    return std::ranges::any_of(items, [](const auto& item) { return item && item->active(); });
}

bool ItemCategory::notable() const {
    return std::ranges::any_of(items, [](const auto& item) { return item && item->notable(); });
}

}  // namespace torvin::shop
