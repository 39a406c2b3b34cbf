// The shop catalogue's items as authored: the base item and its three kinds.
//
// Each item is a record file of its own ({"record": "ItemPurchasable", ...}); a category of
// the settings asset lists them in display order. These are the authored fields only: an
// item's state (in use, unlocked, level, "new" mark) lives in the player's save, and the
// shop manager binds the two.
#pragma once

#include "engine/content/picture.h"
#include "engine/content/template.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace torvin::shop {

// One row of an item's preview: a picture, a label (a localisation key) and a bar.
struct Attribute {
    std::shared_ptr<const engine::Picture> sprite;
    std::string label;
    float value = 0.0f;  // the fill of the bar, 0 to 1
};

struct Item {
    virtual ~Item() = default;

    // Unique: the key of the item's save entry and the localisation key of its name.
    std::string id;
    // The item a category falls back to when none is in use.
    bool defaultItem = false;
    std::shared_ptr<const engine::Picture> sprite;
    std::vector<Attribute> attributes;
    // What is shown while the item is in use.
    std::shared_ptr<const engine::Template> itemTemplate;
};

// Bought with game currency.
struct ItemPurchasable : Item {
    enum class Type : std::int32_t { PURCHASE = 1 };
    Type type = Type::PURCHASE;
    std::int32_t currencyIndex = 0;  // into the settings' currencies
    std::int32_t cost = 0;
};

// Unlocked by a condition, never bought.
struct ItemUnlockable : Item {
    enum class Type : std::int32_t { PROGRESS = 0, STARS = 1, USER_PREF = 2, LOGINS = 3 };
    Type type = Type::PROGRESS;
    std::string key;  // the player preference USER_PREF reads
    float threshold = 0.0f;
};

// Always usable, raised level by level for currency.
struct ItemUpgradable : Item {
    std::int32_t currencyIndex = 0;
    std::int32_t basePrice = 0;
    float scaleFactor = 0.0f;     // quadratic price factor
    std::int32_t growAmount = 0;  // linear price step
};

}  // namespace torvin::shop
