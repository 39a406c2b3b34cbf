// The game screen as content lays it out, in a small game scene of its own under a started
// hub, played by taps on its buttons: pause holds the game's time and every way out of it
// gives the time back, restart and quit reach the glue and the main scene, a won level pays
// what it collected once (and the extra claim once), the way on ends at the main scene after
// a category's last level, and an empty magazine offers a retry and a skip.
#include "engine/content/asset_cache.h"
#include "engine/content/placed_template.h"
#include "engine/content/template.h"
#include "engine/input/input_system.h"
#include "engine/platform/recording_activity.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "framework/bridge/ads_config.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/ui/game_award_panel.h"
#include "framework/ui/game_canvas_controller.h"
#include "tests/framework/game_screen_scene.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using torvin::manager::CategoryInfo;
using torvin::manager::Currency;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;
using torvin::ui::GameAwardPanel;
using torvin::ui::GameCanvasController;

constexpr double kFrame = 0.05;

// Counts the glue's notifications while it lives.
class GlueCounter : public engine::Trackable {
public:
    GlueCounter() {
        GameEvent::RestartLevel.subscribe(*this, this, [this] { ++restarts; });
        GameEvent::ForwardLevel.subscribe(*this, this, [this] { ++forwards; });
        GameEvent::LevelPaused.subscribe(*this, this, [this] { ++pauses; });
        GameEvent::LevelResumed.subscribe(*this, this, [this] { ++resumes; });
    }
    ~GlueCounter() override {
        GameEvent::RestartLevel.unsubscribe(*this, this);
        GameEvent::ForwardLevel.unsubscribe(*this, this);
        GameEvent::LevelPaused.unsubscribe(*this, this);
        GameEvent::LevelResumed.unsubscribe(*this, this);
    }
    int restarts = 0;
    int forwards = 0;
    int pauses = 0;
    int resumes = 0;
};

// A category of `levels` levels, and the two currencies of the game.
std::shared_ptr<GameSettings> settingsWith(int levels, bool unlimited = false) {
    auto settings = std::make_shared<GameSettings>();
    settings->mainSceneName = "Main";
    settings->gameSceneName = "Game";
    CategoryInfo category;
    category.levelObjects.resize(static_cast<std::size_t>(levels));
    category.unlimitLevel = unlimited;
    settings->gameCategory.push_back(std::move(category));
    settings->currencies.resize(2);
    // One network with every kind of ad, played by the recorded host.
    torvin::bridge::AdsConfig ads;
    ads.version = 1;
    torvin::bridge::AdsData network;
    network.key = "net";
    for (torvin::bridge::AdsIds torvin::bridge::AdsData::*kind :
         {&torvin::bridge::AdsData::bannerAds, &torvin::bridge::AdsData::interstitialAds,
          &torvin::bridge::AdsData::rewardedVideoAds, &torvin::bridge::AdsData::nativeAds}) {
        network.*kind = {1, {"unit"}};
    }
    ads.adsDatas.push_back(network);
    settings->adsConfig = std::make_shared<torvin::bridge::AdsConfig>(ads);
    return settings;
}

class GameScreen : public ::testing::Test {
protected:
    // Starts the hub (which loads "Main"), then loads the game scene with the screen.
    void start(std::shared_ptr<GameSettings> settings) {
        engine::RuntimeOptions options = testing_support::testOptions(kFrame);
        options.dataDirectory = data.path();
        options.nativeActivity = engine::RecordingActivity::into(activity);
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
        for (Currency& currency : settings->currencies) {
            currency.icon = runtime->system<engine::AssetCache>().load<engine::Picture>(
                "pictures/currencies/coin.png");
        }
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        runtime->scenes().add("Game", testing_support::buildGameScreenScene);
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = std::move(settings);
        engine::SceneObject& texts = runtime->createBuildingObject("Localization", &root);
        texts.addComponent<engine::PlacedTemplate>().m_template =
            runtime->system<engine::AssetCache>().load<engine::Template>(
                "templates/framework/localization.json");
        runtime->finishBuilding(root);
        runtime->runFrame();  // the hub's first activation asks for "Main"
        runtime->runFrame();
        playLevel();
    }
    // Loads the game scene again, as the glue does for every level and restart.
    void playLevel() {
        runtime->loadScene("Game");
        runFor(0.3);  // loaded, the in-game bar open
        screen = runtime->findFirst<GameCanvasController>();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(runtime->currentScene().name(), "Game");
    }
    ~GameScreen() override {
        if (runtime) {
            glue.reset();
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    void runFor(double seconds) {
        for (double t = 0.0; t < seconds - 1e-6; t += kFrame) {
            runtime->runFrame();
        }
    }
    engine::SceneObject& find(const std::string& path) {
        engine::SceneObject* found = screen->object().find(path);
        EXPECT_NE(found, nullptr) << path;
        return found ? *found : screen->object();
    }
    // A tap in the middle of the element at `path` below the screen.
    void tapOn(const std::string& path) {
        const engine::RectGeometry geometry = engine::geometryOf(find(path));
        const glm::vec2 at = engine::applyAffine(geometry.toScreen, geometry.rect.center());
        auto& events = runtime->system<engine::EventSystem>();
        events.deliver(engine::PointerEvent{0, engine::PointerPhase::Press, at});
        events.deliver(engine::PointerEvent{0, engine::PointerPhase::Release, at});
    }
    bool panelShown(const std::string& key) { return find(key + "/Content").isActiveInTree(); }
    bool shown(const std::string& path) { return find(path).isActiveInTree(); }
    int balance(int index) { return hub->GetCurrency(index); }
    // The host ends the video under way: watched to the end, or closed early.
    void endVideo(bool watched) {
        if (watched) {
            activity->bridge().post({"AdsManager", "OnRewardedVideoAdDidRewardUser", ""});
        }
        activity->bridge().post({"AdsManager", "OnRewardedVideoAdDismissed", ""});
        runFor(0.2);
    }
    // The raise of the referee's report of a won level, with the hub's count of wins.
    void winLevel() {
        GameEvent::LevelComplete.raise();
        runFor(0.5);  // the win panel has opened
    }

    testing_support::TemporaryFolder data{"gamescreen"};
    std::unique_ptr<engine::Runtime> runtime;
    engine::RecordingActivity* activity = nullptr;
    TorvinManager* hub = nullptr;
    GameCanvasController* screen = nullptr;
    std::unique_ptr<GlueCounter> glue = std::make_unique<GlueCounter>();
};

TEST_F(GameScreen, PauseHoldsTheGameTimeAndEveryWayOutGivesItBack) {
    struct Case {
        const char* button;
        int restarts;
        const char* sceneAfter;
        bool pauseClosed;
    };
    const Case cases[] = {
        {"Pause/Content/Card/Resume", 0, "Game", true},
        {"Pause/Content/Card/Restart", 1, "Game", false},  // the glue reloads the scene
        {"Pause/Content/Card/Home", 0, "Main", false},
    };
    start(settingsWith(5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        glue = std::make_unique<GlueCounter>();
        playLevel();
        runtime->clock().setGameSpeed(1.5f);
        EXPECT_TRUE(panelShown("InGame"));
        EXPECT_FALSE(panelShown("Pause"));

        tapOn("InGame/Content/Pause");
        runFor(0.5);  // on real time: the panel opens while the game stands still
        EXPECT_FLOAT_EQ(runtime->clock().gameSpeed(), 0.0f);
        EXPECT_TRUE(panelShown("Pause"));
        EXPECT_EQ(glue->pauses, 1);
        const double gameTime = runtime->clock().time();
        runFor(0.2);
        EXPECT_DOUBLE_EQ(runtime->clock().time(), gameTime) << "no game time passes in a pause";

        tapOn(c.button);
        EXPECT_FLOAT_EQ(runtime->clock().gameSpeed(), 1.5f) << "the speed found is given back";
        EXPECT_EQ(glue->restarts, c.restarts);
        runFor(1.0);
        EXPECT_EQ(runtime->currentScene().name(), c.sceneAfter);
        if (c.pauseClosed) {
            EXPECT_FALSE(panelShown("Pause"));
            EXPECT_EQ(glue->resumes, 1);
        }
        EXPECT_FLOAT_EQ(runtime->clock().gameSpeed(), 1.5f);
    }
    EXPECT_EQ(glue->forwards, 0);
}

TEST_F(GameScreen, TheBackKeyPausesResumesAndGoesHomeFromAnEndPanel) {
    start(settingsWith(5));
    engine::InputSystem& input = runtime->system<engine::InputSystem>();
    EXPECT_TRUE(input.goBack());
    runFor(0.5);
    EXPECT_TRUE(panelShown("Pause"));
    EXPECT_FLOAT_EQ(runtime->clock().gameSpeed(), 0.0f);
    EXPECT_TRUE(input.goBack());
    runFor(1.0);
    EXPECT_FALSE(panelShown("Pause"));
    EXPECT_FLOAT_EQ(runtime->clock().gameSpeed(), 1.0f);
    EXPECT_EQ(glue->pauses, 1);
    EXPECT_EQ(glue->resumes, 1);

    GameEvent::LevelFail.raise("");
    runFor(0.5);
    EXPECT_TRUE(input.goBack());
    runFor(0.2);
    EXPECT_EQ(runtime->currentScene().name(), "Main") << "home from the lose panel";
    EXPECT_FALSE(input.goBack()) << "the screen is gone with its scene";
}

TEST_F(GameScreen, AWonLevelPaysWhatItCollectedOnceAndTheExtraClaimOnce) {
    start(settingsWith(5));
    GameEvent::CurrencyCollected.raise(2, 0);
    GameEvent::CurrencyCollected.raise(3, 0);
    GameEvent::CurrencyCollected.raise(4, 7);  // no such currency: ignored
    EXPECT_EQ(balance(0), 0) << "nothing is paid before the level is won";
    winLevel();
    EXPECT_EQ(balance(0), 5) << "paid at once on the win";
    EXPECT_EQ(balance(1), 0);
    EXPECT_TRUE(panelShown("Win"));
    EXPECT_TRUE(shown("Win/Content/Card/Award"));
    EXPECT_TRUE(shown("Win/Content/Card/WithAward"));
    EXPECT_FALSE(shown("Win/Content/Card/WithoutAward"));

    const std::vector<GameAwardPanel*> lines =
        find("Win/Content/Card/Award/Lines").componentsInChildren<GameAwardPanel>();
    ASSERT_EQ(lines.size(), 1u) << "one line per currency collected";
    EXPECT_EQ(lines[0]->object().componentInChildren<engine::TextLabel>()->text(), "+5");
    EXPECT_EQ(lines[0]->object().componentInChildren<engine::Image>()->picture(),
              hub->currencies()[0].icon);

    // The extra claim is a rewarded video: closed early it pays nothing.
    activity->answer("isRewardedVideoAdReady", true);
    tapOn("Win/Content/Card/WithAward/ClaimEx");
    EXPECT_EQ(activity->recordsOf("showRewardedVideoAd").size(), 1u);
    endVideo(false);
    EXPECT_EQ(balance(0), 5) << "a video closed early pays nothing";
    tapOn("Win/Content/Card/WithAward/ClaimEx");
    EXPECT_EQ(balance(0), 5) << "nothing before the video has ended";
    endVideo(true);
    EXPECT_EQ(balance(0), 15) << "the extra claim adds twice as much again";
    tapOn("Win/Content/Card/WithAward/ClaimEx");
    endVideo(true);
    tapOn("Win/Content/Card/WithAward/Claim");
    EXPECT_EQ(balance(0), 15) << "a second claim pays nothing more";
    EXPECT_GE(glue->forwards, 1);
}

TEST_F(GameScreen, AWonLevelWithNothingCollectedShowsTheNextButtonAlone) {
    start(settingsWith(5));
    winLevel();
    EXPECT_FALSE(shown("Win/Content/Card/Award"));
    EXPECT_FALSE(shown("Win/Content/Card/WithAward"));
    EXPECT_TRUE(shown("Win/Content/Card/WithoutAward"));
    EXPECT_EQ(glue->forwards, 0);
    tapOn("Win/Content/Card/WithoutAward/Next");
    EXPECT_EQ(glue->forwards, 1);
}

TEST_F(GameScreen, TheWayOnEndsAtTheMainSceneAfterACategorysLastLevel) {
    struct Case {
        const char* name;
        int levels;
        bool unlimited;
        int level;
        int forwards;
        const char* sceneAfter;
    };
    const Case cases[] = {
        {"a level with one after it", 3, false, 1, 1, "Game"},
        {"the last level", 3, false, 2, 0, "Main"},
        {"the last template of an unlimited category", 3, true, 2, 1, "Game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (runtime) {
            glue.reset();
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
        glue = std::make_unique<GlueCounter>();
        start(settingsWith(c.levels, c.unlimited));
        hub->level = c.level;
        winLevel();
        tapOn("Win/Content/Card/WithoutAward/Next");
        runFor(0.2);
        EXPECT_EQ(glue->forwards, c.forwards);
        EXPECT_EQ(runtime->currentScene().name(), c.sceneAfter);
    }
}

TEST(GameScreenInterstitial, ComesNeverAtLevelZeroOrOneNorOnTheCoinsOtherSideNorUnready) {
    struct Case {
        int level;
        int coin;
        bool ready;
        bool due;
    };
    const Case cases[] = {
        {0, 0, true, false}, {1, 0, true, false}, {2, 0, true, true},
        {7, 0, true, true},  {7, 1, true, false}, {7, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameCanvasController::InterstitialDue(c.level, c.coin, c.ready), c.due)
            << "level " << c.level << ", coin " << c.coin << ", ready " << c.ready;
    }
}

// From the third level on, on the coin's one side, a ready interstitial comes between the
// win and the next level, and the next level waits for its end; never at level 0 or 1 and
// never while ad-free time runs. Twenty wins make the coin's both sides all but certain.
TEST_F(GameScreen, TheInterstitialComesBetweenLevelsFromTheThirdOn) {
    struct Case {
        const char* name;
        int level;
        float noAdsSeconds;
        bool someShown;
    };
    const Case cases[] = {
        {"level 1", 1, 0.0f, false},
        {"level 2 (the third)", 2, 0.0f, true},
        {"level 4", 4, 0.0f, true},
        {"level 4 while ad-free", 4, 600.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (runtime) {
            glue.reset();
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
        glue = std::make_unique<GlueCounter>();
        start(settingsWith(10));
        activity->answer("isInterstitialAdReady", true);
        int shown = 0;
        int skipped = 0;
        for (int win = 0; win < 20; ++win) {
            playLevel();
            hub->level = c.level;
            hub->noAdsTimer = c.noAdsSeconds;
            winLevel();
            activity->clear();
            const int forwards = glue->forwards;
            tapOn("Win/Content/Card/WithoutAward/Next");
            runFor(0.2);
            if (activity->recordsOf("showInterstitialAd").empty()) {
                ++skipped;
                EXPECT_EQ(glue->forwards, forwards + 1) << "no ad: the next level at once";
                continue;
            }
            ++shown;
            EXPECT_EQ(glue->forwards, forwards) << "the next level waits for the ad's end";
            activity->bridge().post({"AdsManager", "OnInterstitialAdDismissed", ""});
            runFor(0.2);
            EXPECT_EQ(glue->forwards, forwards + 1);
        }
        EXPECT_EQ(shown > 0, c.someShown);
        EXPECT_GT(skipped, 0) << "the coin's other side, or no ad at all";
    }
}

TEST_F(GameScreen, SpentBulletsOfferARetryAndASkipWhileTheLevelStaysOpen) {
    start(settingsWith(5));
    EXPECT_FALSE(shown("InGame/Content/OutOfBullets"));
    GameEvent::OutOfBullets.raise();
    runFor(0.2);
    EXPECT_TRUE(shown("InGame/Content/OutOfBullets"));
    EXPECT_FALSE(panelShown("Win"));
    EXPECT_FALSE(panelShown("Lose")) << "the level is not ended";
    tapOn("InGame/Content/OutOfBullets/Retry");
    EXPECT_EQ(glue->restarts, 1);

    // A level decided after all (an enemy bullet kills a hostage) takes the offer away.
    playLevel();
    GameEvent::OutOfBullets.raise();
    GameEvent::LevelFail.raise("");
    runFor(0.5);
    EXPECT_FALSE(shown("InGame/Content/OutOfBullets"));
    EXPECT_TRUE(panelShown("Lose"));
    GameEvent::OutOfBullets.raise();
    EXPECT_FALSE(shown("InGame/Content/OutOfBullets")) << "not over an end panel";
}

TEST_F(GameScreen, TheLevelLabelsNameTheHubsLevel) {
    auto settings = settingsWith(12);
    start(settings);
    hub->level = 9;
    playLevel();
    for (const char* path : {"InGame/Content/Plate/Level", "Pause/Content/Card/Level",
                             "Win/Content/Card/Level", "Lose/Content/Card/Level"}) {
        EXPECT_EQ(find(path).component<engine::TextLabel>()->text(), "Level 10") << path;
    }
}

}  // namespace
