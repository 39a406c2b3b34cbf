/*
 * Joins the referee to the level creation inherited from DummyGame and adds up kills in the save.
 * The enable and disable overrides also run the base versions, which hold the restart and forward
 * subscriptions.
 */
#include "core/glue/game_agent.h"

#include "core/level/level_state_observer.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"

#include <string>

namespace {

const auto registered = engine::registerComponent<GameAgent>("GameAgent")
                            .inherits<torvin::DummyGame>()
                            .field("observer", &GameAgent::observer);

}  // namespace

void GameAgent::onFirstActive() {
    // Stands in for the base onFirstActive; calling that as well would create the level twice.
    CreateCurrentLevel();
    if (stravo::core::LevelStateObserver* referee = observer.get()) {
        referee->StartObservering();
    } else {
        engine::log::error("\"{}\" has no observer: the level has no referee", object().path());
    }
}

void GameAgent::onEnabled() {
    DummyGame::onEnabled();
    if (stravo::core::LevelStateObserver* referee = observer.get()) {
        referee->OnEnemyDeath.subscribe<&GameAgent::OnEnemyKilled>(this);
    }
}

void GameAgent::onDisabled() {
    if (stravo::core::LevelStateObserver* referee = observer.get()) {
        referee->OnEnemyDeath.unsubscribe<&GameAgent::OnEnemyKilled>(this);
    }
    DummyGame::onDisabled();
}

void GameAgent::OnEnemyKilled(std::uint32_t /*deadEnemies*/) {
    if (torvin::save::GameSaveManager* saves = torvin::manager::TorvinManager::gameSaveManager()) {
        // Each report adds exactly one, whatever count it carries, so three reports take 5 to 8.
        // The saved entry is changed in place.
        saves->GetUserPref(std::string(KILLS_PREF), 0.0f).value += 1.0f;
    }
}
