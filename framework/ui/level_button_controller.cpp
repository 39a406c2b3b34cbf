/*
 * Drives a level button in two steps: Setup only stores plain values, and the first activation
 * turns them into what the player sees. A Setup that comes after that activation changes the
 * stored fields but not the picture. A click travels up the object tree as a message carrying the
 * index, so the button needs no pointer to the screen that answers it.
 */
#include "framework/ui/level_button_controller.h"

#include "engine/content/registration.h"
#include "engine/ui/button.h"
#include "engine/ui/text_label.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/button_listener.h"
#include "framework/ui/click_sound.h"

#include <string>

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<LevelButtonController>("LevelButtonController")
                            .field("currentLevelBg", &LevelButtonController::currentLevelBg)
                            .field("lockObject", &LevelButtonController::lockObject)
                            .field("videoObject", &LevelButtonController::videoObject)
                            .field("levelNameText", &LevelButtonController::levelNameText)
                            .operation("OnButtonClick", &LevelButtonController::OnButtonClick);

void show(const engine::Handle<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* target = object.get()) {
        target->setActive(shown);
    }
}

}  // namespace

void LevelButtonController::Setup(std::int32_t levelIndex, std::int32_t levelValue, bool isActive,
                                  bool hasVideo) {
    index = levelIndex;
    value = levelValue;
    active = isActive;
    showVideo = hasVideo;
}

void LevelButtonController::onFirstActive() {
    listenToClicks<&LevelButtonController::OnButtonClick>(*this);
    engine::Button* button = object().component<engine::Button>();
    engine::TextLabel* label = levelNameText.get();
    if (active) {
        const manager::TorvinManager* hub = manager::TorvinManager::instance();
        // Both numbers count from 0. Without a hub no level counts as current, and the highlight
        // is switched off.
        show(currentLevelBg, hub && hub->level == index);
        show(lockObject, false);
        if (label) {
            label->setText(std::to_string(index + 1));
        }
    } else {
        if (label) {
            label->object().setActive(false);
        }
        show(lockObject, true);
        show(currentLevelBg, false);
    }
    // Set for open and closed levels alike, so the state the button had before does not matter.
    if (button) {
        button->setInteractable(active);
    }
    show(videoObject, showVideo);
}

void LevelButtonController::onDestroyed() {
    // Undoes the registration made in onFirstActive; both must name the same method.
    stopListeningToClicks<&LevelButtonController::OnButtonClick>(*this);
}

void LevelButtonController::OnButtonClick() {
    PlayForwardClick();
    object().sendUpwards("SelectLevel", engine::OperationArgument(index));
}

}  // namespace torvin::ui
