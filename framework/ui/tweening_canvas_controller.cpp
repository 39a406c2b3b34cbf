/*
 * Keeps a map from key to panel, filled once at creation, and sends each open or close to the
 * panel found there. A switch runs through two callbacks: the end of the current panel's close
 * leads to OpenAsCurrent, and the end of the next panel's open writes currentCanvas. Until that
 * second callback runs, currentCanvas still refers to the old panel.
 */
#include "framework/ui/tweening_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"

namespace torvin::ui {
namespace {

using Controller = TweeningCanvasController;

// PopupCanvas and CloseCanvas are overloaded, so the casts pick the one-argument forms; a bare
// member address would be ambiguous here.
const auto registered =
    engine::registerComponent<Controller>("TweeningCanvasController")
        .operation("SwitchCanvas", &Controller::SwitchCanvas)
        .operation("PopupCanvas",
                   static_cast<void (Controller::*)(const std::string&)>(&Controller::PopupCanvas))
        .operation("CloseCanvas",
                   static_cast<void (Controller::*)(const std::string&)>(&Controller::CloseCanvas));

}  // namespace

void TweeningCanvasController::onCreated() {
    for (TweeningCanvas* panel : object().componentsInChildren<TweeningCanvas>()) {
        if (const auto taken = tweeningCanvasDict.find(panel->key);
            taken != tweeningCanvasDict.end()) {
            const TweeningCanvas* first = taken->second.get();
            engine::log::error(
                "{}: the panel {} has the key \"{}\" of the panel {}; it and the panels after it "
                "are not registered",
                object().path(), panel->object().path(), panel->key,
                first ? first->object().path() : std::string("(gone)"));
            return;
        }
        if (panel->defaultCanvas) {
            currentCanvas = panel;
        }
        tweeningCanvasDict.emplace(panel->key, panel);
    }
}

// Gives null for an unknown key and also for a registered panel that has since been destroyed,
// because the map holds handles.
TweeningCanvas* TweeningCanvasController::Find(const std::string& key) const {
    const auto found = tweeningCanvasDict.find(key);
    return found != tweeningCanvasDict.end() ? found->second.get() : nullptr;
}

void TweeningCanvasController::SwitchCanvas(const std::string& key) {
    TweeningCanvas* current = currentCanvas.get();
    if (!current) {
        OpenAsCurrent(key);
        return;
    }
    // The close may outlast the controller, so the callback captures a handle and tests it before
    // use; key is copied because the caller's string may be gone by then.
    engine::Handle<Controller> self(this);
    current->Close([self, key] {
        if (self) {
            self->OpenAsCurrent(key);
        }
    });
}

void TweeningCanvasController::OpenAsCurrent(const std::string& key) {
    TweeningCanvas* next = Find(key);
    if (!next) {
        return;
    }
    engine::Handle<Controller> self(this);
    engine::Handle<TweeningCanvas> opened(next);
    next->Open([self, opened] {
        if (self) {
            self->currentCanvas = opened;
        }
    });
}

// When no panel is found the callback is dropped without being called, so a caller can't count on
// it as a signal of completion.
void TweeningCanvasController::PopupCanvas(const std::string& key, Callback callback) {
    if (TweeningCanvas* panel = Find(key)) {
        panel->Open(std::move(callback));
    }
}

void TweeningCanvasController::CloseCanvas(const std::string& key, Callback callback) {
    if (TweeningCanvas* panel = Find(key)) {
        panel->Close(std::move(callback));
    }
}

}  // namespace torvin::ui
