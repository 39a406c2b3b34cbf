#include "core/glue/player_preview.h"

#include "engine/content/registration.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/shop_manager.h"

namespace {

const auto registered =
    engine::registerComponent<PlayerPreview>("PlayerPreview").inherits<torvin::shop::ItemPreview>();

}  // namespace

void PlayerPreview::onFirstActive() {
    // A category with nothing in use leaves the hero's own look.
    const torvin::shop::ShopManager* shop = torvin::manager::TorvinManager::shopManager();
    if (const torvin::shop::Item* item = shop ? shop->FindActiveItem(categoryName) : nullptr) {
        UpdatePreviewItem(item);
    }
}
