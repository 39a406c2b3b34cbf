/*
 * Switches a picture on or off by the shop manager's answer, read when the component is enabled or
 * UpdateMark is called, not followed in between.
 */
#include "framework/shop/notable_mark.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/visual.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/shop_manager.h"

namespace torvin::shop {
namespace {

const auto registered = engine::registerComponent<NotableMark>("NotableMark")
                            .operation("UpdateMark", &NotableMark::UpdateMark);

}  // namespace

void NotableMark::onCreated() {
    mark = object().component<engine::Visual>();
}

void NotableMark::onEnabled() {
    UpdateMark();
}

void NotableMark::UpdateMark() {
    if (engine::Visual* picture = mark.get()) {
        const ShopManager* shop = manager::TorvinManager::shopManager();
        // Without a shop manager the picture is turned off rather than left as it was.
        picture->setEnabled(shop && shop->notable());
    }
}

}  // namespace torvin::shop
