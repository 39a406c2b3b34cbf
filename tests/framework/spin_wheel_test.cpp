// The spin wheel as the hub shows it from the settings' template: the weighted draw, the turn
// that rests with the drawn segment under the pointer, tickets or the video button, the shop
// item on the last segment, one spin at a time, the close and its report, and the settings
// check that keeps a wheel table drawable.
#include "engine/content/asset_cache.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/platform/recording_activity.h"
#include "engine/time/random.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_system.h"
#include "framework/manager/settings_check.h"
#include "framework/manager/torvin_manager.h"
#include "framework/shop/item.h"
#include "framework/shop/shop_manager.h"
#include "framework/ui/reward_screen_controller.h"
#include "framework/ui/spin_wheel_button.h"
#include "framework/ui/spin_wheel_controller.h"
#include "tests/content/content_fixture.h"
#include "tests/framework/hub_fixture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using torvin::manager::GameSettings;
using torvin::manager::SpinRewardCurrency;
using torvin::manager::SpinWheel;
using torvin::manager::TorvinManager;
using torvin::ui::SpinWheelController;

// Indexes into the settings' currencies, also used as the currency argument of the hub's balance
// calls.
constexpr int kCoins = 0;
constexpr int kTickets = 1;
constexpr const char* kScreen = "TorvinManager/UICanvas/SpinWheelScreen";

// The wheel's z angle brought into [0, 360).
float restingAngle(const engine::SceneObject& wheel) {
    const float z = engine::quatToEulerDegrees(wheel.transform().localRotation()).z;
    // fmod keeps the sign of its first argument, so one call is not enough. An angle of -22.5
    // stays -22.5, becomes 337.5 with 360 added, and the outer fmod leaves it. An angle of 157.5
    // becomes 517.5 and comes back to 157.5.
    return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
}

// A table of eight coin segments (count 10 k + 10) with the given weights.
std::vector<SpinRewardCurrency> table(const std::array<int, 8>& weights) {
    std::vector<SpinRewardCurrency> entries;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        SpinRewardCurrency entry;
        entry.currencyIndex = kCoins;
        // Each segment pays a different amount, 10 for segment 0 up to 80 for segment 7, so a
        // change in the balance tells which segment was paid.
        entry.count = 10 * static_cast<int>(k) + 10;
        entry.weight = weights[k];
        entries.push_back(entry);
    }
    return entries;
}

// A started hub with the game's settings (the wheel's template, its shop catalogue) on a
// phone-sized screen, frames of 0.05 s. The reward screen is left out, so a won reward is
// shown at once and the wheel's continuation runs straight away.
class Wheel : public ::testing::Test {
protected:
    // `rewardScreen` keeps the settings' reward screen, which then holds the wheel's
    // continuation until it is closed.
    explicit Wheel(bool rewardScreen = false) {
        runtime = testing_support::hubRuntime(data.path(), activity);
        settings = testing_support::gameSettingsCopy(*runtime);
        if (!rewardScreen) {
            settings->rewardScreenTemplate = nullptr;
        }
        // Copying the settings leaves this pointer on the same wheel record, so the record is
        // copied as well. The tests can then change its table without touching the one they were
        // given.
        wheelTable = std::make_shared<SpinWheel>(*settings->spinWheelSetting);
        settings->spinWheelSetting = wheelTable;
        hub = &testing_support::placeHub(*runtime, settings);
        runFor(0.15);  // the first activation, the main scene, the shop's start
    }
    ~Wheel() override { testing_support::tearDownAndExpectNoHandlers(runtime); }

    void runFor(double seconds) { runtime->runFor(seconds); }
    int balance(int currency) { return hub->GetCurrency(currency); }

    // Opens the wheel through the hub and lets its panel open.
    SpinWheelController& open() {
        // Only the count is kept, so a test can tell a callback that came once from one that came
        // twice or not at all.
        hub->ShowSpinWheel([this] { ++closed; });
        runFor(0.5);
        engine::SceneObject* screen = hub->UICanvas->find("SpinWheelScreen");
        EXPECT_NE(screen, nullptr) << "the wheel is shown";
        wheel = screen ? screen->component<SpinWheelController>() : nullptr;
        EXPECT_NE(wheel, nullptr);
        return *wheel;
    }
    engine::SceneObject& wheelObject() { return *wheel->wheelRoot; }
    engine::SceneObject& segment(std::size_t k) { return *wheel->items.at(k); }
    std::string countOn(std::size_t k) {
        return segment(k).componentInChildren<engine::TextLabel>()->text();
    }
    const engine::Picture* iconOn(std::size_t k) {
        return segment(k).componentInChildren<engine::Image>()->picture().get();
    }
    // The ticket balance on the wheel's plate.
    std::string ticketsShown() {
        engine::SceneObject* count = wheel->object().find("Content/Card/Tickets/Count");
        return count ? count->component<engine::TextLabel>()->text() : "(none)";
    }
    // A button counts as shown only when its object and the ones above it are active; an empty
    // handle counts as not shown.
    bool shown(const engine::Handle<engine::Button>& button) {
        return button && button->object().isActiveInTree();
    }
    // Taps the control at `path` below the wheel's card through the input route.
    void tap(const std::string& path) {
        // For "Ticket" the script line reads "tap
        // TorvinManager/UICanvas/SpinWheelScreen/Content/Card/Ticket". Going through the input
        // system tests what a finger does, while the direct calls to Spin or DoSpin pass the
        // button by.
        const auto script = engine::TouchScript::parse(
            "tap " + std::string(kScreen) + "/Content/Card/" + path + "\n", "wheel.touch");
        ASSERT_TRUE(script) << script.reason();
        runtime->system<engine::InputSystem>().play(*script);
        runtime->runFrame();
        // The status is read after the frame in which the tap is played, so a script that could
        // not be carried out fails here with its reason.
        EXPECT_TRUE(runtime->system<engine::InputSystem>().scriptStatus())
            << runtime->system<engine::InputSystem>().scriptStatus().reason();
    }
    const torvin::shop::Item* firstLocked() {
        return TorvinManager::shopManager()->FindFirstLockedItem();
    }

    testing_support::TemporaryFolder data{"spin-wheel"};
    std::unique_ptr<engine::Runtime> runtime;
    engine::RecordingActivity* activity = nullptr;
    std::shared_ptr<GameSettings> settings;
    std::shared_ptr<SpinWheel> wheelTable;
    TorvinManager* hub = nullptr;
    SpinWheelController* wheel = nullptr;
    int closed = 0;
};

TEST_F(Wheel, WithOnlyTheFirstWeightEverySpinLandsOnSegmentZeroAtRest) {
    wheelTable->rewardCurrencies = table({1, 0, 0, 0, 0, 0, 0, 0});
    open();
    EXPECT_NEAR(restingAngle(wheelObject()), 157.5f, 1e-3f) << "segment 0 under the pointer";
    // Several spins in a row show that a turn starting from the last resting angle ends on the
    // segment again, without an error that adds up. The coins grow by 10 each time.
    for (int spin = 1; spin <= 4; ++spin) {
        SCOPED_TRACE(spin);
        // DoSpin is the turn without the ticket, so these spins work with an empty ticket balance.
        // Spin is the call that takes a ticket first.
        wheel->DoSpin();
        runFor(2.0);
        EXPECT_TRUE(wheel->spinning());
        EXPECT_GT(std::abs(restingAngle(wheelObject()) - 157.5f), 1.0f) << "mid-turn";
        // With the 2.0 s before it this makes 5.6 s, the time after which the tests expect a turn
        // to be over and its reward paid.
        runFor(3.6);
        EXPECT_FALSE(wheel->spinning());
        EXPECT_NEAR(restingAngle(wheelObject()), 157.5f, 1e-3f);
        EXPECT_EQ(balance(kCoins), 10 * spin);
    }
}

TEST_F(Wheel, EachDrawnSegmentComesToRestUnderThePointer) {
    open();
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        std::array<int, 8> weights{};
        weights[static_cast<std::size_t>(k)] = 1;
        // The table is replaced while the wheel is open, so this also shows that the draw reads
        // the settings' table at the moment of the spin.
        wheelTable->rewardCurrencies = table(weights);
        const int before = balance(kCoins);
        wheel->DoSpin();
        runFor(5.6);
        // One segment is 45 degrees wide and the angle falls as k grows. For k = 5 it is 157.5 -
        // 225 + 720 = 652.5, which fmod brings to 292.5. The 720 keeps the value positive: without
        // it k = 7 would give -157.5.
        const float expected = std::fmod(157.5f - 45.0f * static_cast<float>(k) + 720.0f, 360.0f);
        EXPECT_NEAR(restingAngle(wheelObject()), expected, 1e-3f);
        EXPECT_EQ(balance(kCoins) - before, k == 7 ? 0 : 10 * k + 10)
            << "the last segment holds the shop's first locked item";
    }
}

TEST(WheelDraw, EachSegmentIsChosenWithItsShareOfTheWeights) {
    const std::vector<SpinRewardCurrency> entries = table({1, 2, 3, 4, 5, 6, 7, 8});
    // A fixed seed gives the same draws on each run, so the tolerance below cannot fail by chance
    // from one run to the next.
    engine::Random random(20261223);
    // The weights add up to 36, so 36000 draws make the expected counts round: 1000 for weight 1,
    // 8000 for weight 8.
    constexpr int kDraws = 36000;
    std::array<int, 8> chosen{};
    for (int draw = 0; draw < kDraws; ++draw) {
        const int k = SpinWheelController::ChooseSegment(entries, random);
        // The index is checked with ASSERT because the next step writes into `chosen` with it.
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 8);
        ++chosen[static_cast<std::size_t>(k)];
    }
    for (int k = 0; k < 8; ++k) {
        const double share = (k + 1) / 36.0;
        // The spread of a binomial count. For k = 0 it is the root of 36000 * 1/36 * 35/36, about
        // 31, so the count may be some 125 away from 1000; for k = 7 it is about 79, which allows
        // some 316 around 8000.
        const double sigma = std::sqrt(kDraws * share * (1.0 - share));
        EXPECT_NEAR(chosen[static_cast<std::size_t>(k)], kDraws * share, 4.0 * sigma) << k;
    }
    EXPECT_NEAR(chosen[7] / double(kDraws), 8.0 / 36.0, 0.01);
}

TEST(WheelDraw, ATableWithoutWeightDrawsNothingAndAZeroWeightIsNeverDrawn) {
    struct Case {
        const char* name;
        std::vector<SpinRewardCurrency> entries;
        int only;  // the one segment every draw gives
    };
    // The answer -1 means that nothing can be drawn. What decides is the sum: -3 + 1 = -2 draws
    // nothing, while -1 + 2 = 1 still draws, and then only the entry with the positive weight.
    const Case cases[] = {
        {"no entry", {}, -1},
        {"all zero", table({0, 0, 0, 0, 0, 0, 0, 0}), -1},
        {"negative sum", table({-3, 1, 0, 0, 0, 0, 0, 0}), -1},
        {"one weight", table({0, 0, 0, 0, 0, 4, 0, 0}), 5},
        {"one weight after a negative", table({0, 0, -1, 0, 0, 0, 0, 2}), 7},
    };
    engine::Random random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated draws from one running generator, so a wrong segment that comes up only for
        // some random values has a chance to show.
        for (int draw = 0; draw < 50; ++draw) {
            EXPECT_EQ(SpinWheelController::ChooseSegment(c.entries, random), c.only);
        }
    }
}

TEST_F(Wheel, TheSpinButtonsFollowTheTickets) {
    wheelTable->rewardCurrencies = table({1, 1, 1, 1, 1, 1, 1, 0});  // no ticket to win
    // The amount comes first and the currency second; both are plain ints, so swapping them would
    // still compile.
    hub->UpdateCurrency(1, kTickets);
    open();
    EXPECT_TRUE(shown(wheel->ButtonWithTicket));
    EXPECT_FALSE(shown(wheel->ButtonWithVideo));
    EXPECT_EQ(ticketsShown(), "1");
    wheel->Spin();
    EXPECT_EQ(balance(kTickets), 0) << "the ticket is taken before the turn";
    EXPECT_FALSE(shown(wheel->ButtonWithTicket));
    EXPECT_TRUE(shown(wheel->ButtonWithVideo)) << "at once, not after the turn";
    // The buttons are checked without a frame in between, the plate only after some: its number is
    // allowed to lag a little behind the balance.
    runFor(0.2);
    EXPECT_EQ(ticketsShown(), "0") << "the balance follows";
    runFor(5.6);
    wheel->Spin();  // no ticket left: nothing is taken and nothing turns
    EXPECT_EQ(balance(kTickets), 0);
    EXPECT_FALSE(wheel->spinning());
    hub->UpdateCurrency(2, kTickets);  // a ticket won elsewhere brings the ticket button back
    EXPECT_TRUE(shown(wheel->ButtonWithTicket));
    EXPECT_FALSE(shown(wheel->ButtonWithVideo));
}

TEST_F(Wheel, ATapMidSpinTakesNoTicketAndPaysNothingMore) {
    wheelTable->rewardCurrencies = table({1, 0, 0, 0, 0, 0, 0, 0});
    hub->UpdateCurrency(3, kTickets);
    open();
    tap("Ticket");
    EXPECT_TRUE(wheel->spinning());
    EXPECT_EQ(balance(kTickets), 2);
    runFor(1.0);
    // Both buttons are locked for the length of the turn, the video one too, since either could
    // start a second spin.
    EXPECT_FALSE(wheel->ButtonWithTicket->interactable());
    EXPECT_FALSE(wheel->ButtonWithVideo->interactable());
    // Four ways to disturb the running turn: the button, the two calls behind it and the close.
    // None may take a ticket, restart the turn or end the wheel.
    tap("Ticket");
    wheel->Spin();
    wheel->DoSpin();
    tap("Close");
    runFor(5.0);
    EXPECT_EQ(balance(kTickets), 2) << "one ticket for the one spin";
    EXPECT_EQ(balance(kCoins), 10) << "paid once";
    // The close tapped mid-turn was dropped and is not made up for afterwards: the wheel is still
    // open, and the ticket tap below starts another spin.
    EXPECT_EQ(closed, 0) << "the close waits for the reward";
    EXPECT_TRUE(wheel->ButtonWithTicket->interactable()) << "idle again";
    tap("Ticket");
    runFor(5.6);
    EXPECT_EQ(balance(kTickets), 1);
    EXPECT_EQ(balance(kCoins), 20);
}

TEST_F(Wheel, TheLastSegmentWithNothingLockedGivesItsCurrency) {
    ASSERT_TRUE(wheelTable->ultraRewardFromShopItems) << "the game's wheel offers shop items";
    // The bound ends the loop even if enabling an item should not unlock it; the check after the
    // loop then fails instead of the test hanging.
    for (int item = 0; item < 20 && firstLocked(); ++item) {
        firstLocked()->SetEnable(true, false);
    }
    ASSERT_EQ(firstLocked(), nullptr);
    wheelTable->rewardCurrencies = table({0, 0, 0, 0, 0, 0, 0, 1});
    open();
    // Without an item the segment falls back to its own table entry, whose count is 10 * 7 + 10 =
    // 80.
    EXPECT_EQ(wheel->ultraRewardItem, nullptr);
    EXPECT_EQ(countOn(7), "80");
    EXPECT_EQ(iconOn(7), settings->currencies[kCoins].icon.get());
    wheel->DoSpin();
    runFor(5.6);
    EXPECT_EQ(balance(kCoins), 80);
}

TEST_F(Wheel, AWonItemHandsTheLastSegmentToTheNextLockedItem) {
    wheelTable->rewardCurrencies = table({0, 0, 0, 0, 0, 0, 0, 1});
    const torvin::shop::Item* first = firstLocked();
    ASSERT_NE(first, nullptr);
    open();
    EXPECT_EQ(wheel->ultraRewardItem, first);
    EXPECT_EQ(countOn(7), "1");
    EXPECT_EQ(iconOn(7), first->sprite.get());
    EXPECT_EQ(countOn(0), "10") << "the other segments show their currency";
    wheel->DoSpin();
    runFor(5.6);
    EXPECT_TRUE(first->unlocked());
    // The entry of segment 7 would pay 80 coins, so a balance of 0 shows that the item took the
    // place of the currency and was not added to it.
    EXPECT_EQ(balance(kCoins), 0) << "the item is the reward, not the coins";
    const torvin::shop::Item* next = firstLocked();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first);
    // The wheel looks for its next item in the continuation that follows the reward. With no
    // reward screen in these settings, that has already run by now.
    EXPECT_EQ(wheel->ultraRewardItem, next);
    EXPECT_EQ(iconOn(7), next->sprite.get());
}

// The same hub with the reward screen left in, which puts a pause between the payment and the
// wheel's continuation.
class WheelWithRewardScreen : public Wheel {
protected:
    WheelWithRewardScreen() : Wheel(true) {}
};

TEST_F(WheelWithRewardScreen, TheNextLockedItemTakesTheSegmentOnceTheRewardScreenIsClosed) {
    wheelTable->rewardCurrencies = table({0, 0, 0, 0, 0, 0, 0, 1});
    const torvin::shop::Item* first = firstLocked();
    ASSERT_NE(first, nullptr);
    open();
    wheel->DoSpin();
    runFor(5.6);
    EXPECT_TRUE(first->unlocked());
    EXPECT_TRUE(hub->isRewardScreenShowing) << "the won item is shown over the wheel";
    // Unlocking and refreshing the segment are two steps. The item is already unlocked here, but
    // the wheel's continuation waits behind the reward screen, so the segment still names it.
    EXPECT_EQ(wheel->ultraRewardItem, first) << "the segment keeps it while it is shown";
    engine::SceneObject* reward = hub->UICanvas->find("RewardScreen");
    ASSERT_NE(reward, nullptr);
    // Closing the reward screen lets the wheel go on; after one frame the segment holds the next
    // locked item.
    reward->component<torvin::ui::RewardScreenController>()->Close();
    runtime->runFrame();
    EXPECT_FALSE(hub->isRewardScreenShowing);
    EXPECT_EQ(wheel->ultraRewardItem, firstLocked());
    EXPECT_NE(wheel->ultraRewardItem, first);
    EXPECT_EQ(iconOn(7), firstLocked()->sprite.get());
}

TEST_F(Wheel, TheCloseCallsBackOnceReportsAndGoes) {
    open();
    EXPECT_TRUE(hub->isSpinWheelShowing);
    // The 100 makes a wrong call visible: had this callback run as well, `closed` would not be
    // exactly 1 further down.
    hub->ShowSpinWheel([this] { closed += 100; });  // one wheel at a time: dropped
    wheel->CloseSpinWheel();
    // The second close falls into the first one's closing time and must not bring a second
    // callback.
    wheel->CloseSpinWheel();
    runFor(0.2);
    EXPECT_EQ(closed, 0) << "the callback follows the close";
    // Together 0.7 s since the close: nothing may have been called after 0.2 s, and by now the
    // callback, the report and the removal must all be done.
    runFor(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(hub->isSpinWheelShowing) << "the report reached the hub";
    EXPECT_EQ(hub->UICanvas->find("SpinWheelScreen"), nullptr);
    open();
    EXPECT_TRUE(hub->isSpinWheelShowing) << "and the wheel can be shown again";
}

TEST_F(Wheel, TheButtonOnOtherScreensAsksTheHub) {
    engine::SceneObject& button = runtime->createObject("Button");
    button.addComponent<torvin::ui::SpinWheelButton>().ShowSpinWheel();
    EXPECT_TRUE(hub->isSpinWheelShowing);
    ASSERT_NE(hub->UICanvas->find("SpinWheelScreen"), nullptr);
    EXPECT_FALSE(activity->recordsOf("hideNativeAd").empty()) << "the native ad is hidden";
}

TEST_F(Wheel, AWheelTemplateWithoutItsControllerIsDoneAtOnce) {
    // This template loads without trouble but carries no wheel controller, so the hub finds out
    // only after it has made the copy.
    settings->spinWheelScreenTemplate =
        runtime->system<engine::AssetCache>().load<engine::Template>(
            "templates/framework/confirm_screen.json");
    ASSERT_NE(settings->spinWheelScreenTemplate, nullptr);
    hub->ShowSpinWheel([this] { ++closed; });
    EXPECT_EQ(closed, 1) << "nobody would ever call back";
    // A flag left set would make the hub drop later requests, because it shows one wheel at a
    // time.
    EXPECT_FALSE(hub->isSpinWheelShowing);
    runtime->runFrame();
    EXPECT_EQ(hub->UICanvas->find("ConfirmScreen"), nullptr) << "the copy is thrown away";
}

TEST(WheelSettingsCheck, ReportsATableThatCannotBeDrawn) {
    struct Case {
        const char* name;
        const char* weights;
        const char* fault;  // "" for none
    };
    // The limit is the largest int. 2147483647 + 1 = 2147483648 no longer fits, and the expected
    // text names that number, so the check has to add in a wider type than the weights have.
    const Case cases[] = {
        {"fine", "1, 0, 3", ""},
        {"all zero", "0, 0, 0",
         "records/wheel.json: $.fields.rewardCurrencies: the weights add up to 0; the wheel "
         "draws a segment only when they add up to more than 0 and at most 2147483647\n"},
        {"negative", "2, -1, 3",
         "records/wheel.json: $.fields.rewardCurrencies[1].weight: a negative weight (-1); a "
         "segment's chance is its weight over the sum, so weights are 0 or more\n"},
        {"past the draw", "2147483647, 1",
         "records/wheel.json: $.fields.rewardCurrencies: the weights add up to 2147483648; "
         "the wheel draws a segment only when they add up to more than 0 and at most "
         "2147483647\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content_test::TempContent content;
        std::string entries;
        std::string weights = c.weights;
        for (std::size_t at = 0; at <= weights.size();) {
            // With no further separator find gives npos, and the minimum turns that into the end
            // of the text, so the last weight is cut out like the others.
            const std::size_t comma = std::min(weights.find(", ", at), weights.size());
            entries += (entries.empty() ? "" : ", ") +
                       std::string(R"({"currencyIndex": 0, "count": 5, "weight": )") +
                       weights.substr(at, comma - at) + "}";
            // Steps over the comma and the space. For "1, 0, 3" the starts are 0, 3 and 6; after
            // the last weight `at` is 7 + 2 = 9, which is past the length of 7 and ends the loop.
            at = comma + 2;
        }
        content.write(
            "records/wheel.json",
            R"({"record": "SpinWheel", "fields": {"rewardCurrencies": [)" + entries + "]}}");
        // The whole text is compared, so an additional fault or a changed path inside the record
        // fails too; the valid table must give an empty text.
        EXPECT_EQ(content_test::describe(torvin::manager::checkSettingsFiles(content.root())),
                  c.fault);
    }
}

}  // namespace
