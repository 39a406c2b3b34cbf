/*
 * Asks a yes/no question and delivers the answer after the panel has closed. Both buttons lead to
 * Answer, which starts the close and leaves the callback and the destruction to its completion.
 */
#include "framework/ui/confirm_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "framework/ui/click_sound.h"

namespace torvin::ui {
namespace {

const auto registered =
    engine::registerComponent<ConfirmCanvasController>("ConfirmCanvasController")
        .operation("Confirm", &ConfirmCanvasController::Confirm)
        .operation("Cancel", &ConfirmCanvasController::Cancel)
        .operation("CloseEnd", &ConfirmCanvasController::CloseEnd);

}  // namespace

void ConfirmCanvasController::onFirstActive() {
    tweeningCanvas = object().componentInChildren<TweeningCanvas>();
    if (TweeningCanvas* panel = tweeningCanvas.get()) {
        panel->Open();
    }
}

void ConfirmCanvasController::Setup(AnswerCallback answer) {
    // Read only when the close ends, so a later Setup before then replaces the callback.
    callback = std::move(answer);
}

void ConfirmCanvasController::Confirm() {
    PlayForwardClick();
    // The click is kept apart from the answer, so a subclass can override one without the other.
    DoConfirm();
}

void ConfirmCanvasController::Cancel() {
    PlayBackwardClick();
    DoCancel();
}

void ConfirmCanvasController::DoConfirm() {
    Answer(true);
}

void ConfirmCanvasController::DoCancel() {
    Answer(false);
}

void ConfirmCanvasController::Answer(bool answer) {
    TweeningCanvas* panel = tweeningCanvas.get();
    if (!panel || answering_) {
        return;
    }
    // Never reset, since the screen is destroyed after answering.
    answering_ = true;
    engine::Handle<ConfirmCanvasController> self(this);
    panel->Close([self, answer] {
        if (!self) {
            return;
        }
        // Calling an empty std::function would throw, so a screen without a callback just closes.
        if (self->callback) {
            self->callback(answer);
        }
        // The callback may have destroyed the screen already; the handle then reads none.
        if (self) {
            self->CloseEnd();
        }
    });
}

void ConfirmCanvasController::CloseEnd() {
    object().destroy();
}

}  // namespace torvin::ui
