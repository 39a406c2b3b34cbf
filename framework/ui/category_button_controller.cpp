/*
 * Turns one category of the chooser into a button. Setup fills in the label and keeps the index,
 * which a later click sends upwards; the button itself does not know who handles it. The click
 * listener is added on first activation and removed on destruction, so it does not outlive the
 * component.
 */
#include "framework/ui/category_button_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/button_listener.h"
#include "framework/ui/click_sound.h"

namespace torvin::ui {
namespace {

const auto registered =
    engine::registerComponent<CategoryButtonController>("CategoryButtonController")
        .field("categoryNameText", &CategoryButtonController::categoryNameText)
        .operation("OnButtonClick", &CategoryButtonController::OnButtonClick);

}  // namespace

void CategoryButtonController::Setup(const std::string& categoryName, std::int32_t categoryIndex) {
    // Stored before the label is looked for, so a button without a label still selects the right
    // category.
    index = categoryIndex;
    if (engine::TextLabel* label = categoryNameText.get()) {
        const auto* texts = manager::TorvinManager::localizationManager();
        if (texts) {
            texts->ApplyFont(*label);
        }
        // Without a localisation manager the raw category name is shown, in the label's own font.
        label->setText(texts ? texts->GetLocalizedValue(categoryName) : categoryName);
    }
}

void CategoryButtonController::onFirstActive() {
    listenToClicks<&CategoryButtonController::OnButtonClick>(*this);
}

void CategoryButtonController::onDestroyed() {
    stopListeningToClicks<&CategoryButtonController::OnButtonClick>(*this);
}

void CategoryButtonController::OnButtonClick() {
    PlayForwardClick();
    object().sendUpwards("SelectCategory", engine::OperationArgument(index));
}

}  // namespace torvin::ui
