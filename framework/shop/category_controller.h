// CategoryController: one tab of the shop panel (the main screen's category chooser is
// torvin::ui::CategoryController; this one is the shop's). It shows its category's picture
// and localised name, a mark while it is the selected tab (its button is off then) and a mark
// while its category deserves attention. Its button's action is Select.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace torvin::shop {

struct ItemCategory;
class ShopController;

class CategoryController : public engine::Component {
public:
    // ---- configured ----
    engine::Handle<engine::Image> image;
    engine::Handle<engine::Button> button;
    engine::Handle<engine::SceneObject> selectMark;
    engine::Handle<engine::SceneObject> notableMark;

    // ---- working ----
    const ItemCategory* category = nullptr;
    bool selected = false;
    engine::Handle<ShopController> shopController;

    // Shows `shown`: its picture, its localised name in every text below the tab; unselected.
    void Setup(const ItemCategory* shown);
    // The marks after `selected` and the category's notable state.
    void UpdateState();
    // The tab's action: a click, then the panel selects this tab.
    void Select();
    void SetSelected();
    void SetUnselected();

    void onFirstActive() override;

private:
    ShopController* panel();
};

}  // namespace torvin::shop
