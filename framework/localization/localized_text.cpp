/*
 * Fills the text label on its own object from a key, once, through a routine started on first
 * activation. The routine waits for the manager's load attempt, because a lookup made before it
 * would put the bare key on screen for good.
 */
#include "framework/localization/localized_text.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_manager.h"

namespace torvin::localization {
namespace {

const auto registered =
    engine::registerComponent<LocalizedText>("LocalizedText").field("key", &LocalizedText::key);

// Ready, or failed: either way its lookups will not change any more.
bool settled(const LocalizationManager& manager) {
    return manager.isReady || manager.hasTriedLoading();
}

}  // namespace

void LocalizedText::onFirstActive() {
    startRoutine(Localize());
}

engine::Routine LocalizedText::Localize() {
    const LocalizationManager* manager = LocalizationManager::Find(runtime());
    while (manager && !settled(*manager)) {
        co_await engine::waitEndOfFrame();
        // Looked up afresh after each wait, since the manager may have gone in the meantime; the
        // loop then ends and the label keeps its text.
        manager = LocalizationManager::Find(runtime());
    }
    if (!manager) {
        co_return;
    }
    engine::TextLabel* label = object().component<engine::TextLabel>();
    if (!label || key.empty()) {
        co_return;
    }
    label->setText(manager->GetLocalizedValue(key));
}

}  // namespace torvin::localization
