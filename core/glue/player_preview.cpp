#include "core/glue/player_preview.h"

#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/scene/transform.h"
#include "framework/shop/item.h"

namespace {

const auto registered = engine::registerComponent<PlayerPreview>("PlayerPreview")
                            .field("itemRoot", &PlayerPreview::itemRoot);

}  // namespace

void PlayerPreview::onEnabled() {
    // Item.ItemUpdated subscription: joins here once the shop raises item updates.
}

void PlayerPreview::onDisabled() {
    // Item.ItemUpdated unsubscription: leaves here once the shop raises item updates.
}

void PlayerPreview::OnItemUpdated(const torvin::shop::Item& item, bool inUse) {
    engine::SceneObject* root = itemRoot.get();
    if (!inUse || !root) {
        return;
    }
    for (const auto& child : root->children()) {
        child->destroy();
    }
    if (item.itemTemplate) {
        if (engine::SceneObject* shown = item.itemTemplate->makeCopy(runtime(), root)) {
            shown->transform().setLocalPosition(glm::vec3(0.0f));
        }
    }
}
