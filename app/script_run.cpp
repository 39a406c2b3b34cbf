/*
 * Plays a touch script through the input system and records how the level ended. playScript loads
 * and queues the script before the frames run, and its answer tells the caller how many frames to
 * run. A ScriptOutcome must exist before those frames, since it learns the result only from events
 * raised while it is subscribed.
 */
#include "app/script_run.h"

#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "framework/manager/game_event.h"

#include <string>

using torvin::manager::GameEvent;

namespace app {

engine::Result<std::size_t> playScript(engine::Runtime& runtime, const Options& options) {
    const engine::Result<engine::TouchScript> script = engine::TouchScript::load(options.script);
    if (!script) {
        return script.failure();
    }
    engine::TouchScript delayed;
    delayed.merge(*script, 1);  // the first frame loads the scene
    engine::InputSystem& input = runtime.system<engine::InputSystem>();
    input.setLogging(true);
    input.play(delayed);
    engine::log::info("touch script \"{}\": {} events over {} frames", options.script,
                      script->eventCount(), script->frameCount());
    // Counts the added first frame, unlike the log line above, which gives the script's own
    // length.
    return delayed.frameCount();
}

ScriptOutcome::ScriptOutcome() {
    // The callbacks hold this object's address, so it cannot be copied and the destructor
    // unsubscribes both.
    GameEvent::LevelComplete.subscribe(*this, this, [this] { decide(State::Won); });
    GameEvent::LevelFail.subscribe(*this, this,
                                   [this](const std::string&) { decide(State::Lost); });
}

ScriptOutcome::~ScriptOutcome() {
    GameEvent::LevelComplete.unsubscribe(*this, this);
    GameEvent::LevelFail.unsubscribe(*this, this);
}

void ScriptOutcome::decide(State state) {
    // Only the first event counts: a fail after a win leaves the state at Won.
    if (state_ == State::Open) {
        state_ = state;
    }
}

std::string_view ScriptOutcome::name() const {
    switch (state_) {
        case State::Won:
            return "won";
        case State::Lost:
            return "lost";
        case State::Open:
            break;
    }
    return "open";
}

void ScriptOutcome::report() const {
    engine::log::info("touch script outcome: {}", name());
}

}  // namespace app
