/*
 * Keeps a copy of the in-use item's template under a root object. The first activation asks the
 * shop manager for the item; later changes arrive through ItemUpdated, heard only while enabled.
 * Both paths end in UpdatePreviewItem, which clears the root before it copies.
 */
#include "framework/shop/item_preview.h"

#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/scene/transform.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_manager.h"

namespace torvin::shop {
namespace {

const auto registered = engine::registerComponent<ItemPreview>("ItemPreview")
                            .field("itemRoot", &ItemPreview::itemRoot)
                            .field("categoryName", &ItemPreview::categoryName);

}  // namespace

void ItemPreview::onFirstActive() {
    if (const ShopManager* shop = manager::TorvinManager::shopManager()) {
        UpdatePreviewItem(shop->FindActiveItem(categoryName));
    }
}

void ItemPreview::onEnabled() {
    Item::ItemUpdated.subscribe<&ItemPreview::OnItemUpdated>(this);
}

void ItemPreview::onDisabled() {
    Item::ItemUpdated.unsubscribe<&ItemPreview::OnItemUpdated>(this);
}

void ItemPreview::OnItemUpdated(const Item& item) {
    // An item going out of use raises ItemUpdated too. The test on active() ignores it, so a swap
    // within the category builds the preview only for the item coming in.
    if (item.active() && item.category == categoryName) {
        UpdatePreviewItem(&item);
    }
}

void ItemPreview::UpdatePreviewItem(const Item* item) {
    engine::SceneObject* root = itemRoot.get();
    if (!root) {
        return;
    }
    for (const auto& child : root->children()) {
        child->destroy();
    }
    if (item && item->itemTemplate) {
        if (engine::SceneObject* shown = item->itemTemplate->makeCopy(runtime(), root)) {
            shown->transform().setLocalPosition(glm::vec3(0.0f));
        }
    }
}

}  // namespace torvin::shop
