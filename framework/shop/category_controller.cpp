/*
 * Drives one tab of the shop: Setup binds a category and paints it, and UpdateState turns the
 * selected flag and the category's notable state into marks and button state. A press runs Select,
 * which does not touch the flag itself but hands this tab to the enclosing ShopController.
 * SetSelected and SetUnselected keep flag, mark and button in step, so a change of selection
 * should go through them.
 */
#include "framework/shop/category_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item_category.h"
#include "framework/shop/shop_controller.h"
#include "framework/ui/click_sound.h"

namespace torvin::shop {
namespace {

const auto registered = engine::registerComponent<CategoryController>("Shop.CategoryController")
                            .field("image", &CategoryController::image)
                            .field("button", &CategoryController::button)
                            .field("selectMark", &CategoryController::selectMark)
                            .field("notableMark", &CategoryController::notableMark)
                            .operation("Select", &CategoryController::Select);

// A handle that yields no object is passed over, so a tab may be configured without either mark.
void show(const engine::Handle<engine::SceneObject>& mark, bool shown) {
    if (engine::SceneObject* object = mark.get()) {
        object->setActive(shown);
    }
}

}  // namespace

void CategoryController::onFirstActive() {
    // The result is dropped on purpose: the call fills the cached handle ahead of the first press.
    panel();
}

ShopController* CategoryController::panel() {
    // Searches the parents only while the handle is empty. A search that finds nothing leaves it
    // empty, so the next call tries again and callers must expect null.
    if (!shopController) {
        shopController = object().componentInParent<ShopController>();
    }
    return shopController.get();
}

// With a null category the old picture and texts stay, but the tab is still unselected and its
// notable mark hidden.
void CategoryController::Setup(const ItemCategory* shown) {
    category = shown;
    if (engine::Image* picture = image.get(); picture && shown && shown->sprite) {
        picture->setPicture(shown->sprite);
    }
    if (const auto* texts = manager::TorvinManager::localizationManager(); texts && shown) {
        for (engine::TextLabel* label : object().componentsInChildren<engine::TextLabel>(true)) {
            texts->ApplyFont(*label);
            label->setText(texts->GetLocalizedValue(shown->name));
        }
    }
    // Cleared before UpdateState so that the unselected branch runs, which also turns the button
    // back on for a tab that was selected before.
    selected = false;
    UpdateState();
}

void CategoryController::UpdateState() {
    if (selected) {
        SetSelected();
    } else {
        SetUnselected();
    }
    show(notableMark, category && category->notable());
}

void CategoryController::Select() {
    // The sound comes first and does not depend on a panel being found.
    ui::PlayForwardClick();
    if (ShopController* shop = panel()) {
        shop->SelectCategory(this);
    }
}

// Changes this tab alone; unselecting the previous one is up to the caller.
void CategoryController::SetSelected() {
    selected = true;
    show(selectMark, true);
    if (engine::Button* tabButton = button.get()) {
        tabButton->setInteractable(false);
    }
}

void CategoryController::SetUnselected() {
    selected = false;
    show(selectMark, false);
    if (engine::Button* tabButton = button.get()) {
        tabButton->setInteractable(true);
    }
}

}  // namespace torvin::shop
