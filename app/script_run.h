// The scripted headless run: `stravo --headless --script FILE`.
#pragma once

#include "app/options.h"
#include "engine/log/result.h"
#include "engine/scene/runtime.h"

#include <cstddef>
#include <string_view>

namespace app {

// Queues the touch script of --script on the runtime's input system (routed between the
// scene's colliders and the interface's event system), its first line for the frame after
// the first one (when the starting scene has loaded), and has every pointer event and what it
// reached written to the log. Answers how many frames the run needs to play it all, or why
// the script cannot be read or parsed.
engine::Result<std::size_t> playScript(engine::Runtime& runtime, const Options& options);

// What became of the level while a script played, from the framework's game events: "won"
// (GameEvent.LevelComplete), "lost" (GameEvent.LevelFail) or "open" when neither came; the
// first of the two decides. Watches from its construction to its destruction.
class ScriptOutcome : public engine::Trackable {
public:
    ScriptOutcome();
    ~ScriptOutcome();
    ScriptOutcome(const ScriptOutcome&) = delete;
    ScriptOutcome& operator=(const ScriptOutcome&) = delete;

    std::string_view name() const;
    // Writes "touch script outcome: NAME" to the log, for the runs that check it.
    void report() const;

private:
    enum class State { Open, Won, Lost };
    void decide(State state);

    State state_ = State::Open;
};

}  // namespace app
