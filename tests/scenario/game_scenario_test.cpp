// The game played through its real screens, the way a player plays it: the loading screen,
// the main screen's play button, each level won with the path the level solver finds for it
// now (never a path written down: the levels may change), Next on the win panel, the gate's
// unlock question declined and accepted, a level lost, retried and skipped through the
// confirmation, the level list after quitting, and a new run on the same data folder.
//
// Everything goes through touch scripts: control taps on the screens' buttons (found by the
// operation they are bound to) and drags from the hero. The checks are on outcomes (level
// numbers, saved results, the list's states), never on where something is drawn.
#include "core/autoplay/autoplay.h"
#include "core/characters/npc.h"
#include "core/solver/level_trial.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/system_language.h"
#include "engine/render/screen.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "engine/ui/text_label.h"
#include "framework/manager/game_settings.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/category_button_controller.h"
#include "framework/ui/game_canvas_controller.h"
#include "framework/ui/level_button_controller.h"
#include "framework/ui/list_controller.h"
#include "framework/ui/main_canvas_controller.h"
#include "framework/ui/tweening_canvas_controller.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using stravo::core::Autoplay;
using stravo::core::AutoplayLevel;
using stravo::core::AutoplayOptions;
using stravo::core::LevelProofs;
using stravo::core::LevelTrial;
using torvin::manager::TorvinManager;
using torvin::ui::GameCanvasController;
using torvin::ui::MainCanvasController;

constexpr glm::ivec2 kScreen{540, 960};
// Frames a step may take before the test gives up on it (a minute of play).
constexpr std::size_t kPatience = 3600;

// A runtime as `stravo --headless` makes it: fixed 1/60 s frames, the desktop host (whose
// rewarded videos are watched to the end), a phone's screen; `data` "" keeps nothing.
std::unique_ptr<engine::Runtime> gameRuntime(const std::filesystem::path& data) {
    engine::RuntimeOptions options = testing_support::testOptions();
    options.dataDirectory = data;
    options.systemLanguage = engine::SystemLanguage::English;
    options.nativeActivity = [](engine::NativeBridge& bridge) {
        return std::make_unique<engine::DesktopActivity>(bridge);
    };
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    runtime->system<engine::Screen>().setSize(kScreen);
    return runtime;
}

// What the first category of the settings is: its gate step, its size, its templates.
struct Catalogue {
    int unlockStep = 0;
    int levels = 0;
    bool unlimited = false;
    std::vector<std::string> templates;  // of the levels the scenario may reach, in order
};

class GameScenario : public ::testing::Test {
protected:
    // The first category, and the solver's proofs of its first levels, found once for the
    // suite (before any game runtime exists: no two runtimes live at once).
    static void SetUpTestSuite() {
        std::unique_ptr<engine::Runtime> runtime = gameRuntime({});
        const auto settings =
            runtime->system<engine::AssetCache>().load<torvin::manager::GameSettings>(
                "records/game_settings.json");
        ASSERT_TRUE(settings && !settings->gameCategory.empty());
        const torvin::manager::CategoryInfo& first = settings->gameCategory.front();
        catalogue_.unlockStep = first.levelUnlockStep;
        catalogue_.levels = static_cast<int>(first.levelObjects.size());
        catalogue_.unlimited = first.unlimitLevel;
        // Up to the second gate: far enough for every step of the scenario.
        const int reach = std::max(catalogue_.unlockStep, 1) * 2 + 1;
        for (int level = 0; level < reach; ++level) {
            if (const auto made = first.LevelTemplate(level)) {
                catalogue_.templates.push_back(made->path());
            }
        }
        runtime.reset();
        std::vector<std::string> distinct;
        for (const std::string& path : catalogue_.templates) {
            if (std::find(distinct.begin(), distinct.end(), path) == distinct.end()) {
                distinct.push_back(path);
            }
        }
        auto proved = stravo::core::proveLevelTemplates([] { return gameRuntime({}); }, distinct,
                                                        stravo::core::SolverOptions{});
        ASSERT_TRUE(proved) << proved.reason();
        proofs_ = std::make_unique<LevelProofs>(std::move(*proved));
    }
    static void TearDownTestSuite() { proofs_.reset(); }

    void SetUp() override {
        ASSERT_NE(proofs_, nullptr);
        for (const auto& [path, proof] : *proofs_) {
            ASSERT_TRUE(proof.won) << path << " (" << proof.level << "): " << proof.reason;
        }
    }
    void TearDown() override {
        if (runtime) {
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    // A run of the game on the test's data folder, from the loading screen to the main
    // screen's play button.
    void startRun() {
        runtime = gameRuntime(data.path());
        const auto manifest = engine::loadManifestScenes(*runtime);
        ASSERT_TRUE(manifest);
        ASSERT_TRUE(runtime->loadScene(manifest->firstScene));
        ASSERT_TRUE(runUntil([this] { return tappable(mainScreen(), {"StartGame"}); }))
            << "the main screen's play button never came up";
        runFrames(10);  // its first frames: the label written, the panel standing still
    }

    // Runs frames until `done` holds (checked before each frame); false after kPatience.
    bool runUntil(const std::function<bool()>& done) {
        for (std::size_t frame = 0; frame < kPatience; ++frame) {
            if (done()) {
                return true;
            }
            runtime->runFrame();
        }
        return done();
    }
    void runFrames(int frames) { runtime->runFrames(frames); }

    TorvinManager& hub() { return *TorvinManager::instance(); }
    engine::InputSystem& input() { return runtime->system<engine::InputSystem>(); }
    engine::SceneObject* mainScreen() {
        auto* screen = runtime->findFirst<MainCanvasController>();
        return screen ? &screen->object() : nullptr;
    }
    GameCanvasController* gameScreen() { return runtime->findFirst<GameCanvasController>(); }
    // The hub's question on show, by its screen's name ("" for none).
    std::string question() {
        engine::SceneObject* root = hub().UICanvas.get();
        for (const auto& screen : root->children()) {
            if (screen->isActiveInTree() && !screen->destroyAsked()) {
                return screen->name();
            }
        }
        return "";
    }
    engine::SceneObject* questionScreen() {
        const std::string name = question();
        return name.empty() ? nullptr : hub().UICanvas->find(name);
    }
    bool tappable(engine::SceneObject* root, const std::vector<std::string_view>& operations) {
        return root && stravo::core::tappableButton(*root, operations).has_value();
    }
    // Plays a touch script from the next frame on; `source` names it in its errors.
    void play(const std::string& script, const std::string& source) {
        const auto parsed = engine::TouchScript::parse(script, source);
        ASSERT_TRUE(parsed) << parsed.reason();
        input().play(*parsed);
    }
    // Taps the button under `root` bound to one of `operations`, once it can be tapped, and
    // runs the frames of the tap.
    void tap(const std::function<engine::SceneObject*()>& root,
             const std::vector<std::string_view>& operations) {
        ASSERT_TRUE(runUntil([&] { return tappable(root(), operations); }))
            << "no button for " << operations.front() << " came up";
        runFrames(10);  // the panel has stood still a moment, as a finger would wait
        const auto path = stravo::core::tappableButton(*root(), operations);
        ASSERT_TRUE(path) << "the button for " << operations.front() << " went away";
        play("tap " + *path, "the scenario");
        runFrames(2);
        ASSERT_TRUE(input().scriptStatus()) << input().scriptStatus().reason();
    }
    // Leaves the offer on show without taking it, by its declining button.
    void declineOffer() {
        ASSERT_TRUE(runUntil([this] {
            engine::SceneObject* screen = questionScreen();
            return screen && stravo::core::decliningButton(*screen);
        })) << "no way past the offer "
            << question();
        runFrames(10);
        play("tap " + *stravo::core::decliningButton(*questionScreen()), "the scenario");
        runFrames(2);
        ASSERT_TRUE(input().scriptStatus()) << input().scriptStatus().reason();
    }
    // Answers the question `screen` once it comes, declining the offers that come before it.
    void answerQuestion(const std::string& screen, bool yes) {
        for (int offers = 0; offers < 8; ++offers) {
            ASSERT_TRUE(runUntil([&] { return !question().empty(); })) << screen << " never came";
            const bool asked = question() == screen;
            if (asked) {
                tap([this] { return questionScreen(); },
                    yes ? std::vector<std::string_view>{"Confirm", "ButtonClicked"}
                        : std::vector<std::string_view>{"Cancel"});
            } else {
                declineOffer();
            }
            runFrames(60);  // the screen closes, and the answer arrives
            if (asked) {
                return;
            }
        }
        FAIL() << screen << " never came among the offers";
    }
    bool panelShown(const std::string& key) {
        GameCanvasController* screen = gameScreen();
        if (!screen || !screen->tweeningCanvasController) {
            return false;
        }
        const auto& panels = screen->tweeningCanvasController->tweeningCanvasDict;
        const auto found = panels.find(key);
        return found != panels.end() && found->second && found->second->contentGroup &&
               found->second->contentGroup->object().isActiveInTree();
    }
    // Waits for the game scene of the level after the one whose screen was `before`,
    // declining the after-level offers and accepting an unlock on the way.
    bool levelLoaded(const engine::Handle<GameCanvasController>& before) {
        for (int screens = 0; screens < 8; ++screens) {
            const bool moved = runUntil([&] {
                GameCanvasController* now = gameScreen();
                return !question().empty() || (now && now != before.get());
            });
            if (!moved) {
                return false;
            }
            const std::string name = question();
            if (name.empty()) {
                runFrames(3);  // the level's first frames: its template made, the referee on
                return true;
            }
            answerQuestion(name, name == "ConfirmUnlockLevelScreen");
        }
        return false;
    }
    engine::Handle<GameCanvasController> thisLevel() {
        return engine::Handle<GameCanvasController>(gameScreen());
    }
    // Plays levels through the screens with the solver's paths until `levels` are finished
    // or a question the answer hook hands back comes; answers the levels played.
    std::vector<AutoplayLevel> autoplay(AutoplayOptions options) {
        Autoplay player(*runtime, *proofs_, std::move(options));
        for (std::size_t frame = 0; frame < 40 * kPatience && !player.done(); ++frame) {
            player.beforeFrame();
            runtime->runFrame();
        }
        EXPECT_TRUE(player.done()) << "the autoplay never ended";
        EXPECT_TRUE(player.status()) << player.status().reason();
        return player.levels();
    }
    float levelResult(int level) { return hub().GetLevelSave(level)->value; }
    float unlockCount() {
        return TorvinManager::gameSaveManager()->GetUserPref("category-0", 0.0f).value;
    }
    std::vector<stravo::core::Hostage*> standingHostages() {
        std::vector<stravo::core::Hostage*> standing;
        for (stravo::core::Hostage* hostage : runtime->findAll<stravo::core::Hostage>()) {
            if (!hostage->IsDead()) {
                standing.push_back(hostage);
            }
        }
        return standing;
    }
    // Taps the start overlay away and fires one bullet straight through a hostage.
    void shootAHostage() {
        const std::vector<stravo::core::Hostage*> hostages = standingHostages();
        ASSERT_FALSE(hostages.empty());
        const glm::vec3 at = hostages.front()->transform().position();
        const LevelTrial level = LevelTrial::over(*runtime);
        play(LevelTrial::openingScript(kScreen) + level.dragScript({{at.x, at.z}}),
             "the shot at a hostage");
    }

    static inline Catalogue catalogue_;
    static inline std::unique_ptr<LevelProofs> proofs_;
    testing_support::TemporaryFolder data{"game-scenario"};
    std::unique_ptr<engine::Runtime> runtime;
};

// The autoplay's answers, except that it hands the unlock question back to the test.
std::optional<bool> stopAtTheUnlock(std::string_view screen) {
    if (screen.find("UnlockLevel") != std::string_view::npos) {
        return std::nullopt;
    }
    return screen.find("SkipLevel") != std::string_view::npos;
}

TEST_F(GameScenario, TheSolversPathsWinTheFirstThreeLevelsThroughTheRealScreens) {
    startRun();
    AutoplayOptions options;
    options.levels = 3;
    options.answer = stopAtTheUnlock;
    const std::vector<AutoplayLevel> played = autoplay(options);
    const int beforeTheGate = catalogue_.unlockStep > 0 ? catalogue_.unlockStep : 3;
    ASSERT_EQ(played.size(), static_cast<std::size_t>(std::min(3, beforeTheGate)));
    for (std::size_t k = 0; k < played.size(); ++k) {
        SCOPED_TRACE("level " + std::to_string(k + 1));
        EXPECT_EQ(played[k].level, static_cast<int>(k));
        EXPECT_EQ(played[k].levelTemplate, catalogue_.templates[k]);
        EXPECT_EQ(played[k].outcome, AutoplayLevel::Outcome::Won);
        EXPECT_EQ(played[k].tries, 1) << "the solver's path won at the first try";
        EXPECT_EQ(levelResult(static_cast<int>(k)), 1.0f) << "the win is saved";
        EXPECT_GE(played[k].coins, 0);
    }
}

TEST_F(GameScenario, AGateLossRetrySkipAndTheListKeepTheirPlaceAcrossRuns) {
    const int step = catalogue_.unlockStep;
    ASSERT_GE(step, 2) << "the first category needs gates to play through";
    ASSERT_TRUE(catalogue_.unlimited || catalogue_.levels > step + 2);
    startRun();
    EXPECT_EQ(hub().category, 0);
    EXPECT_EQ(hub().level, 0) << "a new player starts at the first level";

    // Win every level up to the first gate; the way on asks for the unlock there.
    AutoplayOptions toTheGate;
    toTheGate.answer = stopAtTheUnlock;
    const std::vector<AutoplayLevel> won = autoplay(toTheGate);
    ASSERT_EQ(won.size(), static_cast<std::size_t>(step));
    for (const AutoplayLevel& level : won) {
        EXPECT_EQ(level.outcome, AutoplayLevel::Outcome::Won) << "level " << level.level + 1;
    }
    EXPECT_EQ(question(), "ConfirmUnlockLevelScreen");
    EXPECT_EQ(hub().level, step - 1);
    EXPECT_TRUE(hub().IsLevelLocked(step));

    // No: nothing moves.
    const engine::Handle<GameCanvasController> atTheGate = thisLevel();
    answerQuestion("ConfirmUnlockLevelScreen", false);
    runFrames(120);
    EXPECT_EQ(question(), "");
    EXPECT_EQ(gameScreen(), atTheGate.get()) << "the scene stayed as it was";
    EXPECT_EQ(hub().level, step - 1);
    EXPECT_EQ(unlockCount(), 0.0f);
    EXPECT_TRUE(hub().IsLevelLocked(step));
    EXPECT_TRUE(panelShown("Win"));

    // Next again, and yes: the gate opens and its level begins.
    tap([this] { return &gameScreen()->object(); }, {"ForwardLevel", "ClaimAwardNormal"});
    answerQuestion("ConfirmUnlockLevelScreen", true);
    ASSERT_TRUE(levelLoaded(atTheGate));
    EXPECT_EQ(hub().level, step);
    EXPECT_EQ(unlockCount(), 1.0f);
    EXPECT_FALSE(hub().IsLevelLocked(step));

    // On to the first level with a hostage (the solver's paths win those before it).
    while (standingHostages().empty()) {
        ASSERT_LT(hub().level, 2 * step) << "no level with a hostage to lose";
        const engine::Handle<GameCanvasController> before = thisLevel();
        AutoplayOptions one;
        one.levels = 1;
        ASSERT_EQ(autoplay(one).size(), 1u);
        tap([this] { return &gameScreen()->object(); }, {"ForwardLevel", "ClaimAwardNormal"});
        ASSERT_TRUE(levelLoaded(before));
    }
    const int lost = hub().level;

    // A hostage shot loses the level: nothing is saved for it.
    shootAHostage();
    ASSERT_TRUE(runUntil([this] { return panelShown("Lose"); })) << "the level was not lost";
    EXPECT_LT(levelResult(lost), 1.0f);

    // Retry plays the same level again from its start.
    engine::Handle<GameCanvasController> losing = thisLevel();
    tap([this] { return &gameScreen()->object(); }, {"RestartLevel"});
    ASSERT_TRUE(levelLoaded(losing));
    EXPECT_EQ(hub().level, lost);
    EXPECT_FALSE(standingHostages().empty()) << "the level starts over";
    EXPECT_FALSE(panelShown("Lose"));

    // Lost again, and skipped through the confirmation: it counts as done, the next begins.
    shootAHostage();
    ASSERT_TRUE(runUntil([this] { return panelShown("Lose"); }));
    losing = thisLevel();
    tap([this] { return &gameScreen()->object(); }, {"SkipLevelInGame"});
    answerQuestion("ConfirmSkipLevelScreen", true);
    ASSERT_TRUE(levelLoaded(losing));
    EXPECT_EQ(levelResult(lost), 1.0f) << "a skipped level counts as completed";
    const int next = lost + 1;
    EXPECT_EQ(hub().level, next);

    // Quit to the main screen; the level list shows where the player stands.
    tap([this] { return &gameScreen()->object(); }, {"PauseLevel"});
    tap([this] { return &gameScreen()->object(); }, {"QuitLevel"});
    ASSERT_TRUE(runUntil([this] { return tappable(mainScreen(), {"StartGame"}); }));
    EXPECT_EQ(hub().level, next) << "the main screen puts the player at the first unfinished level";
    tap([this] { return mainScreen(); }, {"OpenCategory"});
    auto* menu = runtime->findFirst<MainCanvasController>();
    const auto current = [menu] {
        const auto& panel = menu->tweeningCanvasController->currentCanvas;
        return panel ? panel->key : std::string();
    };
    ASSERT_TRUE(runUntil([&] { return current() == menu->categoryCanvasName; }));
    const auto* category = runtime->findFirst<torvin::ui::CategoryButtonController>();
    ASSERT_NE(category, nullptr);
    runFrames(10);
    play("tap " + category->object().path(), "the scenario");
    runFrames(2);
    ASSERT_TRUE(input().scriptStatus()) << input().scriptStatus().reason();
    ASSERT_TRUE(runUntil([&] { return current() == menu->listCanvasName; }))
        << "the category button " << category->object().path() << " did not open the list";
    runFrames(10);
    const std::vector<torvin::ui::LevelButtonController*> buttons =
        runtime->findFirst<torvin::ui::ListController>()
            ->listRoot->componentsInChildren<torvin::ui::LevelButtonController>();
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(catalogue_.levels));
    for (const torvin::ui::LevelButtonController* button : buttons) {
        const int i = button->index;
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_EQ(button->active, i <= next) << "won levels and the next one are open";
        EXPECT_EQ(button->currentLevelBg->activeFlag(), i == next);
        EXPECT_EQ(button->lockObject->activeFlag(), i > next);
        // One gate unlocked: the marks sit on the gates after it.
        EXPECT_EQ(button->videoObject->activeFlag(), i > step && i % step == 0);
    }

    // End the run; a new one on the same data folder starts where the player stopped.
    testing_support::tearDownAndExpectNoHandlers(runtime);
    startRun();
    EXPECT_EQ(hub().category, 0);
    EXPECT_EQ(hub().level, next);
    const engine::TextLabel* label = runtime->findFirst<MainCanvasController>()->levelLabel.get();
    ASSERT_NE(label, nullptr);
    const std::string number = std::to_string(next + 1);
    const std::string text = label->text();
    EXPECT_TRUE(text.size() >= number.size() &&
                text.compare(text.size() - number.size(), number.size(), number) == 0)
        << "the label \"" << text << "\" names level " << number;
    EXPECT_EQ(levelResult(lost), 1.0f);
    EXPECT_EQ(unlockCount(), 1.0f) << "the unlock is kept";
    EXPECT_FALSE(hub().IsLevelLocked(step));
}

}  // namespace
