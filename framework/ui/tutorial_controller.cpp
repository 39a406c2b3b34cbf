/*
 * Steps through a list of page objects by switching their active state, with currentIndex as the
 * only record of the position. The first activation brings every page in line with that index;
 * after that, each move touches just the page left and the page entered. The bounds are checked in
 * NextStep and PrevStep, not in MoveBy.
 */
#include "framework/ui/tutorial_controller.h"

#include "engine/content/registration.h"
#include "framework/ui/click_sound.h"

namespace torvin::ui {
namespace {

const auto registered = engine::registerComponent<TutorialController>("TutorialController")
                            .inherits<ConfirmCanvasController>()
                            .field("steps", &TutorialController::steps)
                            .operation("PrevStep", &TutorialController::PrevStep)
                            .operation("NextStep", &TutorialController::NextStep)
                            .operation("ComplateTutorial", &TutorialController::ComplateTutorial);

}  // namespace

void TutorialController::onFirstActive() {
    ConfirmCanvasController::onFirstActive();
    currentIndex = 0;
    ShowOnly(currentIndex);
}

// An empty handle is skipped but keeps its place, so the indices of the other pages do not shift.
void TutorialController::ShowOnly(std::int32_t index) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (engine::SceneObject* page = steps[i].get()) {
            page->setActive(static_cast<std::int32_t>(i) == index);
        }
    }
}

void TutorialController::NextStep() {
    // The size is made signed before the subtraction: with no pages the test is 0 < -1, which
    // fails, whereas an unsigned size would wrap to a huge number.
    if (currentIndex < static_cast<std::int32_t>(steps.size()) - 1) {
        MoveBy(1);
    }
}

void TutorialController::PrevStep() {
    if (currentIndex > 0) {
        MoveBy(-1);
    }
}

// Needs currentIndex and currentIndex + delta to be valid indices, as steps is indexed with both
// unchecked.
void TutorialController::MoveBy(int delta) {
    PlayForwardClick();
    if (engine::SceneObject* page = steps[static_cast<std::size_t>(currentIndex)].get()) {
        page->setActive(false);
    }
    currentIndex += delta;
    if (engine::SceneObject* page = steps[static_cast<std::size_t>(currentIndex)].get()) {
        page->setActive(true);
    }
}

void TutorialController::ComplateTutorial() {
    Confirm();
    object().sendUpwards("ScreenDismissed", this);
}

}  // namespace torvin::ui
