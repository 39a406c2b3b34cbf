// DummyMain: the main scene's glue. While enabled it hears GameEvent.GameStarted (raised by
// the main screen's play and level buttons) and enters the game scene, asking the hub's
// unlock question first when the current level is a closed gate; a "no" leaves everything
// as it is.
#pragma once

#include "engine/scene/component.h"

namespace torvin {

class DummyMain : public engine::Component {
public:
    virtual void OnGameStarted();

    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace torvin
