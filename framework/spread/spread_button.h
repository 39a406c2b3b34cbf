// SpreadButton: makes the first button on its object (or below it) open the promotion's
// full-screen view.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Button;
}

namespace torvin::spread {

class SpreadButton : public engine::Component {
public:
    // A click; then the manager's view, when there is a cross-promotion manager.
    void View();

    void onFirstActive() override;
    void onDestroyed() override;

private:
    engine::Handle<engine::Button> button_;
};

}  // namespace torvin::spread
