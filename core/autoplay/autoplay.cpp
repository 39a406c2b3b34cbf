/*
 * Plays the game without a player: before each frame it looks at what the screen shows, turns that
 * into a named step with an optional action, and acts once the same step has stood for a number of
 * frames. Taps and whole level paths go out as touch scripts through the input system, and no step
 * is chosen while a script still runs. The paths come from proofs keyed by level template, which
 * have to be made before the levels are played. A level is open from its first screen until it is
 * won, skipped or left, and stopping records the status the run ended with.
 */
#include "core/autoplay/autoplay.h"

#include "core/solver/level_source.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/confirm_canvas_controller.h"
#include "framework/ui/game_canvas_controller.h"
#include "framework/ui/main_canvas_controller.h"
#include "framework/ui/tweening_canvas_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace stravo::core {
namespace {

using torvin::manager::TorvinManager;
using torvin::ui::GameCanvasController;

// The hub's questions a player answers yes to: opening a gate, skipping a level.
constexpr std::string_view kYesQuestions[] = {"UnlockLevel", "SkipLevel"};
// Words of the operations of the buttons that leave a screen without taking what it offers
// ("Cancel", "CloseDailyReward", a tutorial's "ComplateTutorial" and "NextStep").
// Frames to wait on the win panel after tapping Next before tapping it again.
constexpr std::size_t kNextRetryFrames = 300;

// Matched anywhere within an operation's name, so "Close" also finds "CloseDailyReward". A short
// word added here can turn unrelated buttons into declining ones.
constexpr std::string_view kDeclining[] = {"Cancel", "Close", "Complate", "Complete", "Next"};

using OperationTest = std::function<bool(std::string_view operation)>;

// Whether every group control from `object` up lets a finger through to it.
bool groupsTakeInput(const engine::SceneObject& object) {
    // The walk starts at the object itself and goes to the root; a single group that is not
    // interactable, or has an alpha of 0 or less, is enough to refuse.
    for (const engine::SceneObject* at = &object; at; at = at->parent()) {
        for (const engine::GroupControl* group : at->components<engine::GroupControl>()) {
            if (!group->interactable() || group->alpha() <= 0.0f) {
                return false;
            }
        }
    }
    return true;
}

// One matching call is enough; a button with no calls bound matches nothing.
bool boundTo(const engine::Button& button, const OperationTest& operations) {
    return std::any_of(button.m_onClick.begin(), button.m_onClick.end(),
                       [&](const auto& call) { return operations(call.operation); });
}

// Searches depth first, an object before its children and children in their order, and returns the
// first match, or null when there is none.
const engine::SceneObject* findTappable(const engine::SceneObject& object,
                                        const OperationTest& operations) {
    // Cuts off the whole branch: nothing below an inactive or dying object is worth a tap.
    if (!object.isActiveInTree() || object.destroyAsked()) {
        return nullptr;
    }
    for (const engine::Button* button : object.components<engine::Button>()) {
        if (button->isRunning() && button->interactable() && boundTo(*button, operations) &&
            groupsTakeInput(object)) {
            return &object;
        }
    }
    for (const auto& child : object.children()) {
        if (const engine::SceneObject* found = findTappable(*child, operations)) {
            return found;
        }
    }
    return nullptr;
}

// The question or offer the hub shows on top, if any.
engine::SceneObject* hubScreen() {
    TorvinManager* hub = TorvinManager::instance();
    engine::SceneObject* root = hub ? hub->UICanvas.get() : nullptr;
    if (!root) {
        return nullptr;
    }
    const auto& screens = root->children();
    // Walked from the last child back, as later siblings lie on top. A screen already asked to go
    // is passed over, or a question just answered would be answered again.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if ((*it)->isActiveInTree() && !(*it)->destroyAsked()) {
            return it->get();
        }
    }
    return nullptr;
}

// A missing controller, an unknown key, an empty entry and an entry without a content group all
// count as not shown.
bool panelShown(const GameCanvasController& screen, const std::string& key) {
    const torvin::ui::TweeningCanvasController* panels = screen.tweeningCanvasController.get();
    if (!panels) {
        return false;
    }
    const auto found = panels->tweeningCanvasDict.find(key);
    if (found == panels->tweeningCanvasDict.end() || !found->second ||
        !found->second->contentGroup) {
        return false;
    }
    return found->second->contentGroup->object().isActiveInTree();
}

// Used when the options give no answer function. The kind may stand anywhere in the screen's name;
// a name holding neither kind gets a no.
bool yesByDefault(std::string_view screen) {
    return std::any_of(std::begin(kYesQuestions), std::end(kYesQuestions),
                       [&](std::string_view kind) { return screen.find(kind) != screen.npos; });
}

}  // namespace

// Proves the templates in order and gives up at the first failure, so the caller gets either a
// full set or the reason. A template listed twice is solved twice, but `emplace` keeps the first
// proof.
engine::Result<LevelProofs> proveLevelTemplates(const RuntimeFactory& makeRuntime,
                                                const std::vector<std::string>& templates,
                                                const SolverOptions& options,
                                                const ProofListener& proved) {
    // Which level the solver plays for each template, found on a runtime that is gone again
    // before the first trial's is made.
    std::vector<std::pair<std::string, std::string>> levels;
    {
        const std::unique_ptr<engine::Runtime> runtime = makeRuntime();
        for (const std::string& path : templates) {
            const engine::Result<std::string> level = levelOfTemplate(*runtime, path);
            if (!level) {
                return level.failure();
            }
            levels.emplace_back(path, *level);
        }
    }
    LevelProofs proofs;
    for (const auto& [path, level] : levels) {
        engine::Result<LevelProof> proof = proveLevel(makeRuntime, level, options);
        if (!proof) {
            return engine::fail(fmt::format("{}: {}", path, proof.reason()));
        }
        // The listener has to run before the proof is moved into the map below.
        if (proved) {
            proved(path, *proof);
        }
        proofs.emplace(path, std::move(*proof));
    }
    return proofs;
}

// Operations are compared as whole names here, unlike in `decliningButton`. With several matches
// the order in the tree decides, not the order of `operations`.
std::optional<std::string> tappableButton(const engine::SceneObject& root,
                                          const std::vector<std::string_view>& operations) {
    const engine::SceneObject* found = findTappable(root, [&](std::string_view operation) {
        return std::find(operations.begin(), operations.end(), operation) != operations.end();
    });
    return found ? std::optional<std::string>(found->path()) : std::nullopt;
}

std::optional<std::string> acceptingButton(const engine::SceneObject& screen) {
    return tappableButton(screen, {"Confirm", "ButtonClicked"});
}

std::optional<std::string> decliningButton(const engine::SceneObject& screen) {
    const engine::SceneObject* found = findTappable(screen, [](std::string_view operation) {
        return std::any_of(
            std::begin(kDeclining), std::end(kDeclining),
            [&](std::string_view word) { return operation.find(word) != operation.npos; });
    });
    return found ? std::optional<std::string>(found->path()) : std::nullopt;
}

std::string_view AutoplayLevel::outcomeName() const {
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Skipped:
            return "skipped";
        case Outcome::Left:
            break;
    }
    return "left";
}

Autoplay::Autoplay(engine::Runtime& runtime, const LevelProofs& proofs, AutoplayOptions options)
    : runtime_(runtime), proofs_(proofs), options_(std::move(options)) {}

// Levels that were left do not count, so a run with a target number goes on until that many are
// won or skipped.
int Autoplay::levelsFinished() const {
    return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const auto& level) {
        return level.outcome != AutoplayLevel::Outcome::Left;
    }));
}

// Called once a frame, it does at most one thing: stop, wait for a script, note a new state, or
// act.
void Autoplay::beforeFrame() {
    if (done_) {
        return;
    }
    // The count goes back to 0 only when a level begins or ends, not on a tap or a change of
    // screen. Frames spent playing a script count too, so `stuckFrames` has to exceed the longest
    // level path.
    if (++framesWithoutProgress_ > options_.stuckFrames) {
        stop(engine::fail(fmt::format("the autoplay made no progress in {} frames; the screen: {}",
                                      options_.stuckFrames, state_)));
        return;
    }
    const engine::InputSystem& input = runtime_.system<engine::InputSystem>();
    if (const engine::Status& script = input.scriptStatus(); !script) {
        stop(script);
        return;
    }
    if (input.scriptFramesLeft() > 0) {
        stillFrames_ = 0;
        return;
    }
    // Asked anew on each frame that gets here, even if its action is then dropped. What must
    // happen only with the tap therefore belongs in `act`, not in the choosing of the step.
    Step step = nextStep();
    if (step.state != state_) {
        state_ = std::move(step.state);
        stillFrames_ = 0;
        return;
    }
    // With `settleFrames` 3, a state first seen in frame 1 is acted on in frame 4. A step without
    // an action keeps counting, so a button that turns tappable later under the same state is
    // tapped at once.
    if (++stillFrames_ < options_.settleFrames || !step.act) {
        return;
    }
    // Back to 0 before acting, so that a tap that changed nothing is repeated only after the
    // screen has settled again.
    stillFrames_ = 0;
    step.act();
}

Autoplay::Step Autoplay::nextStep() {
    // Questions come first because they lie over the game and main screens, whose buttons would
    // otherwise be tapped beneath them.
    if (engine::SceneObject* screen = hubScreen()) {
        return onQuestion(*screen);
    }
    if (GameCanvasController* game = runtime_.findFirst<GameCanvasController>()) {
        return onGameScreen(*game);
    }
    if (runtime_.findFirst<torvin::ui::MainCanvasController>()) {
        return onMainScreen();
    }
    return {"loading", {}};
}

Autoplay::Step Autoplay::onQuestion(engine::SceneObject& screen) {
    const std::string name = screen.name();
    if (!screen.component<torvin::ui::ConfirmCanvasController>()) {
        // An offer of its own kind (a reward, the wheel): left by its closing button; a screen
        // without one (a toast, the mask over an ad) goes by itself.
        const std::optional<std::string> path = decliningButton(screen);
        if (!path) {
            return {"screen " + name, {}};
        }
        return {"screen " + name, [this, path = *path] { tap(path); }};
    }
    const std::optional<bool> answer =
        options_.answer ? options_.answer(name) : std::optional<bool>(yesByDefault(name));
    // An answer function may return nothing: the run then ends at this question with an empty
    // status, as a planned stop and not a failure.
    if (!answer) {
        return {"question " + name, [this] { stop({}); }};
    }
    if (!*answer) {
        nextTapped_ = nullptr;  // a declined gate leaves the win panel's Next to tap again
    }
    // The answer is part of the state, so a change of mind on the same question starts the
    // settling afresh.
    const std::string state = fmt::format("question {}: {}", name, *answer ? "yes" : "no");
    const std::optional<std::string> path =
        *answer ? acceptingButton(screen) : tappableButton(screen, {"Cancel"});
    if (!path) {
        return {state, {}};
    }
    return {state, [this, path = *path] { tap(path); }};
}

Autoplay::Step Autoplay::onMainScreen() {
    // Without a target number of levels, coming back to the main screen after play ends the run;
    // with one, the game is started again.
    if (playedAny_ && options_.levels == 0) {
        return {"main screen", [this] { stop({}); }};
    }
    // Not checked for null: `nextStep` comes here only after finding such a controller in the same
    // frame.
    const auto* main = runtime_.findFirst<torvin::ui::MainCanvasController>();
    return tapStep("main screen", main->object(), {"StartGame"});
}

Autoplay::Step Autoplay::onGameScreen(GameCanvasController& screen) {
    // A level counts as begun when the controller is another object than the one last played.
    // Retries are noticed the same way, through a new screen.
    if (playedScreen_.get() != &screen) {
        return {"a level begins", [this, &screen] { playLevel(screen); }};
    }
    if (panelShown(screen, screen.winCanvas)) {
        // `endLevel` empties `current_`, so the win is recorded once however long the panel stays.
        // It may also reach the target and stop the run, in which case Next is left alone.
        if (current_) {
            endLevel(AutoplayLevel::Outcome::Won);
            if (done_) {
                return {"win panel", {}};
            }
        }
        if (nextTapped_ == &screen) {
            if (++framesSinceNext_ < kNextRetryFrames) {
                return {"win panel, going on", {}};
            }
            // Nothing followed the tap: it came while the panel did not take touches yet (its
            // opening runs on real time, which a headless run can outpace). Tapping again is
            // safe: the screen takes one Next at a time.
            nextTapped_ = nullptr;
        }
        Step next = tapStep("win panel", screen.object(), {"ForwardLevel", "ClaimAwardNormal"});
        if (next.act) {
            // Noted when the tap is made, not when the step is chosen, since a chosen step may
            // still be dropped while the screen settles.
            next.act = [this, &screen, tap = std::move(next.act)] {
                nextTapped_ = &screen;
                framesSinceNext_ = 0;
                tap();
            };
        }
        return next;
    }
    const engine::SceneObject* offer = screen.outOfBulletsOffer.get();
    const bool outOfBullets = offer && offer->isActiveInTree();
    if (!outOfBullets && !panelShown(screen, screen.loseCanvas)) {
        return {"playing", {}};
    }
    const char* state = outOfBullets ? "out of bullets" : "lose panel";
    const engine::SceneObject& root = outOfBullets ? *offer : screen.object();
    // `tries` starts at 1, so with `retries` 2 the first and second losses restart the level and
    // the third asks to skip it.
    if (current_ && current_->tries <= options_.retries) {
        return tapStep(state, root, {"RestartLevel"});
    }
    Step skip = tapStep(state, root, {"SkipLevelInGame"});
    if (skip.act) {
        // `levelBegan` reads this mark when the next level opens, to record the old one as skipped
        // and not as left.
        skip.act = [this, tap = std::move(skip.act)] {
            skipAsked_ = true;
            tap();
        };
    }
    return skip;
}

void Autoplay::playLevel(GameCanvasController& screen) {
    // Set before anything can fail, so the same screen does not begin its level twice.
    // `levelBegan` then fills `current_`, which the lookup below relies on.
    playedScreen_ = engine::Handle<GameCanvasController>(&screen);
    levelBegan();
    const LevelProofs::const_iterator proof = proofs_.find(current_->levelTemplate);
    if (proof == proofs_.end()) {
        stop(engine::fail(
            fmt::format("no solver proof for the level template \"{}\"", current_->levelTemplate)));
        return;
    }
    const glm::ivec2 size = runtime_.system<engine::Screen>().size();
    // A different size is only logged and the path is played all the same, so a miss after this
    // message may come from the screen and not from the solver.
    if (proof->second.screen != size) {
        engine::log::error("the path of {} was found on a {}x{} screen; the game shows {}x{}",
                           proof->second.level, proof->second.screen.x, proof->second.screen.y,
                           size.x, size.y);
    }
    play(proof->second.script(), "the solver's path of " + proof->second.level);
}

Autoplay::Step Autoplay::tapStep(std::string state, const engine::SceneObject& root,
                                 const std::vector<std::string_view>& operations) {
    const std::optional<std::string> path = tappableButton(root, operations);
    if (!path) {
        return {std::move(state), {}};
    }
    return {std::move(state), [this, path = *path] { tap(path); }};
}

void Autoplay::tap(const std::string& path) {
    play("tap " + path, "the autoplay");
}

// A script that does not parse ends the run. One that does is handed to the input system, and
// `beforeFrame` then waits until no frames of it are left.
void Autoplay::play(const std::string& script, std::string_view source) {
    const engine::Result<engine::TouchScript> parsed = engine::TouchScript::parse(script, source);
    if (!parsed) {
        stop(parsed.failure());
        return;
    }
    runtime_.system<engine::InputSystem>().play(*parsed);
}

void Autoplay::levelBegan() {
    TorvinManager* hub = TorvinManager::instance();
    const int category = hub ? hub->category : 0;
    const int level = hub ? hub->level : 0;
    framesWithoutProgress_ = 0;
    playedAny_ = true;
    // The same level again is a retry: the open record and its starting coins are kept, so the
    // coins reported at the end cover all the tries.
    if (current_ && current_->category == category && current_->level == level) {
        ++current_->tries;
        return;
    }
    // A win closes its record on the win panel, so a record still open here was skipped or left.
    // It must be closed before `skipAsked_` and `coinsAtStart_` are set for the new level.
    if (current_) {
        endLevel(skipAsked_ ? AutoplayLevel::Outcome::Skipped : AutoplayLevel::Outcome::Left);
    }
    skipAsked_ = false;
    AutoplayLevel began;
    began.category = category;
    began.level = level;
    began.tries = 1;
    const auto* categories = hub ? hub->gameCategory() : nullptr;
    // The sign is checked before the cast, as a negative category would become a huge index. If no
    // template is found the name stays empty, and `playLevel` looks for a proof under that empty
    // name.
    if (categories && category >= 0 && static_cast<std::size_t>(category) < categories->size()) {
        if (const auto made =
                (*categories)[static_cast<std::size_t>(category)].LevelTemplate(level)) {
            began.levelTemplate = made->path();
        }
    }
    coinsAtStart_ = hub ? hub->GetCurrency(0) : 0;
    current_ = std::move(began);
}

// Needs an open level, as `current_` is dereferenced unchecked. It is emptied before the listener
// is called, which thus sees the level only in its finished form.
void Autoplay::endLevel(AutoplayLevel::Outcome outcome) {
    TorvinManager* hub = TorvinManager::instance();
    AutoplayLevel ended = std::move(*current_);
    current_.reset();
    ended.outcome = outcome;
    // The difference over the level: from 100 to 130 gives 30, and spending more than was earned
    // gives a negative number.
    ended.coins = (hub ? hub->GetCurrency(0) : 0) - coinsAtStart_;
    framesWithoutProgress_ = 0;
    levels_.push_back(std::move(ended));
    if (options_.levelEnded) {
        options_.levelEnded(levels_.back());
    }
    if (options_.levels > 0 && levelsFinished() >= options_.levels) {
        stop({});
    }
}

// An empty status stands for a planned end. The caller's own code runs on after this, so callers
// that must do nothing more have to return themselves.
void Autoplay::stop(engine::Status why) {
    done_ = true;
    status_ = std::move(why);
}

}  // namespace stravo::core
