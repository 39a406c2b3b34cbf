// TutorialController: a confirmation screen with pages, stepped through by its buttons.
//
// When it first becomes active it opens its panel as every confirmation screen does, then
// shows page 0 and hides the others. NextStep and PrevStep move one page (with the click)
// and do nothing, silently, at the last and the first page. ComplateTutorial answers true as
// Confirm does (click, close, callback, destruction) and, at once, reports ScreenDismissed
// upwards with this controller, so the hub stops counting the tutorial as shown.
#pragma once

#include "engine/scene/handle.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/confirm_canvas_controller.h"

#include <cstdint>
#include <vector>

namespace torvin::ui {

class TutorialController : public ConfirmCanvasController {
public:
    // ---- configured ----
    std::vector<engine::Handle<engine::SceneObject>> steps;

    // ---- working ----
    std::int32_t currentIndex = 0;

    void PrevStep();
    void NextStep();
    void ComplateTutorial();

    void onFirstActive() override;

private:
    // Hides the current page, moves by `delta` and shows the new one.
    void MoveBy(int delta);
    void ShowOnly(std::int32_t index);
};

}  // namespace torvin::ui
