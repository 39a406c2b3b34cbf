// ItemPreview: shows the template of the item in use of one shop category under `itemRoot`:
// at its first activation the category's item in use, and from then on, while enabled, every
// item of that category that Item.ItemUpdated reports in use. Showing an item replaces every
// object below `itemRoot` (the root stays) with one copy of the item's template at the root's
// origin; an item without a template leaves the root empty.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

#include <string>

namespace torvin::shop {

struct Item;

class ItemPreview : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> itemRoot;
    std::string categoryName;

    // Replaces what is below `itemRoot` by a copy of `item`'s template (nothing for none).
    void UpdatePreviewItem(const Item* item);

    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

protected:
    void OnItemUpdated(const Item& item);
};

}  // namespace torvin::shop
