// The autoplay: plays the game from the loading screen on, through its real screens, the way
// a player does: play on the main screen, the solver's winning path in each level, Next on the
// win panel, the offers of the after-level sequence declined, the unlock of a gate accepted.
//
// What it guarantees:
// - It only queues what a finger does: control taps on visible, interactable buttons (found
//   by the operation they are bound to, so no layout or language is assumed) and the touch
//   scripts of the solver's proofs. Nothing is called on a screen directly, so whatever the
//   autoplay does, a player could have done.
// - It acts only on a screen that has stood still (the same state, no script playing) for
//   `settleFrames`: panels have finished opening, and a watcher can follow it.
// - Each level played is reported once, when it ends for the autoplay: won (its win panel
//   opened), skipped (left through the skip confirmation), or left otherwise; with the
//   coins (currency 0) it earned and the times it was played.
// - It never hangs: a state that stays the same for `stuckFrames` ends it with the reason.
//
// The solver's trials run on runtimes of their own, and the game's notifications and
// singletons are shared by every runtime of the process: the proofs are found before the
// game's runtime is made (proveLevelTemplates), never while it runs.
#pragma once

#include "core/solver/level_solver.h"
#include "engine/log/result.h"
#include "engine/scene/handle.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

namespace torvin::ui {
class GameCanvasController;
}

namespace stravo::core {

// The solver's proofs of the game's levels, by the path of their level template.
using LevelProofs = std::map<std::string, LevelProof, std::less<>>;

// Hears each proof as it is found, with the level template it is for.
using ProofListener = std::function<void(const std::string& levelTemplate, const LevelProof&)>;

// Proves the level templates `templates` (each on the level levelOfTemplate names for it).
// The reason when a template has no level the solver can play; a level that cannot be won is
// a proof whose `won` is false.
engine::Result<LevelProofs> proveLevelTemplates(const RuntimeFactory& makeRuntime,
                                                const std::vector<std::string>& templates,
                                                const SolverOptions& options,
                                                const ProofListener& proved = {});

// The path (from a root object) of the first button under `root` that a finger can tap now
// (active in the tree, interactable, under groups that take input) and that is bound to one of
// `operations`; none when there is no such button.
std::optional<std::string> tappableButton(const engine::SceneObject& root,
                                          const std::vector<std::string_view>& operations);

// The button under `screen` that leaves it without taking what it offers (bound to an
// operation that closes, cancels or completes it, or steps on), as the autoplay leaves it; none
// when there is no such button that can be tapped now.
std::optional<std::string> decliningButton(const engine::SceneObject& screen);

// The button under a question's screen that answers yes: bound to "Confirm", or, on a
// question that is paid, the payment button on show ("ButtonClicked": a rewarded video or a
// price in coins, whose reward or payment confirms); none when none can be tapped now.
std::optional<std::string> acceptingButton(const engine::SceneObject& screen);

struct AutoplayLevel {
    enum class Outcome { Won, Skipped, Left };

    int category = 0;  // from 0, as the hub counts
    int level = 0;
    std::string levelTemplate;
    Outcome outcome = Outcome::Left;
    int tries = 0;  // the times the level was loaded
    int coins = 0;  // currency 0 earned while it was played

    std::string_view outcomeName() const;
};

struct AutoplayOptions {
    // Levels to finish (won or skipped) before the autoplay ends; 0: until the game's way on
    // ends at the main screen after a category's last level.
    int levels = 0;
    // Frames a state must stand still before the autoplay acts on it.
    std::size_t settleFrames = 12;
    // A level lost (or out of bullets) is played again this many times, then skipped.
    int retries = 1;
    // Frames without a change after which the autoplay gives up.
    std::size_t stuckFrames = 3600;
    // The answer to a question of the hub (its screen's object name): yes, no, or none to end
    // the autoplay there with the question open (a test takes over). Unset: yes to unlocking
    // and skipping a level, no to every other question and offer.
    std::function<std::optional<bool>(std::string_view screen)> answer;
    // Hears each level as it ends for the autoplay.
    std::function<void(const AutoplayLevel&)> levelEnded;
};

class Autoplay {
public:
    Autoplay(engine::Runtime& runtime, const LevelProofs& proofs, AutoplayOptions options);

    // Looks at the screens before a frame runs and queues what a player would do next.
    void beforeFrame();

    bool done() const { return done_; }
    // Why the autoplay ended early (no proof, a tap refused, stuck); ok otherwise.
    const engine::Status& status() const { return status_; }
    const std::vector<AutoplayLevel>& levels() const { return levels_; }
    // Levels won or skipped.
    int levelsFinished() const;

private:
    // One step a player takes, or none when there is nothing to do yet; `state` names what
    // is on the screen.
    struct Step {
        std::string state;
        std::function<void()> act;
    };
    Step nextStep();
    Step onQuestion(engine::SceneObject& screen);
    Step onMainScreen();
    Step onGameScreen(torvin::ui::GameCanvasController& screen);
    // Plays the solver's path of the level the hub is on, in a game scene just loaded.
    void playLevel(torvin::ui::GameCanvasController& screen);
    Step tapStep(std::string state, const engine::SceneObject& root,
                 const std::vector<std::string_view>& operations);
    void tap(const std::string& path);
    void play(const std::string& script, std::string_view source);
    // The level the hub is on began (again) in a fresh game scene; a level left before it
    // ends.
    void levelBegan();
    void endLevel(AutoplayLevel::Outcome outcome);
    void stop(engine::Status why);

    engine::Runtime& runtime_;
    const LevelProofs& proofs_;
    AutoplayOptions options_;
    std::vector<AutoplayLevel> levels_;
    std::optional<AutoplayLevel> current_;
    int coinsAtStart_ = 0;
    engine::Handle<torvin::ui::GameCanvasController> playedScreen_;
    std::string state_;
    std::size_t stillFrames_ = 0;
    std::size_t framesWithoutProgress_ = 0;
    // The game screen whose Next was tapped: tapped once, unless a question declined since.
    const void* nextTapped_ = nullptr;
    // Frames on the win panel since its Next was tapped, to tap again when nothing followed.
    std::size_t framesSinceNext_ = 0;
    bool skipAsked_ = false;
    bool playedAny_ = false;
    bool done_ = false;
    engine::Status status_;
};

}  // namespace stravo::core
