/*
 * Keeps a single toast going through a chain of panel callbacks. OnToastPoped raises isToasting
 * and opens the panel, the opened callback schedules HideToast, and the closed callback lowers the
 * flag again. The flag therefore covers both animations as well as the time in between.
 */
#include "framework/ui/toast_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"

namespace torvin::ui {
namespace {

using manager::GameEvent;

// The operation name HideToast is the string OnToastPoped gives to callLater, so the two must
// change together.
const auto registered = engine::registerComponent<ToastCanvasController>("ToastCanvasController")
                            .field("tweeningCanvas", &ToastCanvasController::tweeningCanvas)
                            .field("toastText", &ToastCanvasController::toastText)
                            .operation("HideToast", &ToastCanvasController::HideToast);

}  // namespace

void ToastCanvasController::onCreated() {
    // The base step runs first, because the check below compares this object with the registered
    // instance; a duplicate is not kept across loads.
    Singleton::onCreated();
    if (instance() == this) {
        runtime().keepAcrossLoads(object());
    }
}

void ToastCanvasController::onFirstActive() {
    if (const auto* localization = localization::LocalizationManager::Find(runtime())) {
        if (engine::TextLabel* label = toastText.get()) {
            localization->ApplyFont(*label);
        }
    }
}

void ToastCanvasController::onEnabled() {
    GameEvent::ToastPoped.subscribe<&ToastCanvasController::OnToastPoped>(this);
}

void ToastCanvasController::onDisabled() {
    GameEvent::ToastPoped.unsubscribe<&ToastCanvasController::OnToastPoped>(this);
}

void ToastCanvasController::OnToastPoped(const std::string& info) {
    if (isToasting) {
        return;
    }
    isToasting = true;
    if (engine::TextLabel* label = toastText.get()) {
        label->setText(info);
    }
    if (TweeningCanvas* panel = tweeningCanvas.get()) {
        // The callbacks run after this call has returned, so they hold a handle and do nothing
        // once the controller is gone.
        engine::Handle<ToastCanvasController> self(this);
        panel->Open([self] {
            if (self) {
                self->callLater("HideToast", kShownSeconds);
            }
        });
    }
}

void ToastCanvasController::HideToast() {
    TweeningCanvas* panel = tweeningCanvas.get();
    if (!panel) {
        return;
    }
    engine::Handle<ToastCanvasController> self(this);
    // With the panel's default timings and normal game speed, a toast occupies 0.25 + 2 + 0.75 = 3
    // s before the next is accepted.
    panel->Close([self] {
        if (self) {
            self->isToasting = false;
        }
    });
}

}  // namespace torvin::ui
