// TorvinManager, the hub: its start (services, the start count, the main scene, the host's
// "removeSlash"), its level and currency rules over the save, the prompt flags, the ad-free
// timer, its events, and that it lives on across loads and across runs on one data folder.
#include "framework/manager/torvin_manager.h"

#include "engine/platform/preferences.h"
#include "engine/platform/recording_activity.h"
#include "framework/bridge/analytics_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/constants.h"
#include "framework/manager/game_event.h"
#include "framework/save/game_save_manager.h"
#include "framework/utils/web_request.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::NativeArguments;
using engine::RecordingActivity;
using torvin::localization::Language;
using torvin::localization::LocalizationManager;
using torvin::manager::CategoryInfo;
using torvin::manager::Constants;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::SwitcherType;
using torvin::manager::TorvinManager;
using torvin::save::GameSaveManager;

// Settings with `levels[i]` levels in category i, each with gates every `step` levels.
std::shared_ptr<GameSettings> settingsWith(std::vector<int> levels, int step = 5) {
    auto settings = std::make_shared<GameSettings>();
    settings->mainSceneName = "Main";
    // Counts become categories in order, so {3, 2, 4} gives categories 0, 1 and 2 with three, two
    // and four levels.
    for (const int count : levels) {
        CategoryInfo category;
        // The entries stay default-constructed; only their number matters to the level rules
        // tested here.
        category.levelObjects.resize(static_cast<std::size_t>(count));
        category.levelUnlockStep = step;
        settings->gameCategory.push_back(std::move(category));
    }
    // Two different addresses, so that a test can tell from the answer alone which language was
    // picked.
    settings->adsHostZhUrl = "http://zh.example/ads";
    settings->adsHostEnUrl = "http://en.example/ads";
    return settings;
}

// One run of the game on a data folder: a runtime with a recording activity, an empty "Main"
// scene, and the hub (with a localisation manager below it) started by the first frame.
struct HubRun {
    struct Setup {
        // A test names just the fields it changes, and has to name them in this declaration order.
        // Left alone, a run gets one category of ten levels with a gate step of 5.
        std::shared_ptr<const GameSettings> settings = settingsWith({10});
        // When empty, the runtime options carry no device language.
        std::optional<engine::SystemLanguage> device;
        Language language = Language::NONE;
    };

    // The order matters. The main scene has to be registered under the name in the settings before
    // the first frame, and the settings and language have to be in place before finishBuilding,
    // because the hub reads them as it starts. When the constructor returns, one frame has already
    // run, so start-up records and log lines already exist.
    HubRun(const std::filesystem::path& data, Setup setup) {
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data;
        options.systemLanguage = setup.device;
        // The recorder goes into the runtime with the options, and `activity` is only a borrowed
        // pointer to it, for use while the run lives.
        options.nativeActivity = RecordingActivity::into(activity);
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = setup.settings;
        engine::SceneObject& texts = runtime->createBuildingObject("Localization", &root);
        texts.addComponent<LocalizationManager>().defaultyLanguage = setup.language;
        runtime->finishBuilding(root);
        runtime->runFrame();  // the first activation
    }
    // Ending the run here lets a later HubRun open the same folder. The hub and its services are
    // reached through static accessors, so runs are used one after another and do not overlap.
    ~HubRun() {
        if (runtime) {
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    // Gives -1 for a level without a stored state. GetUserPref hands back the live entry and makes
    // it when the key is absent, so even this read can add a key to the save; a test that lists
    // keys should do so before calling it.
    float levelState(int category, int level) const {
        return saves()->GetUserPref(TorvinManager::GetLevelName(category, level), -1.0f).value;
    }
    // The pointer belongs to whichever hub is current. Tests also write through it to set up a
    // save without playing levels.
    static GameSaveManager* saves() { return TorvinManager::gameSaveManager(); }
    // The "playTimes" value each customEvent "playTimes" carried.
    std::vector<std::string> playTimesEvents() const {
        std::vector<std::string> found;
        // Argument 0 is the event's name and argument 1 its payload. Custom events with other
        // names are passed over; a record with too few arguments or a non-string one makes at() or
        // std::get throw, which fails the test.
        for (const auto& record : activity->recordsOf("customEvent")) {
            if (std::get<std::string>(record.arguments.at(0)) == "playTimes") {
                found.push_back(std::get<std::string>(record.arguments.at(1)));
            }
        }
        return found;
    }

    std::unique_ptr<engine::Runtime> runtime;
    RecordingActivity* activity = nullptr;
    TorvinManager* hub = nullptr;
};

// Counts the saves while it lives.
class SaveCounter : public engine::Trackable {
public:
    SaveCounter() {
        // The callback holds a bare `this`, so the subscription must not outlast the object; the
        // destructor removes it with the same pair of arguments.
        GameSaveManager::OnDataSaved.subscribe(*this, this, [this] { ++saves; });
    }
    ~SaveCounter() override { GameSaveManager::OnDataSaved.unsubscribe(*this, this); }
    int saves = 0;
};

// For 1 this gives {"eventData":[{"key":"playTimes","value":"1"}]}. The count is quoted as a
// string, and the tests compare the whole text, so key order and spacing count too.
std::string playTimesJson(int times) {
    return R"({"eventData":[{"key":"playTimes","value":")" + std::to_string(times) + R"("}]})";
}

TEST(HubStartTest, MakesItsServicesCountsTheStartLoadsTheMainSceneAndTellsTheHost) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    TorvinManager& hub = *run.hub;
    EXPECT_EQ(TorvinManager::instance(), &hub);
    // The localisation manager sits on a child object, while the services checked below are
    // components on the hub's own object.
    EXPECT_EQ(TorvinManager::localizationManager(),
              hub.object().componentInChildren<LocalizationManager>());
    EXPECT_EQ(TorvinManager::analyticsManager(),
              hub.object().component<torvin::analytics::AnalyticsManager>());
    EXPECT_EQ(TorvinManager::gameSaveManager(), hub.object().component<GameSaveManager>());
    EXPECT_EQ(TorvinManager::webRequest(), hub.object().component<torvin::utils::WebRequest>());
    EXPECT_EQ(TorvinManager::shopManager(), nullptr) << "no shop catalogue";
    EXPECT_EQ(TorvinManager::spreadManager(), nullptr) << "SPREAD is off";
    EXPECT_NE(hub.object().find("AdsManager"), nullptr) << "the activity's messages go there";

    // The first start reports 1 and stores 2; then the host is asked to remove its splash.
    const std::vector<RecordingActivity::Record> expected = {
        {"customEvent", {std::string("playTimes"), playTimesJson(1)}, false},
        {"removeSlash", {}, false},
    };
    // The whole recording is compared, so an additional call or a changed order fails as well.
    EXPECT_EQ(run.activity->records(), expected);
    EXPECT_EQ(run.runtime->system<engine::Preferences>().getInt(Constants::PREF_KEY_PLAY_TIMES), 2);

    run.runtime->runFrame();  // the main scene loads at the end of the first frame
    EXPECT_EQ(run.runtime->currentScene().name(), "Main");
    EXPECT_EQ(TorvinManager::instance(), &hub) << "the hub survives the load";
}

TEST(HubStartTest, WithoutSettingsItSaysSoAndStillStarts) {
    testing_support::TemporaryFolder data("hub");
    // The capture has to be open before the run is made, because the message is logged during the
    // start.
    engine::ScopedLogCapture log;
    HubRun run(data.path(), {.settings = nullptr});
    EXPECT_EQ(log.errors("Please assign TorvinSettings..."), 1);
    EXPECT_NE(TorvinManager::gameSaveManager(), nullptr);
    EXPECT_EQ(run.hub->mainScene(), std::nullopt);
    EXPECT_EQ(run.hub->adsHostUrl(), "");
    EXPECT_FALSE(run.hub->IsOn(SwitcherType::CATEGORY));
    // Taken after the first frame, then compared after one more, the frame by which the main scene
    // is current in a run that has settings.
    const std::string scene = run.runtime->currentScene().name();
    run.runtime->runFrame();
    EXPECT_EQ(run.runtime->currentScene().name(), scene) << "no main scene to load";
}

TEST(HubStartTest, AnInterfaceRootOutsideTheHubIsReported) {
    for (const bool below : {true, false}) {
        SCOPED_TRACE(below ? "below the hub" : "elsewhere");
        auto runtime = testing_support::makeRuntime();
        // Both candidate objects exist in each pass; only the UICanvas pointer differs, so the
        // parentage alone decides whether the error appears.
        engine::SceneObject& elsewhere = runtime->createObject("Canvas");
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        engine::SceneObject& child = runtime->createBuildingObject("UICanvas", &root);
        auto& hub = root.addComponent<TorvinManager>();
        hub.gameSettings = settingsWith({1});
        hub.UICanvas = below ? &child : &elsewhere;
        // Opened before finishBuilding because the hub makes its check there; no frame is run
        // before the count is read.
        engine::ScopedLogCapture log;
        runtime->finishBuilding(root);
        EXPECT_EQ(log.errors("TorvinManager on \"TorvinManager\": UICanvas \"Canvas\" is not below "
                             "the hub's object, so its screens will not survive a scene load"),
                  below ? 0 : 1);
        // No HubRun is used here, so the teardown it would do has to be called by hand.
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(HubStartTest, TwoRunsOnOneFolderCountOneThenTwoAndKeepACompletedLevel) {
    testing_support::TemporaryFolder data("hub");
    {
        // The inner scope ends the first run before the second starts. The first reports 1 and
        // stores 2, and the second reports that stored 2.
        HubRun first(data.path(), {});
        EXPECT_EQ(first.playTimesEvents(), std::vector<std::string>{playTimesJson(1)});
        // The hub stands at category 0, level 0 here, so the entry for that level gets state 1 and
        // level 1 stays without one.
        first.hub->CompleteLevel(1);
    }
    HubRun second(data.path(), {});
    EXPECT_EQ(second.playTimesEvents(), std::vector<std::string>{playTimesJson(2)});
    EXPECT_EQ(second.levelState(0, 0), 1.0f);
    EXPECT_EQ(second.levelState(0, 1), -1.0f);
}

TEST(HubStartTest, ASecondHubInALaterSceneGoesAndTheFirstKeepsItsState) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    run.runtime->scenes().add("Later", [](engine::Scene& scene) {
        scene.createObject("TorvinManager").addComponent<TorvinManager>();
        return true;
    });
    // Values that a fresh hub would not hold, so a replaced or reset hub would show.
    run.hub->category = 2;
    run.hub->level = 7;
    run.hub->noAdsTimer = 30.0f;
    ASSERT_TRUE(run.runtime->loadScene("Later"));
    run.runtime->runFrames(2);
    EXPECT_EQ(TorvinManager::instance(), run.hub);
    EXPECT_EQ(run.runtime->currentScene().find("TorvinManager"), nullptr) << "the copy went";
    EXPECT_EQ(run.hub->category, 2);
    EXPECT_EQ(run.hub->level, 7);
    // Some of the 30 seconds run off during the frames, hence a lower bound and not equality.
    EXPECT_GT(run.hub->noAdsTimer, 29.0f);
    EXPECT_EQ(run.playTimesEvents().size(), 1u) << "the copy counted no start";
}

TEST(HubLevelTest, GatesOpenWithTheCategorysUnlockCount) {
    struct Case {
        int step;
        int unlocks;
        std::vector<int> locked;
        std::vector<int> open;
    };
    // A level is a gate when it is a non-zero multiple of the step, and it is locked while level /
    // step is greater than the unlock count. With step 5 and one unlock, 10 / 5 = 2 is more than
    // 1, so 10 is locked, while 5 / 5 = 1 is open. Only the gate itself is locked: 11 counts as
    // open even while 10 is shut. A step of zero or less gives no gates.
    const Case cases[] = {
        {5, 0, {5, 10}, {0, 1, 2, 3, 4, 6, 7, 8, 9, 11}},
        {5, 1, {10}, {0, 5, 6, 9}},
        {5, 2, {15}, {5, 10}},
        {0, 0, {}, {0, 1, 5, 10}},
        {-3, 0, {}, {0, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step) + ", unlocks " + std::to_string(c.unlocks));
        testing_support::TemporaryFolder data("hub");
        HubRun run(data.path(), {.settings = settingsWith({20}, c.step)});
        // The unlock count lives in the save as a float under the category's key. It is written
        // after the start, so the hub has to read it at the time of the question.
        HubRun::saves()->GetUserPref("category-0", 0.0f).value = static_cast<float>(c.unlocks);
        for (const int level : c.locked) {
            EXPECT_TRUE(run.hub->IsLevelLocked(level)) << "level " << level;
        }
        for (const int level : c.open) {
            EXPECT_FALSE(run.hub->IsLevelLocked(level)) << "level " << level;
        }
    }
}

TEST(HubLevelTest, FindNextLevelStopsAtTheFirstUnfinishedLevel) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {.settings = settingsWith({3, 2, 4})});
    TorvinManager& hub = *run.hub;
    // A position far from the answer, to show that the search starts from the first category and
    // not from where the hub stands.
    hub.category = 2;
    hub.level = 3;
    hub.FindNextLevel();  // a fresh save: the very first level, and only its entry is made
    EXPECT_EQ(hub.category, 0);
    EXPECT_EQ(hub.level, 0);
    // Looking up a level makes its entry, so the keys present show how far the search went. Going
    // past the first unfinished level would leave further keys in the save.
    std::vector<std::string> levelKeys;
    for (const auto& entry : HubRun::saves()->gameSave().prefDictionary().entries()) {
        if (entry.key.starts_with("level-")) {
            levelKeys.push_back(entry.key);
        }
    }
    EXPECT_EQ(levelKeys, std::vector<std::string>{"level-0-0"});

    // Finishes all three levels of category 0 and the first of category 1, which leaves level 1 of
    // category 1 as the next one.
    for (const auto& [category, level] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}}) {
        HubRun::saves()->GetUserPref(TorvinManager::GetLevelName(category, level), -1).value = 1;
    }
    hub.FindNextLevel();
    EXPECT_EQ(hub.category, 1);
    EXPECT_EQ(hub.level, 1);

    for (int category = 0; category < 3; ++category) {
        // Four levels are written for each category although the first two have only three and
        // two. The surplus entries lie outside the catalogue and must not affect the result, which
        // is level 3 of category 2.
        for (int level = 0; level < 4; ++level) {
            HubRun::saves()->GetUserPref(TorvinManager::GetLevelName(category, level), -1).value =
                1;
        }
    }
    hub.FindNextLevel();  // every level finished: the last level of the last category
    EXPECT_EQ(hub.category, 2);
    EXPECT_EQ(hub.level, 3);
}

TEST(HubLevelTest, CompletingALevelSavesOnlyWhenItsStateGetsBetter) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    run.hub->level = 4;
    // Declared after the run, so it is destroyed first and its handler is gone when the run's
    // teardown checks that none remain.
    SaveCounter counter;
    run.hub->CompleteLevel(1);
    // The state is already 1, so nothing improves and no second save follows.
    run.hub->CompleteLevel(1);
    EXPECT_EQ(counter.saves, 1);
    EXPECT_EQ(run.levelState(0, 4), 1.0f);
    run.hub->CompleteLevel(0);  // never worse
    EXPECT_EQ(counter.saves, 1);
    EXPECT_EQ(run.levelState(0, 4), 1.0f);
}

TEST(HubLevelTest, NextLevelFollowsTheCategory) {
    struct Case {
        int templates;
        bool unlimited;
        int level;
        bool hasNext;
    };
    // With three templates the last level is 2: from level 1 the next is 2, which exists, and from
    // level 2 it would be 3, which does not. An unlimited category has a next level from any
    // position, even 40, far past its templates.
    const Case cases[] = {
        {3, false, 1, true},
        {3, false, 2, false},
        {3, true, 2, true},
        {3, true, 40, true},
    };
    for (const Case& c : cases) {
        testing_support::TemporaryFolder data("hub");
        auto settings = settingsWith({c.templates});
        settings->gameCategory[0].unlimitLevel = c.unlimited;
        HubRun run(data.path(), {.settings = settings});
        run.hub->level = c.level;
        EXPECT_EQ(run.hub->HasNextLevel(), c.hasNext)
            << c.templates << " templates, level " << c.level << ", unlimited " << c.unlimited;
        // ForwardLevel moves on without asking HasNextLevel: in the second case it goes from 2 to
        // 3, past the last template. A caller that cares has to ask first.
        run.hub->ForwardLevel();
        EXPECT_EQ(run.hub->level, c.level + 1);
    }
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    run.hub->category = 5;  // not in the catalogue: no next level, no gates
    EXPECT_FALSE(run.hub->HasNextLevel());
    // Level 5 would be a locked gate in category 0, with step 5 and no unlocks, so the answer here
    // comes from the missing category.
    EXPECT_FALSE(run.hub->IsLevelLocked(5));
}

TEST(HubCurrencyTest, ChangesReportTheNewBalanceAndAreNotCheckedForZero) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    std::vector<std::pair<int, int>> reports;
    engine::Trackable listener;
    // The handler writes to the local `reports`, so it is unsubscribed before the test ends.
    GameEvent::CurrencyUpdated.subscribe(
        listener, &listener, [&](int balance, int index) { reports.emplace_back(balance, index); });
    // Each index has its own balance, and the event carries the new balance, not the change: 30,
    // then 30 - 50 = -20. ConsumeCurrency takes a positive amount and subtracts it, so 5 from an
    // empty balance reports -5.
    run.hub->UpdateCurrency(30, 0);
    run.hub->UpdateCurrency(-50, 0);
    run.hub->ConsumeCurrency(5, 1);
    GameEvent::CurrencyUpdated.unsubscribe(listener, &listener);
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{30, 0}, {-20, 0}, {-5, 1}}));
    EXPECT_EQ(run.hub->GetCurrency(0), -20);
    EXPECT_EQ(run.hub->GetCurrency(1), -5);
}

TEST(HubPromptTest, EachPromptIsGivenAtMostOncePerRunAndOnlyWhenDue) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    TorvinManager& hub = *run.hub;
    // A refusal must not use up the prompt. The notified flag is set only when the answer is true,
    // which is why the same call succeeds once a key is there.
    EXPECT_FALSE(hub.canNotifySpinWheel()) << "no keys";
    EXPECT_FALSE(hub._hasSpinWheelNotified) << "so the prompt is still to come";
    // Currency index 1 holds the keys that the spin wheel prompt looks for.
    hub.UpdateCurrency(1, 1);
    EXPECT_TRUE(hub.canNotifySpinWheel());
    EXPECT_FALSE(hub.canNotifySpinWheel());

    hub.noAdsTimer = 10.0f;
    EXPECT_FALSE(hub.canNotifyRemoveAds()) << "ad-free time left";
    hub.noAdsTimer = 0.0f;
    EXPECT_TRUE(hub.canNotifyRemoveAds());
    EXPECT_FALSE(hub.canNotifyRemoveAds());

    EXPECT_FALSE(hub.hasDailyRewardClaimed());
    EXPECT_TRUE(hub.canNotifyDailyReward());
    EXPECT_FALSE(hub.canNotifyDailyReward());

    // The stored flag alone is not enough: these settings have no tutorial template, so the answer
    // stays false even with the preference set.
    run.runtime->system<engine::Preferences>().setInt(Constants::PREF_KEY_TUTORIAL_SHOWN, 1);
    EXPECT_FALSE(hub.hasTutorialShown()) << "a game without a tutorial template";
}

TEST(HubPromptTest, TodaysClaimSilencesTheDailyRewardPrompt) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    GameSaveManager& saves = *HubRun::saves();
    // Claims with the save manager's own day, the same source for the test as for the save, so no
    // fixed date is needed.
    saves.GetPlayerLog().Claim(saves.today());
    EXPECT_TRUE(run.hub->hasDailyRewardClaimed());
    EXPECT_FALSE(run.hub->canNotifyDailyReward());
    // The claim refused the prompt, so the flag stays unset, as with the other refused prompts.
    EXPECT_FALSE(run.hub->_hasDailyRewardNotified);
}

TEST(HubTimerTest, TheAdFreeTimeRunsDownWithGameTimeOnly) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    engine::Runtime& runtime = *run.runtime;
    // Each frame advances 0.1 s, so one physics step is 0.1 / 5 = 0.02 s.
    testing_support::manualTime(runtime).setStep(0.1);  // five physics steps a frame
    run.hub->noAdsTimer = 1.0f;
    runtime.runFrame();
    EXPECT_NEAR(run.hub->noAdsTimer, 0.9f, 1e-4f);
    // Frames go on running at speed zero, but no game time passes, so the timer must keep its
    // value.
    runtime.clock().setGameSpeed(0.0f);
    runtime.runFrames(10);
    EXPECT_NEAR(run.hub->noAdsTimer, 0.9f, 1e-4f) << "stopped with game time";
    runtime.clock().setGameSpeed(1.0f);
    // Twenty frames are 2 s, well over the 0.9 s left. The countdown stops at the first step that
    // reaches zero or below, so it can overshoot by at most one step of 0.02; the bound of -0.021
    // leaves a little room for float rounding.
    runtime.runFrames(20);
    EXPECT_LE(run.hub->noAdsTimer, 0.0f);
    EXPECT_GT(run.hub->noAdsTimer, -0.021f) << "it stops once it is out";
}

TEST(HubEventTest, SelectionsMoveTheHubAndLevelOutcomesReachAnalyticsWhileEnabled) {
    testing_support::TemporaryFolder data("hub");
    HubRun run(data.path(), {});
    TorvinManager& hub = *run.hub;
    // Drops the records of the start, so the comparison below sees only what these events cause.
    run.activity->clear();
    // The default settings have only category 0, so this also shows that a selection is taken as
    // it comes, without a check against the catalogue. The selections come first because the
    // mission name is built from the hub's position: category 1 and level 3 give "level-1-3".
    GameEvent::CategorySelected.raise(1);
    GameEvent::LevelSelected.raise(3);
    GameEvent::LevelBegin.raise();
    GameEvent::LevelComplete.raise();
    GameEvent::LevelFail.raise("");
    EXPECT_EQ(hub.category, 1);
    EXPECT_EQ(hub.level, 3);
    EXPECT_EQ(hub.levelCompleted, 1);
    const std::vector<RecordingActivity::Record> expected = {
        {"missionBegin", {std::string("level-1-3")}, false},
        {"missionComplete", {std::string("level-1-3")}, false},
        {"missionFail", {std::string("level-1-3"), std::string()}, false},
    };
    EXPECT_EQ(run.activity->records(), expected);

    // Raised while the hub is disabled, the next two events must change neither its position nor
    // its count of completed levels.
    hub.setEnabled(false);
    GameEvent::LevelSelected.raise(8);
    GameEvent::LevelComplete.raise();
    EXPECT_EQ(hub.level, 3) << "a disabled hub hears nothing";
    EXPECT_EQ(hub.levelCompleted, 1);
    hub.setEnabled(true);
}

TEST(HubLogTest, InformationLinesNeedTheDebugSwitchAndErrorsDoNot) {
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "DEBUG on" : "DEBUG off");
        testing_support::TemporaryFolder data("hub");
        auto settings = settingsWith({10});
        settings->switchers = {{SwitcherType::DEBUG, debug}};
        // Opened before the run because the "playTimes 1" line is logged while the hub starts.
        engine::ScopedLogCapture log;
        HubRun run(data.path(), {.settings = settings});
        EXPECT_EQ(log.infos("playTimes 1"), debug ? 1 : 0);
        run.hub->LogError("broken");
        EXPECT_EQ(log.errors("broken"), 1);
    }
}

TEST(HubEndpointTest, TheLanguageRulePicksTheEndpoint) {
    using engine::SystemLanguage;
    struct Case {
        Language language;
        SystemLanguage device;
        const char* expected;
    };
    // An explicit language wins over the device, so the first two cases set the two against each
    // other. NONE leaves the choice to the device language.
    const Case cases[] = {
        {Language::ENGLISH, SystemLanguage::ChineseSimplified, "http://en.example/ads"},
        {Language::CHINESE, SystemLanguage::English, "http://zh.example/ads"},
        {Language::NONE, SystemLanguage::ChineseSimplified, "http://zh.example/ads"},
        {Language::NONE, SystemLanguage::English, "http://en.example/ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        testing_support::TemporaryFolder data("hub");
        HubRun run(data.path(), {.device = c.device, .language = c.language});
        EXPECT_EQ(run.hub->adsHostUrl(), c.expected);
    }
}

}  // namespace
