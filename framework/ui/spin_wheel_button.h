// SpinWheelButton: the button on the main and game screens that asks for the spin wheel. Its
// action plays the click, hides the native ad (when there is an ads manager) and asks the
// hub's ShowSpinWheel with no callback; without a hub only the click plays.
#pragma once

#include "engine/scene/component.h"

namespace torvin::ui {

class SpinWheelButton : public engine::Component {
public:
    void ShowSpinWheel();
};

}  // namespace torvin::ui
