/*
 * Fills in the caption of one language variant, picked on each call from the localisation manager.
 * With no manager it takes the non-Chinese variant and writes the key itself as the text.
 */
#include "framework/ui/mask_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<MaskController>("MaskController")
                            .inherits<localization::LocalizedObject>()
                            .operation("ShowMask", &MaskController::ShowMask);

}  // namespace

void MaskController::ShowMask(const std::string& localizedKey) {
    if (localizedKey.empty()) {
        return;
    }
    const auto* localization = localization::LocalizationManager::Find(runtime());
    const bool chinese = localization && localization->isChinese();
    engine::SceneObject* caption = (chinese ? cnObject : enObject).get();
    // An empty handle ends the call quietly: the other variant is not tried as a substitute, so
    // the text then appears nowhere.
    if (!caption) {
        return;
    }
    // The variant may be hidden still (its language is chosen at the first activation).
    if (auto* label = caption->componentInChildren<engine::TextLabel>(true)) {
        label->setText(localization ? localization->GetLocalizedValue(localizedKey) : localizedKey);
    }
}

}  // namespace torvin::ui
