// GameAgent: the game's own game-scene component. When first active it creates the hub's
// current level under `levelRoot` (as DummyGame does) and then starts the referee, so the
// referee counts the enemies and hostages of the level just made. Restart and forward are
// DummyGame's.
//
// While enabled it counts every enemy the referee sees die in the save's player counter
// HERO_KILLS (KILLS_PREF; shop items can be opened by it), written with the next save.
#pragma once

#include "core/glue/dummy_game.h"
#include "engine/scene/handle.h"

#include <cstdint>
#include <string_view>

namespace stravo::core {
class LevelStateObserver;
}

class GameAgent : public torvin::DummyGame {
public:
    // ---- configured ----
    // The level's referee, in the game scene's rig.
    engine::Handle<stravo::core::LevelStateObserver> observer;

    // The save's player counter of the enemies killed.
    static constexpr std::string_view KILLS_PREF = "HERO_KILLS";

    void onFirstActive() override;
    void onEnabled() override;
    void onDisabled() override;

private:
    void OnEnemyKilled(std::uint32_t deadEnemies);
};
