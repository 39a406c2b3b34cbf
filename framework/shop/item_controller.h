// ItemController: one entry of the shop's item list: the item's icon and localised name, its
// level (upgradable items), and marks for in use, locked, deserving attention and picked (the
// entry the preview shows). While enabled it follows Item.ItemUpdated for its item and
// ItemController.ItemSelected for the picked mark.
//
// Its button's action is Select: an unlocked item goes in use through the panel; a locked one
// only goes to the preview (Activate), where it is bought or unlocked.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/notification.h"
#include "engine/scene/scene_object.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

namespace torvin::shop {

struct Item;
class ShopController;

class ItemController : public engine::Component {
public:
    // An entry was picked: the preview shows its item.
    static engine::Notification<const Item&> ItemSelected;

    // ---- configured ----
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::SceneObject> activeMark;
    engine::Handle<engine::SceneObject> lockedMark;
    engine::Handle<engine::SceneObject> notableMark;
    engine::Handle<engine::SceneObject> selectMark;
    engine::Handle<engine::TextLabel> levelLabel;
    engine::Handle<engine::TextLabel> nameLabel;

    // ---- working ----
    const Item* item = nullptr;
    engine::Handle<ShopController> shopController;

    void Setup(const Item* shown);
    // The marks and the level after the item's state.
    void UpdateState();
    // The entry's action: a click; an unlocked item goes in use; then Activate.
    void Select();
    // The in-use mark after the item; an unlocked item loses its "new" mark; the preview is
    // asked to show the item (ItemSelected).
    void Activate();
    // Hides the in-use mark.
    void Deactivate();

    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    ShopController* panel();
    void OnItemUpdated(const Item& other);
    void OnItemSelected(const Item& other);
};

}  // namespace torvin::shop
