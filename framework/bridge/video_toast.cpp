/*
 * Turns a text key into a toast by asking the localisation manager for its text, so a key without
 * a text pops up as the key itself.
 */
#include "framework/bridge/video_toast.h"

#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

namespace torvin::bridge {

void PopVideoToast(std::string_view key) {
    const localization::LocalizationManager* texts = manager::TorvinManager::localizationManager();
    if (manager::GameEvent::ToastPoped.empty() || !texts) {
        return;
    }
    manager::GameEvent::ToastPoped.raise(texts->GetLocalizedValue(key));
}

}  // namespace torvin::bridge
