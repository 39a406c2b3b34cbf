/*
 * Turns the deaths of hostages and enemies into a single outcome. StartObservering subscribes to
 * the characters present at that moment and keeps handles to them in watched_, so that
 * stopWatching can unsubscribe later. The first handler to reach a decision sets
 * m_isObserveringStopped, which makes both handlers ignore later deaths, and schedules GameWin or
 * GameLose.
 */
#include "core/level/level_state_observer.h"

#include "core/characters/npc.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<LevelStateObserver>("LevelStateObserver")
        .field("m_observeWhenFirstActive", &LevelStateObserver::m_observeWhenFirstActive)
        .operation("StartObservering", &LevelStateObserver::StartObservering)
        .operation("StopObservering", &LevelStateObserver::StopObservering)
        .operation("GameWin", &LevelStateObserver::GameWin)
        .operation("GameLose", &LevelStateObserver::GameLose);

}  // namespace

void LevelStateObserver::onCreated() {
    // The referee created last becomes the current one.
    s_instance = this;
}

void LevelStateObserver::onFirstActive() {
    if (m_observeWhenFirstActive) {
        StartObservering();
    }
}

void LevelStateObserver::onDestroyed() {
    stopWatching();
}

LevelStateObserver& LevelStateObserver::GetInstance(engine::Runtime& runtime) {
    if (LevelStateObserver* existing = s_instance.get()) {
        return *existing;
    }
    // No assignment to s_instance is needed here: the new component's onCreated makes it the
    // current referee.
    return runtime.createObject("LevelStateObserver").addComponent<LevelStateObserver>();
}

void LevelStateObserver::StartObservering() {
    stopWatching();  // observing again starts over, never doubles the handlers
    for (Hostage* hostage : runtime().findAll<Hostage>()) {
        hostage->OnDeath.subscribe<&LevelStateObserver::OnHostageDeath>(this);
        watched_.emplace_back(hostage);
    }
    const auto enemies = runtime().findAll<Enemy>();
    // The total is fixed here; enemies added later are neither counted nor watched. The win is
    // tested in OnEnemyDied, so a scene without enemies is not won just by starting.
    m_countOfEnemies = static_cast<std::uint32_t>(enemies.size());
    for (Enemy* enemy : enemies) {
        enemy->OnDeath.subscribe<&LevelStateObserver::OnEnemyDied>(this);
        watched_.emplace_back(enemy);
    }
}

void LevelStateObserver::stopWatching() {
    for (const auto& handle : watched_) {
        if (NPC* npc = handle.get()) {
            // watched_ holds plain NPC handles and does not record which handler a character got,
            // so both are taken off.
            npc->OnDeath.unsubscribe<&LevelStateObserver::OnHostageDeath>(this);
            npc->OnDeath.unsubscribe<&LevelStateObserver::OnEnemyDied>(this);
        }
    }
    watched_.clear();
}

void LevelStateObserver::OnHostageDeath() {
    if (m_isObserveringStopped) {
        return;
    }
    // The string matches the operation name registered above; renaming one means renaming the
    // other.
    callLater("GameLose", 1.0);
    OnLevelLoss.raise();
    m_isObserveringStopped = true;
}

void LevelStateObserver::OnEnemyDied() {
    engine::log::info("enemy die.");
    if (m_isObserveringStopped) {
        return;
    }
    ++m_countOfDeadEnemies;
    // Raised before the win test, so with three enemies listeners get the count 3 before
    // OnLevelPass.
    OnEnemyDeath.raise(m_countOfDeadEnemies);
    if (m_countOfDeadEnemies >= m_countOfEnemies) {
        callLater("GameWin", 1.0);
        OnLevelPass.raise();
        m_isObserveringStopped = true;
    }
}

void LevelStateObserver::GameWin() {
    // The hub records the completed level (and saves) when there is one; a level played on
    // its own has none, and the win is still announced.
    engine::log::info("level complete");
    if (torvin::manager::TorvinManager* hub = torvin::manager::TorvinManager::instance()) {
        hub->CompleteLevel(1);
    }
    torvin::manager::GameEvent::LevelComplete.raise();
}

void LevelStateObserver::GameLose() {
    engine::log::info("level failed");
    torvin::manager::GameEvent::LevelFail.raise("");
}

}  // namespace stravo::core
