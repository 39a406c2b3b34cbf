/*
 * Fills a title and a text label and then opens their panel, either on a direct call or when
 * MessagePoped fires. The subscription lasts from onEnabled to onDisabled, so a disabled box
 * misses events but can still be called directly. Each label and the panel is optional.
 */
#include "framework/ui/message_canvas_controller.h"

#include "engine/content/registration.h"
#include "engine/scene/runtime.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"

namespace torvin::ui {
namespace {

using manager::GameEvent;

const auto registered =
    engine::registerComponent<MessageCanvasController>("MessageCanvasController")
        .field("tweeningCanvas", &MessageCanvasController::tweeningCanvas)
        .field("titleText", &MessageCanvasController::titleText)
        .field("infoText", &MessageCanvasController::infoText);

}  // namespace

void MessageCanvasController::onCreated() {
    Singleton::onCreated();
    // The base call comes first, since this check reads the instance it settles. An object that is
    // not the instance is not kept across scene loads.
    if (instance() == this) {
        runtime().keepAcrossLoads(object());
    }
}

void MessageCanvasController::onFirstActive() {
    if (const auto* localization = localization::LocalizationManager::Find(runtime())) {
        for (engine::TextLabel* label : {titleText.get(), infoText.get()}) {
            if (label) {
                localization->ApplyFont(*label);
            }
        }
    }
}

void MessageCanvasController::onEnabled() {
    GameEvent::MessagePoped.subscribe<&MessageCanvasController::PopMessage>(this);
}

void MessageCanvasController::onDisabled() {
    GameEvent::MessagePoped.unsubscribe<&MessageCanvasController::PopMessage>(this);
}

void MessageCanvasController::PopMessage(const std::string& title, const std::string& info) {
    if (engine::TextLabel* label = titleText.get()) {
        label->setText(title);
    }
    if (engine::TextLabel* label = infoText.get()) {
        label->setText(info);
    }
    // The panel opens last, so it does not come up with the previous message's texts.
    if (TweeningCanvas* panel = tweeningCanvas.get()) {
        panel->Open();
    }
}

}  // namespace torvin::ui
