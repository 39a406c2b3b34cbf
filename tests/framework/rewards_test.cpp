// The rewards: the daily reward screen (its cards from the log and today's date, the late
// normal claim, the extra claim, the last day's shop item, one claim per screen), the reward
// screen (the rising line, the balance after a currency, a close before the end), the balance
// labels (the two-half animation, the format, the truncation) and the attention markers. The
// screens are the real templates of the settings, on a hub with a save and a calendar that
// the tests move.
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/content/placed_template.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/platform/calendar.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/currency_label.h"
#include "framework/ui/daily_reward_controller.h"
#include "framework/ui/game_canvas_controller.h"
#include "framework/ui/notable_marker_currency.h"
#include "framework/ui/notable_marker_daily_reward.h"
#include "framework/ui/reward_screen_controller.h"
#include "tests/framework/game_screen_scene.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using torvin::currency::ui::CurrencyLabel;
using torvin::manager::DailyReward;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;
using torvin::save::GameSaveManager;
using torvin::save::PlayerLog;
using torvin::ui::DailyRewardController;
using torvin::ui::RewardScreenController;

// Time checks in this file are as fine as this step: runFor(0.02) is two frames, and a limit is
// tested a few frames before and after it, not on it.
constexpr double kStep = 0.01;  // seconds per frame, of game and real time alike

// A started hub with the game's settings and screens, its save in a folder of the test and
// today on a calendar the test moves; the settings' daily table can be replaced before start.
class Rewards : public ::testing::Test {
protected:
    // Everything a test may want to change before the hub starts is prepared here, and start() is
    // left to the test. The runtime shares the calendar object, so moving it later changes the
    // runtime's date as well.
    Rewards() {
        engine::RuntimeOptions options = testing_support::testOptions(kStep);
        options.dataDirectory = data.path();
        options.calendar = calendar;
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        // The hub loads its main scene by name, so a scene of that name must exist. This one
        // builds nothing and reports success.
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
        const auto loaded =
            runtime->system<engine::AssetCache>().load<GameSettings>("records/game_settings.json");
        EXPECT_TRUE(loaded) << "the settings asset loads";
        // A copy, so that a test's changes to these settings do not reach the object held by the
        // asset cache. If loading failed, a default object keeps the pointer usable while the
        // expectation above reports the failure.
        settings =
            loaded ? std::make_shared<GameSettings>(*loaded) : std::make_shared<GameSettings>();
        settings->mainSceneName = "Main";
        // The daily table is copied as well and put back into the settings, so a test can edit it
        // through daily and the hub will read the edited table.
        daily = settings->dailyRewardSetting
                    ? std::make_shared<DailyReward>(*settings->dailyRewardSetting)
                    : std::make_shared<DailyReward>();
        settings->dailyRewardSetting = daily;
    }
    ~Rewards() override { testing_support::tearDownAndExpectNoHandlers(runtime); }

    void start() {
        // A building object is not activated until finishBuilding. That leaves time to hand the
        // hub its settings and canvas, which its first activation then finds in place.
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settings;
        engine::SceneObject& canvas = runtime->createBuildingObject("UICanvas", &root);
        canvas.addComponent<engine::Canvas>();
        canvas.addComponent<engine::LayoutRect>().stretchToParent();
        hub->UICanvas = &canvas;
        runtime->finishBuilding(root);
        runtime->runFrame();  // the first activation
        runtime->runFrame();  // the main scene, and the shop binds its catalogue
    }

    PlayerLog& log() { return TorvinManager::gameSaveManager()->GetPlayerLog(); }
    std::string today() { return TorvinManager::gameSaveManager()->today(); }
    void runFor(double seconds) { runtime->runFor(seconds); }
    // A screen whose destruction has been asked for counts as gone, although the object may stay
    // in the tree until the frame clears it. Tests can therefore check for a closed screen without
    // depending on that moment.
    engine::SceneObject* screen(const std::string& name) {
        engine::SceneObject* found = hub->UICanvas->find(name);
        return found && !found->destroyAsked() ? found : nullptr;
    }
    DailyRewardController* dailyScreen() {
        engine::SceneObject* found = screen("DailyRewardScreen");
        return found ? found->component<DailyRewardController>() : nullptr;
    }
    RewardScreenController* rewardScreen() {
        engine::SceneObject* found = screen("RewardScreen");
        return found ? found->component<RewardScreenController>() : nullptr;
    }
    static std::string textOf(engine::SceneObject& root, const std::string& path) {
        engine::SceneObject* found = root.find(path);
        engine::TextLabel* label = found ? found->component<engine::TextLabel>() : nullptr;
        // The text for a missing label cannot match an expected value, so a wrong path shows up by
        // name in the failed comparison instead of as a null pointer.
        return label ? label->text() : "<no label at " + path + ">";
    }
    // Which day cards glow and which are ticked.
    std::vector<int> glowing() { return cards("Glow"); }
    std::vector<int> ticked() { return cards("Tick"); }
    // The objects are named Day1 to Day7 but the answer counts from 0, like currentIndex and the
    // claimed event's slot: a glowing Day3 gives 2. A daily screen must be open, since its pointer
    // is used unchecked.
    std::vector<int> cards(const std::string& part) {
        std::vector<int> shown;
        for (int day = 1; day <= 7; ++day) {
            engine::SceneObject* found = dailyScreen()->object().find(
                "Content/Card/Days/Day" + std::to_string(day) + "/" + part);
            if (found && found->activeFlag()) {
                shown.push_back(day - 1);
            }
        }
        return shown;
    }
    bool shown(const std::string& path) {
        engine::SceneObject* found = dailyScreen()->object().find(path);
        // Asks about the whole chain of parents, so a part inside a hidden panel counts as not
        // shown. The card lists above look at the part's own flag instead.
        return found && found->isActiveInTree();
    }
    // Looks at the direct children of the reward screen only, and answers an empty list when no
    // such screen is open.
    std::vector<engine::SceneObject*> balances() {
        std::vector<engine::SceneObject*> found;
        if (RewardScreenController* reward = rewardScreen()) {
            for (const auto& child : reward->object().children()) {
                if (child->component<CurrencyLabel>()) {
                    found.push_back(child.get());
                }
            }
        }
        return found;
    }
    // Every item of the shop unlocked, so the last day has nothing to offer but its currency.
    void unlockTheWholeShop() {
        for (const auto& category : settings->shopItems) {
            for (const auto& item : category.items) {
                item->SetEnable(true, false);
            }
        }
    }

    // The folder and the calendar are declared before the runtime that uses them, so they are
    // destroyed after it.
    testing_support::TemporaryFolder data{"rewards"};
    std::shared_ptr<engine::ManualCalendar> calendar = std::make_shared<engine::ManualCalendar>(
        std::chrono::year(2026) / std::chrono::December / 23);
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<DailyReward> daily;
    TorvinManager* hub = nullptr;
};

// ---------------------------------------------------------------------------------------
// The daily reward

TEST_F(Rewards, TheCardsFollowTheClaimsAndTheDate) {
    struct Case {
        const char* name;
        int claimTimes;
        bool claimedToday;
        std::vector<int> glowing;
        std::vector<int> ticked;
    };
    // claimTimes counts claims over all weeks, and the cards show its place in the current week.
    // Nine claims are one week and two days: 9 - 7 = 2, so card 2 glows when today is open. If the
    // ninth was made today, nothing glows and cards 0 and 1 stay ticked. Seven claims with the
    // last made today still show the full week, not the start of a new one.
    const Case cases[] = {
        {"first run", 0, false, {0}, {}},
        {"day 1 claimed today", 1, true, {}, {0}},
        {"nine claims, not today", 9, false, {2}, {0, 1}},
        {"nine claims, the ninth today", 9, true, {}, {0, 1}},
        {"a whole week claimed today", 7, true, {}, {0, 1, 2, 3, 4, 5, 6}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log().claimTimes = c.claimTimes;
        log().claimDate = c.claimedToday ? today() : "01/01/2000";
        hub->ShowDailyReward(nullptr);
        ASSERT_NE(dailyScreen(), nullptr);
        EXPECT_EQ(glowing(), c.glowing);
        EXPECT_EQ(ticked(), c.ticked);
        EXPECT_EQ(shown("Content/Card/Buttons"), !c.claimedToday);
        EXPECT_EQ(shown("Content/Card/Claimed"), c.claimedToday);
        // The glowing list is empty once today is claimed, so front() may be asked for in the open
        // cases only.
        if (!c.claimedToday) {
            EXPECT_EQ(dailyScreen()->currentIndex, c.glowing.front());
        }
        EXPECT_EQ(textOf(dailyScreen()->object(), "Content/Card/Days/Day1/Count"), "100")
            << "day 1 shows its count from the table";
        // Closing is animated, so the screen is given a second to go. The next case needs it gone,
        // because it opens a new screen to read the changed log.
        dailyScreen()->CloseDailyReward();
        runFor(1.0);
        EXPECT_EQ(dailyScreen(), nullptr) << "closed";
        EXPECT_FALSE(hub->isDailyRewardShowing);
    }
}

TEST_F(Rewards, TheNormalClaimIsInvisibleForOneAndAHalfSecondsAndUsableAfterTwoAndAHalf) {
    start();
    hub->ShowDailyReward(nullptr);
    ASSERT_NE(dailyScreen(), nullptr);
    engine::GroupControl& normal = *dailyScreen()->buttonNormal;
    engine::Button& button = *normal.object().component<engine::Button>();
    EXPECT_FALSE(button.interactable()) << "the layout starts it unusable";
    // The checks stay 0.05 s clear of the limits: 1.45 s lies before the fade begins at 1.5 s, and
    // 2.55 s after it ends at 2.5 s. One frame of 0.01 s more or less cannot decide the result.
    runFor(1.45);
    EXPECT_EQ(normal.alpha(), 0.0f);
    EXPECT_FALSE(button.interactable());
    runFor(0.5);  // 1.95 s: half faded in
    EXPECT_GT(normal.alpha(), 0.3f);
    EXPECT_LT(normal.alpha(), 0.7f);
    EXPECT_FALSE(button.interactable());
    runFor(0.6);  // 2.55 s
    EXPECT_EQ(normal.alpha(), 1.0f);
    EXPECT_TRUE(button.interactable());
    // The extra claim's background pulses on real time, so it goes on at game speed 0.
    runtime->clock().setGameSpeed(0.0f);
    const float before = dailyScreen()->buttonExBackground->transform().localScale().x;
    runFor(0.2);
    EXPECT_NE(dailyScreen()->buttonExBackground->transform().localScale().x, before);
    runtime->clock().setGameSpeed(1.0f);
}

TEST_F(Rewards, TheExtraClaimOfAFiftyCoinDayGrantsAHundredAndTheCallbackWaitsForTheRewardScreen) {
    // Must come before start(). Day 1 now pays 50 of currency 0, which the extra claim doubles to
    // 100.
    daily->rewardCurrencies[0] = {0, 50};
    start();
    const int coins = hub->GetCurrency(0);
    int done = 0;
    hub->ShowDailyReward([&] { ++done; });
    std::vector<int> claimed;
    // The address of the local list is the key under which the handler is removed at the end. The
    // handler writes to that list, so it has to be unsubscribed before the list goes out of scope.
    GameEvent::DailyRewardClaimed.subscribe(*hub, &claimed,
                                            [&](int slot) { claimed.push_back(slot); });
    runFor(0.5);
    dailyScreen()->ClaimEx();
    dailyScreen()->ClaimEx();  // a second press while the screen closes
    // Only the first of the three presses may count. If all were paid, the balance would grow by
    // 100 + 100 + 50 = 250 instead of 100.
    dailyScreen()->ClaimNormal();
    EXPECT_EQ(hub->GetCurrency(0), coins) << "nothing is paid before the screen has closed";
    runFor(1.0);
    EXPECT_EQ(dailyScreen(), nullptr);
    EXPECT_FALSE(hub->isDailyRewardShowing);
    EXPECT_EQ(hub->GetCurrency(0), coins + 100) << "paid twice, once";
    EXPECT_EQ(log().claimTimes, 1);
    EXPECT_EQ(log().claimDate, today());
    EXPECT_EQ(claimed, std::vector<int>{0});
    ASSERT_NE(rewardScreen(), nullptr);
    EXPECT_EQ(rewardScreen()->rewardCount->text(), "+100");
    EXPECT_EQ(done, 0) << "the callback waits for the reward screen";
    // Close calls back before it returns, so done is checked without a frame. The frame that
    // follows lets the hub finish with the screen.
    rewardScreen()->Close();
    EXPECT_EQ(done, 1);
    runtime->runFrame();
    EXPECT_EQ(rewardScreen(), nullptr);
    EXPECT_FALSE(hub->isRewardScreenShowing);
    GameEvent::DailyRewardClaimed.unsubscribe(*hub, &claimed);
}

TEST_F(Rewards, TheLastDayOffersTheFirstLockedShopItemOrItsCurrencyWhenNothingIsLocked) {
    daily->ultraRewardFromShopItems = true;
    // Items unlocked by a condition ignore their unlock flag: only those bought can all be
    // unlocked by hand here.
    for (auto& category : settings->shopItems) {
        // Done before start(), so that the shop binds a catalogue from which these items are
        // already missing.
        std::erase_if(category.items, [](const auto& item) {
            return dynamic_cast<const torvin::shop::ItemUnlockable*>(item.get()) != nullptr;
        });
    }
    start();
    ASSERT_NE(TorvinManager::shopManager(), nullptr);
    struct Case {
        const char* name;
        bool everythingUnlocked;
    };
    // The order of the cases is fixed: unlocking the whole shop is not undone, so the case that
    // needs a locked item has to run first.
    for (const Case c : {Case{"an item is locked", false}, Case{"nothing locked", true}}) {
        SCOPED_TRACE(c.name);
        if (c.everythingUnlocked) {
            unlockTheWholeShop();
        }
        // Six earlier claims make the next one the seventh, so the last card, number 6, is on
        // offer. Setting this in each round also brings the count back from the 7 left by the
        // round before.
        log().claimTimes = 6;
        log().claimDate = "";
        // Taken before the claim, because afterwards this item is no longer locked. The pointer is
        // used later to check that the claim unlocked this very item.
        const torvin::shop::Item* locked = TorvinManager::shopManager()->FindFirstLockedItem();
        ASSERT_EQ(locked == nullptr, c.everythingUnlocked)
            << (locked ? locked->id + (locked->save ? " bound" : " unbound") : "");
        // Both rounds share one save, so the balance and the history are compared with their
        // values at the start of the round and not with zero.
        const int coins = hub->GetCurrency(0);
        const std::size_t histories = log().ultraRewardClaimHistories.size();
        hub->ShowDailyReward(nullptr);
        ASSERT_NE(dailyScreen(), nullptr);
        EXPECT_EQ(glowing(), std::vector<int>{6});
        const std::string lastCount =
            textOf(dailyScreen()->object(), "Content/Card/Days/Day7/Count");
        // An item counts as 1, while the currency falls back to the table's 500 for the last day.
        EXPECT_EQ(lastCount, c.everythingUnlocked ? "500" : "1");
        // The normal claim can be pressed from 2.5 s on, so the test waits beyond that, as a
        // player would have to.
        runFor(3.0);
        dailyScreen()->ClaimNormal();
        runFor(1.0);
        ASSERT_NE(rewardScreen(), nullptr);
        if (c.everythingUnlocked) {
            EXPECT_EQ(hub->GetCurrency(0), coins + 500);
            EXPECT_EQ(rewardScreen()->rewardCount->text(), "+500");
            // A history entry is written for a shop item only; a last day paid in currency leaves
            // the list as it was.
            EXPECT_EQ(log().ultraRewardClaimHistories.size(), histories);
        } else {
            EXPECT_EQ(hub->GetCurrency(0), coins) << "an item pays no currency";
            EXPECT_TRUE(locked->unlocked());
            EXPECT_EQ(rewardScreen()->rewardCount->text(), "+1");
            ASSERT_EQ(log().ultraRewardClaimHistories.size(), histories + 1);
            EXPECT_EQ(log().ultraRewardClaimHistories.back().shopItemId, locked->id);
            EXPECT_EQ(log().ultraRewardClaimHistories.back().shopCategoryName, locked->category);
        }
        EXPECT_EQ(log().claimTimes, 7);
        rewardScreen()->Close();
        runtime->runFrame();
    }
}

TEST_F(Rewards, AClaimOnOneDayAndTheNextDaysOfferAfterTheDateMoves) {
    start();
    EXPECT_TRUE(hub->canNotifyDailyReward());
    hub->ShowDailyReward(nullptr);
    runFor(3.0);
    dailyScreen()->ClaimNormal();
    runFor(1.0);
    rewardScreen()->Close();
    runtime->runFrame();
    EXPECT_TRUE(hub->hasDailyRewardClaimed());

    hub->ShowDailyReward(nullptr);
    // Opened again on the same day, the screen is only for looking: card 0 is ticked, no card
    // glows and the claim buttons are replaced by the claimed notice.
    EXPECT_EQ(glowing(), std::vector<int>{});
    EXPECT_EQ(ticked(), std::vector<int>{0});
    EXPECT_TRUE(shown("Content/Card/Claimed"));
    dailyScreen()->CloseDailyReward();
    runFor(1.0);

    // Nothing but the date changes here. The hub has to compare the stored claim date with today
    // each time it is asked; a remembered answer would still say claimed.
    calendar->advanceDays(1);
    EXPECT_FALSE(hub->hasDailyRewardClaimed());
    hub->ShowDailyReward(nullptr);
    // One claim has been made, so the next card is number 1, and the first keeps its tick.
    EXPECT_EQ(glowing(), std::vector<int>{1});
    EXPECT_EQ(ticked(), std::vector<int>{0});
    EXPECT_TRUE(shown("Content/Card/Buttons"));
    dailyScreen()->CloseDailyReward();
    runFor(1.0);
}

// After a won level the game screen offers the daily reward while today's is unclaimed, once
// per run, and moves on when its business is done.
TEST_F(Rewards, AWonLevelOffersTheDailyRewardOnceAndTheNextLevelFollowsItsEnd) {
    runtime->scenes().add("Game", testing_support::buildGameScreenScene);
    start();
    int forwards = 0;
    bool giftShown = false;  // the win panel's daily reward button
    GameEvent::ForwardLevel.subscribe(*hub, &forwards, [&] { ++forwards; });
    // Plays one round from loading the game scene to pressing on. An ASSERT in here leaves only
    // this lambda, not the test. The gift button is read before ForwardLevel, while the win panel
    // is still up.
    const auto winAndGoOn = [&] {
        runtime->loadScene("Game");
        runFor(0.3);
        auto* game = runtime->findFirst<torvin::ui::GameCanvasController>();
        ASSERT_NE(game, nullptr);
        // Raised by hand, so no level has to be played to bring up the win panel.
        GameEvent::LevelComplete.raise();
        runFor(0.5);
        engine::SceneObject* gift = game->object().find("Win/Content/Card/Daily Reward");
        ASSERT_NE(gift, nullptr);
        giftShown = gift->isActiveInTree();
        game->ForwardLevel();
    };
    winAndGoOn();
    ASSERT_NE(dailyScreen(), nullptr) << "offered after the first win of the day";
    EXPECT_TRUE(giftShown);
    EXPECT_EQ(forwards, 0) << "the next level waits for the daily reward";
    runFor(3.0);
    dailyScreen()->ClaimNormal();
    runFor(1.0);
    ASSERT_NE(rewardScreen(), nullptr);
    EXPECT_EQ(forwards, 0);
    // The wait runs through two screens: the daily reward's end opens the reward screen, and
    // closing that one moves on to the next level, still within this call.
    rewardScreen()->Close();
    EXPECT_EQ(forwards, 1) << "the reward screen's end moves on";
    winAndGoOn();
    EXPECT_EQ(dailyScreen(), nullptr) << "claimed today: not offered again";
    EXPECT_FALSE(giftShown);
    // In the second round nothing is offered, so ForwardLevel goes on at once and adds its one to
    // the count.
    EXPECT_EQ(forwards, 2);
    GameEvent::ForwardLevel.unsubscribe(*hub, &forwards);
}

// The game from its boot scene: the main screen's gift button opens the daily reward over the
// main screen, which must not take the taps meant for the hub's screens, and the claim pays.
TEST(RewardsInTheGame, TheGiftButtonOpensTheDailyRewardOverTheMainScreenAndItsClaimPays) {
    testing_support::TemporaryFolder data("rewards-game");
    // The script counts frames of 1/60 s, as the window runs them.
    auto runtime = testing_support::makeRuntimeWithData(data.path(), 1.0 / 60.0);
    runtime->system<engine::UiSystem>().setScreenSize({540.0f, 960.0f});
    ASSERT_TRUE(engine::loadManifestScenes(*runtime).has_value());
    ASSERT_TRUE(runtime->loadScene("Boot"));
    // Time for the boot scene to hand over to the main scene, where the script's taps begin.
    runtime->runFrames(3);
    ASSERT_EQ(runtime->currentScene().name(), "Main");
    const char* content = std::getenv("STRAVO_CONTENT_DIR");
    // The scripts lie beside the content folder: for /game/content the path is
    // /game/tools/scripts. When the variable is not set, both are looked for from the working
    // directory.
    const std::filesystem::path scripts =
        std::filesystem::path(content ? content : "content").parent_path() / "tools" / "scripts";
    const auto script = engine::TouchScript::load(scripts / "daily_reward.touch");
    ASSERT_TRUE(script) << script.reason();
    engine::InputSystem& input = runtime->system<engine::InputSystem>();
    input.play(*script);
    // One frame beyond the script's own length, so that its last step has been handled before the
    // status is read.
    runtime->runFrames(script->frameCount() + 1);
    EXPECT_TRUE(input.scriptStatus()) << input.scriptStatus().reason();
    TorvinManager* hub = TorvinManager::instance();
    ASSERT_NE(hub, nullptr);
    // The data folder is new, so the balance starts at 0 and 100 is the whole payment. A claim
    // counted twice would show 200.
    EXPECT_EQ(hub->GetCurrency(0), 100) << "day 1 paid once";
    EXPECT_TRUE(hub->hasDailyRewardClaimed());
    EXPECT_NE(runtime->findFirst<RewardScreenController>(), nullptr);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// ---------------------------------------------------------------------------------------
// The reward screen

TEST_F(Rewards, ACurrencyRewardRisesAndShowsTheNewBalanceAfterOnePointNineSeconds) {
    start();
    // The reward screen shows an amount but does not pay it, so the currency is added first. The
    // balance read next is what the label must show.
    hub->UpdateCurrency(100, 0);
    const int balance = hub->GetCurrency(0);
    hub->ShowRewardScreen(0, 100, nullptr);
    RewardScreenController* reward = rewardScreen();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardCount->text(), "+100");
    EXPECT_EQ(reward->rewardIcon->picture(), settings->currencies[0].icon);
    EXPECT_FALSE(reward->rewardPreview->object().activeFlag()) << "no preview for a currency";
    // The box is looked at on both sides of its change: at 0.3 s it is still closed, at 0.5 s it
    // is open.
    runFor(0.3);
    EXPECT_TRUE(reward->boxClose->activeFlag()) << "still shaking";
    runFor(0.2);
    EXPECT_FALSE(reward->boxClose->activeFlag());
    EXPECT_TRUE(reward->boxOpen->activeFlag());
    // The balance is due at 1.9 s. There must be none at 1.8 s and exactly one at 1.95 s.
    runFor(1.3);  // 1.8 s
    EXPECT_TRUE(balances().empty());
    runFor(0.15);  // 1.95 s
    const auto shownBalances = balances();
    ASSERT_EQ(shownBalances.size(), 1u);
    // One more frame for the new label to write its text before it is read.
    runtime->runFrame();
    EXPECT_EQ(shownBalances[0]->component<CurrencyLabel>()->currencyLabel->text(),
              std::to_string(balance));
    EXPECT_EQ(reward->rewardObject->alpha(), 1.0f);
    EXPECT_EQ(reward->rewardObject->object().component<engine::LayoutRect>()->anchoredPosition().y,
              100.0f);
    reward->Close();
    runtime->runFrame();
}

TEST_F(Rewards, ClosingTheRewardScreenMidAnimationCallsBackOnceAndRunsNothingAfter) {
    start();
    // The two moments fall into different parts of the animation: at 0.2 s the box is still
    // shaking, at 1.2 s it is open and the balance has yet to come.
    for (const double closeAt : {0.2, 1.2}) {
        SCOPED_TRACE(closeAt);
        engine::ScopedLogCapture log;
        int done = 0;
        hub->ShowRewardScreen(0, 25, [&] { ++done; });
        runFor(closeAt);
        RewardScreenController* reward = rewardScreen();
        ASSERT_NE(reward, nullptr);
        reward->Close();
        // The second call must do nothing, or the caller would go on twice.
        reward->Close();
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(hub->isRewardScreenShowing);
        // Runs well past 1.9 s, when an animation that was not stopped would have added a balance
        // to the closed screen.
        runFor(3.0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(screen("RewardScreen"), nullptr);
        EXPECT_TRUE(hub->UICanvas->children().empty()) << "no balance made after the close";
        EXPECT_TRUE(log.sink().lines().empty());
    }
}

TEST_F(Rewards, AnItemRewardShowsItsPictureAsIconAndPreview) {
    start();
    // The icon of currency 1 serves as the item's picture here. Passing a picture instead of a
    // currency index selects the item form of the call, which has a preview and adds no balance.
    const auto picture = settings->currencies[1].icon;
    hub->ShowRewardScreen(picture, 1, nullptr);
    RewardScreenController* reward = rewardScreen();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(reward->rewardCount->text(), "+1");
    EXPECT_EQ(reward->rewardIcon->picture(), picture);
    EXPECT_EQ(reward->rewardPreview->picture(), picture);
    // 0.6 s beyond the moment at which a currency reward would have shown its balance.
    runFor(2.5);
    EXPECT_TRUE(balances().empty()) << "no balance after an item";
    reward->Close();
    runtime->runFrame();
}

// ---------------------------------------------------------------------------------------
// Balance labels

class Labels : public Rewards {
protected:
    // Makes a label from the real template under a holder of its own on the hub's canvas. The
    // index is set before Setup, which reads it, and one frame runs before the label is handed
    // out.
    CurrencyLabel& label(int index = 0) {
        const auto file = runtime->system<engine::AssetCache>().load<engine::Template>(
            "templates/framework/currency_label.json");
        EXPECT_TRUE(file);
        engine::SceneObject& holder = runtime->createObject("Holder", hub->UICanvas.get());
        holder.addComponent<engine::LayoutRect>();
        CurrencyLabel* made = file->makeCopy<CurrencyLabel>(*runtime, &holder);
        made->currencyIndex = index;
        made->Setup();
        runtime->runFrame();
        return *made;
    }
    static std::string text(CurrencyLabel& label) { return label.currencyLabel->text(); }
    static float scale(CurrencyLabel& label) {
        return label.currencyLabel->transform().localScale().x;
    }
};

TEST_F(Labels, TwoUpdatesTwentyMillisecondsApartEndOnTheSecond) {
    start();
    CurrencyLabel& shown = label();
    hub->UpdateCurrency(10, 0);
    const int first = hub->GetCurrency(0);
    // Two frames into the shrink. The label still shows the old 0, since an update that starts the
    // animation writes its amount at the end of the shrink.
    runFor(0.02);
    EXPECT_LT(scale(shown), 1.0f) << "the first update started the shrink";
    EXPECT_EQ(text(shown), "0") << "written once the shrink is done";
    // This one arrives while the animation runs, so the text changes at once, from 0 straight to
    // 15. At the end of the shrink the first update's 10 must not overwrite it.
    hub->UpdateCurrency(5, 0);
    const int second = hub->GetCurrency(0);
    EXPECT_EQ(text(shown), std::to_string(second)) << "written at once during the animation";
    runFor(0.05);
    EXPECT_EQ(text(shown), std::to_string(second)) << "the shrink's end keeps the last amount";
    runFor(0.1);
    EXPECT_EQ(text(shown), std::to_string(second));
    EXPECT_EQ(scale(shown), 1.0f);
    EXPECT_FALSE(shown.tween.isPlaying());
    // Guards the test itself: with equal amounts the checks above could not tell the first update
    // from the second.
    EXPECT_NE(first, second);
}

TEST_F(Labels, EveryVisibleLabelOfTheCurrencyHearsTheChangeAndOthersDoNot) {
    start();
    CurrencyLabel& coinsA = label(0);
    CurrencyLabel& coinsB = label(0);
    CurrencyLabel& tickets = label(1);
    const std::string ticketsBefore = text(tickets);
    hub->UpdateCurrency(42, 0);
    runFor(0.2);
    EXPECT_EQ(text(coinsA), "42");
    EXPECT_EQ(text(coinsB), "42");
    EXPECT_EQ(text(tickets), ticketsBefore);
}

TEST_F(Labels, TheBalanceIsTruncatedThenFormatted) {
    struct Case {
        float saved;
        const char* format;
        const char* shown;
        bool logged;
    };
    // The fraction is dropped before formatting: 1234.7 gives 1234, where F0 alone would round to
    // 1235, and -3.9 goes toward zero to -3. Doubled braces print as one, so "{{{0:F0}}}" gives
    // {7}. The last three formats cannot be used, for a wrong index, a missing brace and too large
    // a precision; they fall back to the plain number and log it.
    const Case cases[] = {
        {1234.7f, "{0:F0}", "1234", false}, {1250.0f, "{0:F0}", "1250", false},
        {-3.9f, "{0:F0}", "-3", false},     {7.0f, "{0:F2}", "7.00", false},
        {7.0f, "x{0}", "x7", false},        {7.0f, "{{{0:F0}}}", "{7}", false},
        {7.0f, "{1}", "7", true},           {7.0f, "{0:N", "7", true},
        {7.0f, "{0:F99}", "7", true},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Sets the saved balance directly through the returned reference, without the change event
        // that would start an animation.
        TorvinManager::gameSaveManager()->GetUserPref("currency-0", 0.0f).value = c.saved;
        CurrencyLabel& shown = label();
        // Opened after the label was made, so it collects just what the second Setup, with this
        // case's format, has to say.
        engine::ScopedLogCapture log;
        shown.currencyFormat = c.format;
        shown.Setup();
        EXPECT_EQ(text(shown), c.shown);
        EXPECT_EQ(log.sink().lines().empty(), !c.logged);
    }
}

TEST_F(Labels, ALabelOfACurrencyTheSettingsDoNotListHidesItself) {
    start();
    // The settings list currencies 0 and 1, so 2 is the first index past the end and -1 lies below
    // the start.
    for (const int index : {2, -1}) {
        CurrencyLabel& shown = label(index);
        EXPECT_FALSE(shown.object().activeFlag()) << index;
    }
}

// ---------------------------------------------------------------------------------------
// Attention markers

class Markers : public Rewards {
protected:
    // Built as a building object so that the badge is assigned before the marker is first
    // activated; the activation already decides whether the badge shows.
    template <class Marker>
    Marker& marker() {
        engine::SceneObject& button = runtime->createBuildingObject("Button", nullptr);
        engine::SceneObject& badge = runtime->createBuildingObject("Badge", &button);
        Marker& made = button.addComponent<Marker>();
        made.marker = &badge;
        runtime->finishBuilding(button);
        runtime->runFrame();
        return made;
    }
    static bool badgeShown(torvin::ui::NotableMarker& marker) {
        return marker.marker->activeFlag();
    }
};

TEST_F(Markers, TheTicketMarkerFollowsSpendingAndWinning) {
    start();
    // Brings the tickets to exactly 1 whatever the save starts with: from 3, for example, the
    // change is 1 - 3 = -2.
    hub->UpdateCurrency(1 - hub->GetCurrency(1), 1);
    auto& tickets = marker<torvin::ui::NotableMarkerCurrency>();
    tickets.currencyIndex = 1;
    // The marker was activated before its index was set, so it has to be asked once by hand to
    // look at the tickets.
    tickets.UpdateMarker();
    EXPECT_TRUE(badgeShown(tickets));
    // No frame runs between the change and the check, so the marker must react within the currency
    // event itself.
    hub->UpdateCurrency(-1, 1);
    EXPECT_FALSE(badgeShown(tickets)) << "gone as soon as the last ticket is spent";
    // Winning coins must not bring back the badge of a currency that stands at 0.
    hub->UpdateCurrency(5, 0);
    EXPECT_FALSE(badgeShown(tickets));
    hub->UpdateCurrency(1, 1);
    EXPECT_TRUE(badgeShown(tickets)) << "back when one is won";
}

TEST_F(Markers, TheDailyMarkerFollowsTheClaimAndComesBackTheNextDayOnEnable) {
    start();
    auto& daily = marker<torvin::ui::NotableMarkerDailyReward>();
    EXPECT_TRUE(badgeShown(daily));
    hub->ShowDailyReward(nullptr);
    runFor(3.0);
    dailyScreen()->ClaimNormal();
    runFor(1.0);
    EXPECT_FALSE(badgeShown(daily)) << "gone right after the claim";
    rewardScreen()->Close();
    calendar->advanceDays(1);
    runtime->runFrame();
    EXPECT_FALSE(badgeShown(daily)) << "the date is compared only on enable and on a claim";
    // Switching the object off and on enables the marker again, and that is when it compares the
    // claim date with the new day.
    daily.object().setActive(false);
    daily.object().setActive(true);
    EXPECT_TRUE(badgeShown(daily));
}

TEST(MarkersWithoutHub, StayHidden) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& button = runtime->createObject("Button");
    // Both markers share this one badge, so each must be tested from a known state.
    engine::SceneObject& badge = runtime->createObject("Badge", &button);
    auto& tickets = button.addComponent<torvin::ui::NotableMarkerCurrency>();
    auto& daily = button.addComponent<torvin::ui::NotableMarkerDailyReward>();
    tickets.marker = &badge;
    daily.marker = &badge;
    tickets.UpdateMarker();
    EXPECT_FALSE(badge.activeFlag());
    // The ticket marker has just hidden the badge. Showing it again makes sure that the next check
    // proves the daily marker's own work.
    badge.setActive(true);
    daily.UpdateMarker();
    EXPECT_FALSE(badge.activeFlag());
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
