// LevelStateObserver: the level's referee.
//
// It watches every enemy's and every hostage's death from StartObservering on: the level is
// won when all enemies are dead, lost at the first hostage's death; whichever comes first
// decides and later deaths change nothing ("enemy die." is still logged). One second of game
// time after the decision it reports to the framework (GameWin / GameLose, delayed calls by
// name, so the report is lost with the referee's object when the scene goes first): a win
// completes the hub's current level (CompleteLevel(1), which saves) and raises
// GameEvent.LevelComplete; a loss raises GameEvent.LevelFail(""). Without a hub (a level
// scene played on its own) only the events are raised.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/notification.h"

#include <cstdint>
#include <vector>

namespace engine {
class Runtime;
}

namespace stravo::core {

class NPC;

class LevelStateObserver : public engine::Component {
public:
    std::uint32_t m_countOfDeadEnemies = 0;
    std::uint32_t m_countOfEnemies = 0;
    bool m_isObserveringStopped = false;
    engine::Notification<> OnLevelPass{"LevelStateObserver.OnLevelPass"};
    engine::Notification<> OnLevelLoss{"LevelStateObserver.OnLevelLoss"};
    engine::Notification<std::uint32_t> OnEnemyDeath{"LevelStateObserver.OnEnemyDeath"};
    // A level scene played on its own, without the game's level loader, starts observing as
    // soon as its characters are up (when the referee is first active).
    bool m_observeWhenFirstActive = false;

    void StartObservering();
    void StopObservering() { m_isObserveringStopped = true; }
    std::uint32_t CountOfEnemies() const { return m_countOfEnemies; }
    void GameWin();
    void GameLose();

    // The current referee; when there is none, a new object carrying one is made.
    static LevelStateObserver& GetInstance(engine::Runtime& runtime);
    static LevelStateObserver* current() { return s_instance.get(); }

    void onCreated() override;
    void onFirstActive() override;
    void onDestroyed() override;

private:
    void OnHostageDeath();
    void OnEnemyDied();
    void stopWatching();

    static inline engine::Handle<LevelStateObserver> s_instance;
    std::vector<engine::Handle<NPC>> watched_;
};

}  // namespace stravo::core
