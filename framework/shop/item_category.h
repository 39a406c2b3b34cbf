// One category of the shop catalogue, a plain record inside the settings asset.
#pragma once

#include "engine/content/picture.h"
#include "framework/shop/item.h"

#include <memory>
#include <string>
#include <vector>

namespace torvin::shop {

struct ItemCategory {
    // Unique in the catalogue: the category's key and the localisation key of its tab.
    std::string name;
    std::shared_ptr<const engine::Picture> sprite;  // the tab's picture
    // Item record files, in display order.
    std::vector<std::shared_ptr<const Item>> items;

    // Any of its items is in use.
    bool active() const;
    // Any of its items deserves an attention mark.
    bool notable() const;
};

}  // namespace torvin::shop
