// PlayerPreview: shows the shop item in use under `itemRoot`. While enabled it hears the
// shop's item updates; an update of an item in use replaces whatever is below `itemRoot`
// with a copy of the item's template at the root's origin; an update of an item not in use
// changes nothing.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace torvin::shop {
struct Item;
}

class PlayerPreview : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::SceneObject> itemRoot;

    // `item` changed; `inUse` is whether it is now the item in use of its category.
    void OnItemUpdated(const torvin::shop::Item& item, bool inUse);

    void onEnabled() override;
    void onDisabled() override;
};
