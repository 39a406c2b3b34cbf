// The click listener that the list buttons of the main screen add to the button on their own
// object: added when the button component first becomes active, removed when it goes.
#pragma once

#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"

namespace torvin::ui {

template <auto Method, class C>
void listenToClicks(C& component) {
    if (engine::Button* button = component.object().template component<engine::Button>()) {
        button->clicked().template subscribe<Method>(&component);
    }
}

template <auto Method, class C>
void stopListeningToClicks(C& component) {
    if (engine::Button* button = component.object().template component<engine::Button>()) {
        button->clicked().template unsubscribe<Method>(&component);
    }
}

}  // namespace torvin::ui
