// GameAgent: the game's own game-scene component. When first active it creates the hub's
// current level under `levelRoot` (as DummyGame does) and then starts the referee, so the
// referee counts the enemies and hostages of the level just made. Restart and forward are
// DummyGame's.
#pragma once

#include "core/glue/dummy_game.h"
#include "engine/scene/handle.h"

namespace stravo::core {
class LevelStateObserver;
}

class GameAgent : public torvin::DummyGame {
public:
    // ---- configured ----
    // The level's referee, in the game scene's rig.
    engine::Handle<stravo::core::LevelStateObserver> observer;

    void onFirstActive() override;
};
