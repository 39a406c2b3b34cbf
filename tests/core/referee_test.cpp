// The level referee and the level overlay on the real test levels.
#include "core/characters/npc.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player_gun.h"
#include "core/level/level_number_manager.h"
#include "core/level/level_state_observer.h"
#include "core/level/ui_manager.h"
#include "engine/platform/preferences.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "framework/manager/game_event.h"
#include "tests/core/level_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace stravo::core;
using torvin::manager::GameEvent;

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
        GameEvent::LevelComplete.unsubscribe(listener, &kWin);
        GameEvent::LevelFail.unsubscribe(listener, &kLoss);
    }
    NPC& character(const std::string& name) {
        return *runtime->currentScene().find("Level/" + name)->componentInChildren<NPC>();
    }
    LevelStateObserver& referee() { return *runtime->findFirst<LevelStateObserver>(); }
    engine::TextLabel& counter() {
        return *runtime->currentScene().find("Canvas/HUD/Counter")->component<engine::TextLabel>();
    }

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
    const double decided = runtime->clock().time();
    runtime->runFor(2.5);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_NEAR(wins[0] - decided, 1.0, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(losses.empty());
    EXPECT_EQ(log.infos("enemy die."), 3);
    character("Hostage").GetDamage(1);
    runtime->runFor(2.0);
    EXPECT_TRUE(losses.empty()) << "a later death changes nothing";
    EXPECT_EQ(wins.size(), 1u);
}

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
    runtime->runFor(0.5);
    runtime->loadScene("Rescue");
    runtime->runFor(2.0);
    EXPECT_TRUE(losses.empty());
}

TEST_F(Referee, ALevelWithoutEnemiesIsNeverWon) {
    runtime->loadScene("Sandbox");
    runtime->runFrames(2);
    LevelStateObserver& empty = LevelStateObserver::GetInstance(*runtime);
    empty.StartObservering();
    EXPECT_EQ(empty.CountOfEnemies(), 0u);
    runtime->runFor(3.0);
    EXPECT_TRUE(wins.empty());
    EXPECT_EQ(&LevelStateObserver::GetInstance(*runtime), &empty);
}

TEST_F(Referee, BulletIconsFollowTheMagazineAndTheTapHidesTheStartOverlay) {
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
    const struct {
        int count;
        int shown;
    } cases[] = {{4, 4}, {2, 2}, {0, 0}, {-3, 0}, {5, 5}, {9, 5}};
    for (const auto& c : cases) {
        hero().m_gun->Magazine->m_countOfBullets = c.count;
        runtime->runFrame();
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(icon(k)->enabled(), k <= c.shown) << "count " << c.count << ", icon " << k;
        }
    }
}

TEST_F(Referee, NextLevelStoresTheNumberWritesThePreferencesAndLoadsThatScene) {
    testing_support::TemporaryFolder data;
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(1.0 / 60.0);
    options.dataDirectory = data.path();
    if (const char* content = std::getenv("STRAVO_CONTENT_DIR")) {
        options.contentDirectory = content;
    }
    TearDown();
    runtime = std::make_unique<engine::Runtime>(std::move(options));
    load("Rescue");
    SetUp();
    for (int i = static_cast<int>(runtime->scenes().entries().size()); i <= 5; ++i) {
        runtime->scenes().add("Extra " + std::to_string(i), [](engine::Scene& scene) {
            scene.createObject("Marker");
            return true;
        });
    }
    LevelNumberManager::levelNumber = 4;
    runtime->findFirst<UIManager>()->NextLevel();
    EXPECT_EQ(LevelNumberManager::levelNumber, 5);
    std::ifstream file(data.path() / "prefs.json");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"LevelNumber\": 5"), std::string::npos) << text;
    runtime->runFrame();
    EXPECT_EQ(runtime->currentScene().buildNumber(), 5);
}

}  // namespace
