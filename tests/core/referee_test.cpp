// The level referee and the level overlay on the real test levels.
#include "core/bullets/bullet.h"
#include "core/characters/npc.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player_gun.h"
#include "core/level/level_number_manager.h"
#include "core/level/level_order.h"
#include "core/level/level_state_observer.h"
#include "core/level/ui_manager.h"
#include "engine/animation/animator.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "tests/core/level_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

namespace {

using namespace stravo::core;
using torvin::manager::GameEvent;

// The Rescue level, with three enemies and a hostage, is decided by damaging its characters
// directly. The referee counts the deaths and reports the outcome a second later through
// GameEvent, where the fixture notes the clock time of each win and loss. The tests compare these
// times with the moment of the deciding death and read the overlay's counter, icons and hints. The
// second fixture follows the level buttons through the stored level number and the level order,
// and the last test takes an outcome up to the hub and its save.
class Referee : public testing_support::LevelTest {
protected:
    void SetUp() override {
        load("Rescue");
        GameEvent::LevelComplete.subscribe(listener, &kWin,
                                           [this] { wins.push_back(runtime->clock().time()); });
        GameEvent::LevelFail.subscribe(listener, &kLoss, [this](const std::string& reason) {
            losses.push_back(runtime->clock().time());
            reasons.push_back(reason);
        });
    }
    void TearDown() override {
        // The handlers capture this fixture and GameEvent is not part of the runtime, so they have
        // to be removed before the fixture goes away.
        GameEvent::LevelComplete.unsubscribe(listener, &kWin);
        GameEvent::LevelFail.unsubscribe(listener, &kLoss);
    }
    // The name must be that of an object under Level which carries an NPC, itself or in a child.
    NPC& character(const std::string& name) {
        return *runtime->currentScene().find("Level/" + name)->componentInChildren<NPC>();
    }
    LevelStateObserver& referee() { return *runtime->findFirst<LevelStateObserver>(); }
    engine::TextLabel& counter() {
        return *runtime->currentScene().find("Canvas/HUD/Counter")->component<engine::TextLabel>();
    }

    // The addresses serve as handler keys, and the values mean nothing. Two separate objects are
    // needed to tell the two subscriptions apart.
    static constexpr char kWin = 0;
    static constexpr char kLoss = 0;
    engine::Trackable listener;  // the test's handlers are anchored to it
    std::vector<double> wins;
    std::vector<double> losses;
    std::vector<std::string> reasons;
};

TEST_F(Referee, TheLevelIsWonOneSecondAfterTheLastEnemyAndTheCounterFollows) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(referee().CountOfEnemies(), 3u);
    EXPECT_EQ(counter().text(), "0/3");
    character("Enemy Left").GetDamage(1);
    EXPECT_EQ(counter().text(), "1/3");
    character("Enemy Right").GetDamage(1);
    character("Enemy Far").GetDamage(1);
    EXPECT_EQ(counter().text(), "3/3");
    // The clock stands still between frames, so this is the time of the last death.
    const double decided = runtime->clock().time();
    // Running well past the one-second delay would also bring a second report to light.
    runtime->runFor(2.5);
    ASSERT_EQ(wins.size(), 1u);
    // The delay can run out between two frames and is then noticed at the next one, so a full
    // frame of lateness is allowed.
    EXPECT_NEAR(wins[0] - decided, 1.0, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(losses.empty());
    EXPECT_EQ(log.infos("enemy die."), 3);
    character("Hostage").GetDamage(1);
    runtime->runFor(2.0);
    EXPECT_TRUE(losses.empty()) << "a later death changes nothing";
    EXPECT_EQ(wins.size(), 1u);
}

// The first deciding death settles the level. The three enemies killed afterwards would otherwise
// make a win, yet they reach the log and neither the count nor the label.
TEST_F(Referee, AHostageDeathLosesAndLaterEnemyDeathsAreOnlyLogged) {
    engine::ScopedLogCapture log;
    character("Hostage").GetDamage(1);
    character("Enemy Left").GetDamage(1);
    character("Enemy Right").GetDamage(1);
    character("Enemy Far").GetDamage(1);
    runtime->runFor(2.5);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(reasons[0], "");
    EXPECT_TRUE(wins.empty());
    EXPECT_EQ(referee().m_countOfDeadEnemies, 0u);
    EXPECT_EQ(log.infos("enemy die."), 3);
    EXPECT_EQ(counter().text(), "0/3") << "no counted death after the loss";
}

TEST_F(Referee, TheReportIsLostWhenTheSceneReloadsWithinTheSecond) {
    character("Hostage").GetDamage(1);
    // Half of the one-second delay. The report is still pending when the scene that holds it is
    // replaced, and the two seconds after the reload are enough for it to arrive if it had
    // survived.
    runtime->runFor(0.5);
    runtime->loadScene("Rescue");
    runtime->runFor(2.0);
    EXPECT_TRUE(losses.empty());
}

TEST_F(Referee, ALevelWithoutEnemiesIsNeverWon) {
    runtime->loadScene("Sandbox");
    runtime->runFrames(2);
    LevelStateObserver& empty = LevelStateObserver::GetInstance(*runtime);
    // Zero dead out of zero enemies must not pass for all enemies dead, even when observing is
    // started explicitly. The three seconds below outlast the report delay.
    empty.StartObservering();
    EXPECT_EQ(empty.CountOfEnemies(), 0u);
    runtime->runFor(3.0);
    EXPECT_TRUE(wins.empty());
    EXPECT_EQ(&LevelStateObserver::GetInstance(*runtime), &empty);
}

TEST_F(Referee, BulletIconsFollowTheMagazineAndTheTapHidesTheStartOverlay) {
    // Icons are numbered from 1, so icon k is lit while at least k bullets are left.
    auto icon = [this](int k) {
        return runtime->currentScene()
            .find("Canvas/HUD/Bullet " + std::to_string(k))
            ->component<engine::Image>();
    };
    engine::SceneObject& overlay = *runtime->currentScene().find("Canvas/Start Overlay");
    EXPECT_FALSE(overlay.component<engine::Image>()->enabled())
        << "the start tap (in load) took it away";
    EXPECT_TRUE(runtime->currentScene().find("Canvas/Finger Hint")->activeFlag());
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(icon(k)->enabled());
    }
    drawPath({{0.0f, 3.0f}, {0.5f, 5.0f}});
    EXPECT_FALSE(runtime->currentScene().find("Canvas/Finger Hint")->activeFlag())
        << "the hero hid it";
    // The shown number is the count held between 0 and the five icons: -3 lights none, 9 lights
    // all five, and 2 lights icons 1 and 2.
    const struct {
        int count;
        int shown;
    } cases[] = {{4, 4}, {2, 2}, {0, 0}, {-3, 0}, {5, 5}, {9, 5}};
    for (const auto& c : cases) {
        // The count is written straight into the field, so the overlay is given a frame to pick it
        // up before the icons are read.
        hero().m_gun->Magazine->m_countOfBullets = c.count;
        runtime->runFrame();
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(icon(k)->enabled(), k <= c.shown) << "count " << c.count << ", icon " << k;
        }
    }
}

TEST_F(Referee, TheLastBulletFadingWithEnemiesStandingReportsOutOfBulletsAndEndsNothing) {
    int reports = 0;
    GameEvent::OutOfBullets.subscribe(listener, &reports, [&reports] { ++reports; });
    auto fireAndLetFade = [this] {
        drawPath({{0.0f, 3.0f}, {0.3f, 4.0f}});
        // Waits until no bullet is left in the scene, for at most 600 frames, which is ten
        // seconds.
        for (int i = 0; i < 600 && !runtime->findAll<Bullet>().empty(); ++i) {
            runtime->runFrame();
        }
    };
    // Two bullets give one shot that leaves a bullet and one that empties the magazine, so the
    // report is tied to the last fade and not to each.
    hero().m_gun->Magazine->m_countOfBullets = 2;
    fireAndLetFade();
    EXPECT_EQ(reports, 0) << "a bullet is left";
    fireAndLetFade();
    EXPECT_EQ(reports, 1) << "the magazine is empty and the last bullet has faded";
    // Two seconds, twice the delay of a win or loss report, so a wrongly decided level would show
    // up here.
    for (int i = 0; i < 120; ++i) {
        runtime->runFrame();
    }
    EXPECT_TRUE(wins.empty());
    EXPECT_TRUE(losses.empty()) << "the level stays open";
    GameEvent::OutOfBullets.unsubscribe(listener, &reports);
}

// The standalone levels' next-level and retry buttons, on a data folder of their own.
class LevelButtons : public testing_support::LevelTest {
protected:
    // No scene is loaded here. A test calls play, or loads the manifest itself when it needs a
    // scene that is not a level.
    void SetUp() override { runtime = testing_support::makeRuntimeWithData(data.path()); }
    // A fresh runtime on the same data folder, playing `scene`.
    void play(const std::string& scene) {
        // What was written to the data folder survives the change of runtime, while scenes and
        // objects do not.
        runtime = testing_support::makeRuntimeWithData(data.path());
        load(scene);
    }
    UIManager& overlay() { return *runtime->findFirst<UIManager>(); }
    std::int32_t stored() { return LevelNumberManager::levelNumber(*runtime); }
    // Reads the file itself, because the runtime could answer from memory without having written
    // anything.
    std::string storedOnDisk() {
        std::ifstream file(data.path() / "prefs.json");
        return std::string((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    }
    std::string playing() { return runtime->currentScene().name(); }

    testing_support::TemporaryFolder data{"level-buttons"};
};

TEST_F(LevelButtons, RetryReloadsTheLevelBeingPlayedWhateverTheStoredNumber) {
    for (const std::int32_t number : {0, 1, 4}) {
        play("Rescue");
        // Set after play, which would otherwise replace the runtime that was given the number.
        LevelNumberManager::UpdateLevelNumber(*runtime, number);
        // The marker belongs to this instance of the scene. The name stays Rescue after a retry,
        // so the marker's absence is what proves the reload.
        runtime->createObject("Marker");
        overlay().Replay();
        runtime->runFrame();
        EXPECT_EQ(playing(), "Rescue") << "stored number " << number;
        EXPECT_EQ(runtime->currentScene().find("Marker"), nullptr) << "the level starts over";
        EXPECT_EQ(stored(), number) << "a retry stores nothing";
    }
}

TEST_F(LevelButtons, NextGoesThroughTheLevelsInOrderAndAfterTheLastToTheFirst) {
    play("Rescue");  // a practice scene on a fresh save: nothing stored yet
    ASSERT_EQ(stored(), 0);
    const auto order = runtime->system<engine::AssetCache>().load<LevelOrder>("levels/order.json");
    ASSERT_TRUE(order);
    ASSERT_GE(order->count(), 2);
    // Every level once, then the first two again.
    for (std::int32_t visit = 0; visit < order->count() + 2; ++visit) {
        // Visits count from 0 and levels from 1. With three levels, visits 0 to 4 would give 1, 2,
        // 3, 1, 2.
        const std::int32_t number = visit % order->count() + 1;
        overlay().NextLevel();
        runtime->runFrames(2);
        ASSERT_EQ(playing(), order->sceneOf(number)) << "visit " << visit;
        EXPECT_EQ(stored(), number) << playing();
        EXPECT_NE(storedOnDisk().find("\"LevelNumber\": " + std::to_string(number)),
                  std::string::npos)
            << "written to disk: " << storedOnDisk();
    }
}

TEST_F(LevelButtons, FromASceneThatIsNoLevelNextGoesOnFromTheStoredNumber) {
    ASSERT_TRUE(engine::loadManifestScenes(*runtime).has_value());
    const auto order = runtime->system<engine::AssetCache>().load<LevelOrder>("levels/order.json");
    ASSERT_TRUE(order);
    const std::string first = order->sceneOf(1);
    const std::string second = order->sceneOf(2);
    // With no level being played, the stored number decides: 0 leads to level 1 and 1 to level 2.
    // The last level, numbers beyond it and negative ones lead to the first. The largest 32-bit
    // value cannot be increased by one without overflow, so it must be caught before any addition.
    const struct {
        std::int32_t stored;
        std::string next;
    } cases[] = {{0, first},   {1, second}, {order->count(), first},
                 {999, first}, {-5, first}, {std::numeric_limits<std::int32_t>::max(), first}};
    for (const auto& c : cases) {
        runtime->loadScene("Example");
        runtime->runFrames(2);
        ASSERT_EQ(playing(), "Example");
        // The buttons are made by hand in this scene, so they need the order assigned before
        // NextLevel is called.
        UIManager& buttons = runtime->createObject("Buttons").addComponent<UIManager>();
        buttons.m_levelOrder = order;
        LevelNumberManager::UpdateLevelNumber(*runtime, c.stored);
        buttons.NextLevel();
        runtime->runFrame();
        EXPECT_EQ(playing(), c.next) << "stored " << c.stored;
    }
}

TEST_F(LevelButtons, AnOrderWithoutTheNextSceneOrNoOrderLogsAndStays) {
    auto lost = std::make_shared<LevelOrder>();
    // Rescue is level 1 of this order, so NextLevel looks for level 2 and finds a name that the
    // build lacks.
    lost->m_scenes = {"Rescue", "Lost Level"};
    const struct {
        std::shared_ptr<const LevelOrder> order;
        const char* error;
    } cases[] = {
        {lost, "names \"Lost Level\" as level 2, a scene the build does not have"},
        {std::make_shared<LevelOrder>(), "has no level order to find the next level in"},
        {nullptr, "has no level order to find the next level in"},
    };
    for (const auto& c : cases) {
        play("Rescue");
        // Replaced after play, because each play brings a new overlay with the scene's own order.
        overlay().m_levelOrder = c.order;
        engine::ScopedLogCapture log;
        overlay().NextLevel();
        runtime->runFrames(2);
        EXPECT_EQ(playing(), "Rescue");
        // A failed step must not store the number it was aiming for. The passes share the data
        // folder, so a wrongly stored number would also show in the later ones.
        EXPECT_EQ(stored(), 0);
        EXPECT_TRUE(log.sink().contains(c.error)) << c.error;
    }
}

// Program-wide level state lives in each runtime: two runtimes at once, and one after another,
// see only their own.
TEST_F(LevelButtons, EachRuntimeHasItsOwnEndPanelFlagsAndLevelNumber) {
    play("Rescue");
    LevelNumberManager::UpdateLevelNumber(*runtime, 3);
    // Both lambdas go through the fixture's `runtime`, so after a swap they act on the other one.
    auto completePanel = [this] {
        return runtime->currentScene()
            .find("Canvas/End Panel/Complete Panel")
            ->component<engine::Animator>()
            ->getBool("CompletePanel");
    };
    auto fireAndLetFade = [this] {
        drawPath({{0.0f, 3.0f}, {0.3f, 4.0f}});
        for (int i = 0; i < 600 && !runtime->findAll<Bullet>().empty(); ++i) {
            runtime->runFrame();
        }
    };
    // The first runtime's level is won; a second one plays its own level meanwhile.
    for (const char* name : {"Enemy Left", "Enemy Right", "Enemy Far"}) {
        runtime->currentScene()
            .find(std::string("Level/") + name)
            ->componentInChildren<NPC>()
            ->GetDamage(1);
    }
    testing_support::TemporaryFolder otherData{"other-runtime"};
    auto other = testing_support::makeRuntimeWithData(otherData.path());
    // The fixture's helpers work on `runtime`, so swapping the pointers lets them play the second
    // level while the first stands still.
    std::swap(runtime, other);
    load("Rescue");
    EXPECT_EQ(stored(), 0) << "the other data folder stores no number";
    // The panel also waits for the bodies to fall, at most its cap of 2 s.
    fireAndLetFade();
    runtime->runFor(2.5);
    EXPECT_FALSE(completePanel()) << "the first runtime's win shows nothing here";
    std::swap(runtime, other);
    fireAndLetFade();
    runtime->runFor(2.5);
    EXPECT_TRUE(completePanel()) << "won, the hero's bullet faded and the bodies fell";
    EXPECT_EQ(stored(), 3);
    // The second runtime is released first, so that a single one is left when the check for
    // remaining handlers tears it down.
    other.reset();
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// Started from the boot scene and entered from the main scene, the level is played in the
// game scene under the hub: the outcome reaches it.
TEST(RefereeUnderTheHub, AWinCompletesTheHubsLevelAndSavesItALossCompletesNothing) {
    struct Case {
        const char* what;
        bool win;
    };
    // Each pass has its own folder and runtime, so the loss cannot find the win saved by the pass
    // before.
    for (const Case c : {Case{"win", true}, Case{"loss", false}}) {
        SCOPED_TRACE(c.what);
        testing_support::TemporaryFolder data("referee-hub");
        auto runtime = testing_support::makeRuntimeWithData(data.path());
        ASSERT_TRUE(engine::loadManifestScenes(*runtime).has_value());
        ASSERT_TRUE(runtime->loadScene("Boot"));
        runtime->runFrames(3);  // boot, the hub's first activation and its load, the main scene
        ASSERT_EQ(runtime->currentScene().name(), "Main");
        torvin::manager::TorvinManager* hub = torvin::manager::TorvinManager::instance();
        ASSERT_NE(hub, nullptr);
        // Street03's template (one enemy behind a hostage) again, past the category's first
        // cycle of fifteen.
        hub->level = 17;
        torvin::manager::GameEvent::GameStarted.raise();
        runtime->runFrames(3);  // the game scene, then its agent makes the level
        ASSERT_EQ(runtime->currentScene().name(), "Game");
        ASSERT_NE(runtime->findFirst<Hostage>(), nullptr);
        // The level was made before the overlay started: the counter knows its enemies.
        EXPECT_EQ(runtime->findFirst<stravo::core::UIManager>()->_countOfEnemies->text(), "0/1");
        // Counting starts once the game scene is up, so saves made on the way there are left out.
        int saves = 0;
        engine::Trackable listener;
        torvin::save::GameSaveManager::OnDataSaved.subscribe(listener, &listener, [&] { ++saves; });
        if (c.win) {
            for (Enemy* enemy : runtime->findAll<Enemy>()) {
                enemy->GetDamage(1);
            }
        } else {
            runtime->findFirst<Hostage>()->GetDamage(1);
        }
        // Half a second more than the referee's delay, enough for the outcome to reach the hub and
        // be saved.
        runtime->runFor(1.5);
        torvin::save::GameSaveManager::OnDataSaved.unsubscribe(listener, &listener);
        EXPECT_EQ(saves, c.win ? 1 : 0);
        EXPECT_EQ(hub->levelCompleted, c.win ? 1 : 0);
        // The save entry uses the full level number 17, although the template comes from 17 % 15 =
        // 2, counted from 0. The default of -1 tells an entry that was never written from one that
        // holds 0, so the loss is shown to leave no entry.
        EXPECT_EQ(torvin::manager::TorvinManager::gameSaveManager()
                      ->GetUserPref("level-0-17", -1.0f)
                      .value,
                  c.win ? 1.0f : -1.0f);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

}  // namespace
