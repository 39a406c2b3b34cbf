/*
 * Rebuilds the category buttons from the hub's settings whenever SetCategory runs. Old buttons go
 * first, so repeated openings do not pile up duplicates.
 */
#include "framework/ui/category_controller.h"

#include "engine/content/registration.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/list_buttons.h"

namespace torvin::ui {
namespace {

const auto registered =
    engine::registerComponent<CategoryController>("CategoryController")
        .field("categoryRoot", &CategoryController::categoryRoot)
        .field("categoryButtonTemplate", &CategoryController::categoryButtonTemplate)
        .operation("SetCategory", &CategoryController::SetCategory);

}  // namespace

void CategoryController::SetCategory() {
    const manager::TorvinManager* hub = manager::TorvinManager::instance();
    if (!hub) {
        return;
    }
    // This comes before the category list is checked, so a hub without a list leaves the chooser
    // empty.
    destroyButtonsUnder<CategoryButtonController>(categoryRoot);
    const auto* categories = hub->gameCategory();
    if (!categories) {
        return;
    }
    for (std::size_t i = 0; i < categories->size(); ++i) {
        // A copy that cannot be made is skipped; later buttons still get their position in the
        // settings as index, not a renumbered one.
        if (CategoryButtonController* button =
                categoryButtonTemplate.makeCopy(runtime(), categoryRoot.get())) {
            placeAtOrigin(button->object());
            button->Setup((*categories)[i].categoryName, static_cast<std::int32_t>(i));
        }
    }
}

}  // namespace torvin::ui
