#include "core/glue/game_agent.h"

#include "core/level/level_state_observer.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"

namespace {

const auto registered = engine::registerComponent<GameAgent>("GameAgent")
                            .inherits<torvin::DummyGame>()
                            .field("observer", &GameAgent::observer);

}  // namespace

void GameAgent::onFirstActive() {
    CreateCurrentLevel();
    if (stravo::core::LevelStateObserver* referee = observer.get()) {
        referee->StartObservering();
    } else {
        engine::log::error("\"{}\" has no observer: the level has no referee", object().path());
    }
}
