// The hub's screens and questions: one guarded question at a time, the grants of a yes, the
// answer after the close, the payment buttons, the tutorial's and the review's conditions,
// the mask, and the dismissal reports. The screens are the real templates of the settings.
#include "engine/content/asset_cache.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/log/log.h"
#include "engine/platform/address_opener.h"
#include "engine/platform/desktop_activity.h"
#include "engine/platform/preferences.h"
#include "engine/platform/recording_activity.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_system.h"
#include "framework/bridge/ads_manager.h"
#include "framework/manager/constants.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/confirm_canvas_controller.h"
#include "framework/ui/mask_controller.h"
#include "framework/ui/tutorial_controller.h"
#include "tests/framework/hub_fixture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using torvin::manager::CategoryInfo;
using torvin::manager::Constants;
using torvin::manager::GameSettings;
using torvin::manager::PaymentMethod;
using torvin::manager::SwitcherType;
using torvin::manager::TorvinManager;
using torvin::ui::ConfirmCanvasController;

// Asks one of the hub's questions.
using Question = void (*)(TorvinManager&, TorvinManager::AnswerCallback);
// The method is a template argument, not a captured value, so each instantiation is a plain
// function whose address fits Question and can stand in the constant tables below. A lambda with a
// capture would not convert to that pointer type.
template <void (TorvinManager::*ask)(TorvinManager::AnswerCallback)>
void asking(TorvinManager& hub, TorvinManager::AnswerCallback callback) {
    (hub.*ask)(std::move(callback));
}

// A row for tests that treat the questions alike. `root` has to equal the name of the object that
// the hub puts directly under UICanvas, since screens() compares it and screen() looks it up.
struct NamedQuestion {
    const char* name;
    Question ask;
    const char* root;  // the root object of its screen
};
// These four share the one flag isConfirmScreenShowing. The rate and review questions are left out
// because they open whatever that flag says.
const NamedQuestion kGuardedQuestions[] = {
    {"spin wheel", &asking<&TorvinManager::ConfirmSpinWheel>, "ConfirmSpinWheelScreen"},
    {"unlock level", &asking<&TorvinManager::ConfirmUnlockLevel>, "ConfirmUnlockLevelScreen"},
    {"skip level", &asking<&TorvinManager::ConfirmSkipLevel>, "ConfirmSkipLevelScreen"},
    {"remove ads", &asking<&TorvinManager::ConfirmRemoveAds>, "ConfirmRemoveAdsScreen"},
};

// The game's settings (their screen templates) with one category of ten levels, gates every
// five, a main scene that is empty and the store addresses of a test.
std::shared_ptr<GameSettings> gameSettings(engine::Runtime& runtime) {
    // Works on a copy, so the changes made here and in the tests do not reach the asset held by
    // the cache.
    auto settings = testing_support::gameSettingsCopy(runtime);
    settings->mainSceneName = "Main";
    CategoryInfo category;
    // Ten default levels are enough, as the tests look at the lock and not at what a level holds.
    // With a step of 5, the level of index 5 is behind a gate: locked at an unlock count of 0,
    // open at 1.
    category.levelObjects.resize(10);
    category.levelUnlockStep = 5;
    // Replaces the game's own categories, so index 0 is this one and its unlock count is stored
    // under "category-0".
    settings->gameCategory = {category};
    auto market = std::make_shared<torvin::spread::MarketInfo>();
    // The package is what the host is asked about; the answer then decides between the market
    // address and the web address, which differ so that a test can tell which one was opened.
    market->marketPackage = "com.store.app";
    market->marketUrl = "market://details?id=com.example.stravo";
    market->marketWebUrl = "https://store.example/apps/details?id=com.example.stravo";
    settings->marketInfo = market;
    return settings;
}

// A started hub (services made, the main scene loaded) with its interface root below it, on a
// phone-sized screen, with the native host recorded and the opened addresses kept.
class HubScreens : public ::testing::Test {
protected:
    // `desktopHost`: the desktop host's ad networks in place of the recorded host.
    explicit HubScreens(bool reviewOn = true, bool desktopHost = false) {
        // The launcher and the settings have to be in place before the hub is, because its first
        // activation already runs on them. `activity` is filled in only for the recorded host, so
        // tests on the desktop host must not use it.
        runtime = testing_support::hubRuntime(data.path(), activity, desktopHost);
        runtime->system<engine::AddressOpener>().setLauncher(
            [this](const std::string& address) { opened.push_back(address); });
        settings = gameSettings(*runtime);
        // Changes the entry for REVIEW if the list has one and adds none, so the other switches
        // stay as the game ships them.
        for (auto& switcher : settings->switchers) {
            if (switcher.type == SwitcherType::REVIEW) {
                switcher.value = reviewOn;
            }
        }
        // The hub gets a read-only pointer to the same settings object that the fixture keeps.
        // That is why a test can swap a template or a payment method later and have the next
        // question follow it.
        hub = &testing_support::placeHub(*runtime, settings);
        runtime->runFrame();  // the first activation
        runtime->runFrame();  // the main scene
    }
    // Done in the destructor's body, while the members are still alive: the launcher's lambda
    // writes to `opened` through `this` for as long as the runtime exists.
    ~HubScreens() override { testing_support::tearDownAndExpectNoHandlers(runtime); }

    engine::SceneObject& canvas() { return *hub->UICanvas; }
    // The screens under the interface root, by name.
    std::vector<std::string> screens() {
        std::vector<std::string> names;
        for (const auto& child : canvas().children()) {
            // A screen that has been asked to go can still be among the children until the runtime
            // removes it. Leaving it out lets a test check for an empty root without running
            // another frame.
            if (!child->destroyAsked()) {
                names.push_back(child->name());
            }
        }
        return names;
    }
    // Null both when no such object exists and when its root has no ConfirmCanvasController, as
    // with the tutorial and the mask. The name is a path below UICanvas.
    ConfirmCanvasController* screen(const std::string& name) {
        engine::SceneObject* found = canvas().find(name);
        return found ? found->component<ConfirmCanvasController>() : nullptr;
    }
    void runFor(double seconds) { runtime->runFor(seconds); }
    // Presses yes or no on the screen `name` once it has opened, and lets it close.
    void answer(const std::string& name, bool yes) {
        // Half a second lets the opening panel finish before the press, and the second afterwards
        // covers the closing and the callback that follows it. The failed assertion leaves this
        // helper alone; the calling test goes on.
        runFor(0.5);
        ConfirmCanvasController* question = screen(name);
        ASSERT_NE(question, nullptr) << name << " is shown";
        yes ? question->Confirm() : question->Cancel();
        runFor(1.0);
    }
    // Reads category 0 whatever hub->category is, with 0 for a count not stored yet. The entry is
    // returned by reference, which is how tests reset it through `value`.
    float unlockCount() {
        return TorvinManager::gameSaveManager()->GetUserPref("category-0", 0.0f).value;
    }

    // Declared ahead of the runtime so that it is destroyed after it: the runtime's data directory
    // must outlive whatever the runtime still has open there.
    testing_support::TemporaryFolder data{"hub-screens"};
    std::unique_ptr<engine::Runtime> runtime;
    std::shared_ptr<GameSettings> settings;
    engine::RecordingActivity* activity = nullptr;
    // Belongs to an object of the runtime, so it is not to be used once the runtime has been torn
    // down.
    TorvinManager* hub = nullptr;
    std::vector<std::string> opened;
};

// Every guarded question takes its turn as the first, on one hub. This also checks that an answer
// frees the guard, since the next turn could not open its screen otherwise.
TEST_F(HubScreens, OneGuardedQuestionAtATimeAndTheOthersNeverCallBack) {
    for (const NamedQuestion& first : kGuardedQuestions) {
        SCOPED_TRACE(first.name);
        std::vector<std::string> answers;
        first.ask(*hub, [&](bool yes) {
            answers.push_back(first.name + std::string(yes ? " yes" : " no"));
        });
        // No frame has run since the question was asked: the guard goes up within the call, so a
        // second request in the same frame is already refused.
        EXPECT_TRUE(hub->isConfirmScreenShowing);
        for (const NamedQuestion& second : kGuardedQuestions) {
            // All four are asked, the open one included, so a question does not get past its own
            // guard either. A callback that did run would add a bare name, which the exact
            // comparison below would catch.
            second.ask(*hub, [&](bool) { answers.push_back(second.name); });
        }
        EXPECT_EQ(screens(), std::vector<std::string>{first.root}) << "only the first shows";
        answer(first.root, false);
        EXPECT_EQ(answers, std::vector<std::string>{first.name + std::string(" no")})
            << "the dropped questions never call back";
        EXPECT_FALSE(hub->isConfirmScreenShowing);
        EXPECT_TRUE(screens().empty());
    }
}

TEST_F(HubScreens, TheRateAndReviewQuestionsHaveNoGuard) {
    // Left open to the end, so the guard is up while the other two are asked and answered.
    hub->ConfirmUnlockLevel(nullptr);
    int answers = 0;
    hub->ShowConfirmRate([&](bool) { ++answers; });
    hub->ShowConfirmReview([&](bool) { ++answers; });
    // The names come in the order of asking, because a new screen is added behind its siblings.
    EXPECT_EQ(screens(), (std::vector<std::string>{"ConfirmUnlockLevelScreen", "ConfirmRateScreen",
                                                   "ConfirmReviewScreen"}));
    answer("ConfirmRateScreen", true);
    answer("ConfirmReviewScreen", false);
    EXPECT_EQ(answers, 2);
    // Closing the two unguarded screens must not clear a flag that belongs to another question.
    EXPECT_TRUE(hub->isConfirmScreenShowing) << "the unlock question is still open";
}

// The order under test is grant, close, callback, guard cleared. Most of it can be seen only from
// inside the callback, so the checks on the order sit there and the totals are compared after the
// loop.
TEST_F(HubScreens, AYesGrantsBeforeTheCallbackWhichComesAfterTheClose) {
    struct Case {
        const char* name;
        Question ask;
        const char* root;
        std::vector<bool> answers;  // one question after the other
        float unlocks;              // the category's unlock count afterwards
        float adFreeSeconds;        // noAdsTimer afterwards
    };
    const Case cases[] = {
        {"unlock yes",
         &asking<&TorvinManager::ConfirmUnlockLevel>,
         "ConfirmUnlockLevelScreen",
         {true},
         1,
         0},
        {"unlock no",
         &asking<&TorvinManager::ConfirmUnlockLevel>,
         "ConfirmUnlockLevelScreen",
         {false},
         0,
         0},
        {"two remove-ads yeses",
         &asking<&TorvinManager::ConfirmRemoveAds>,
         "ConfirmRemoveAdsScreen",
         {true, true},
         0,
         1800},
        {"skip yes",
         &asking<&TorvinManager::ConfirmSkipLevel>,
         "ConfirmSkipLevelScreen",
         {true},
         0,
         0},
        {"spin wheel yes",
         &asking<&TorvinManager::ConfirmSpinWheel>,
         "ConfirmSpinWheelScreen",
         {true},
         0,
         0},
    };
    // Frames have to run for the panels to open and close, about 1.5 s for an answer. At normal
    // speed that time would be taken off noAdsTimer and the exact comparison with 1800 would fail.
    runtime->clock().setGameSpeed(0.0f);  // the ad-free time stands still; panels do not
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one hub and one save, so both grants are put back to zero here. This is
        // done for the case and not for each answer, so the two remove-ads yeses count towards one
        // total.
        hub->noAdsTimer = 0.0f;
        TorvinManager::gameSaveManager()->GetUserPref("category-0", 0.0f).value = 0.0f;
        for (const bool yes : c.answers) {
            // Empty until the callback runs, which keeps a callback that did not come apart from
            // one that answered no.
            std::optional<bool> heard;
            c.ask(*hub, [&](bool answer) {
                heard = answer;
                EXPECT_TRUE(hub->isConfirmScreenShowing) << "the guard clears after the callback";
                // The screen's object still exists at this point, with its content switched off;
                // it is gone by the time the answer helper returns.
                EXPECT_EQ(screen(c.root)->tweeningCanvas->contentGroup->object().activeFlag(),
                          false)
                    << "the answer comes once the screen has closed";
                // Only "unlock yes" opens level 5. "Skip yes" is a yes with no unlocks, so the
                // level has to stay locked, as it does after a no.
                EXPECT_EQ(hub->IsLevelLocked(5), !(yes && c.unlocks > 0))
                    << "the unlock is in memory when the callback runs";
            });
            answer(c.root, yes);
            EXPECT_EQ(heard, std::optional<bool>(yes));
            EXPECT_TRUE(screens().empty()) << "the screen is gone after its answer";
        }
        EXPECT_FLOAT_EQ(unlockCount(), c.unlocks);
        EXPECT_FLOAT_EQ(hub->noAdsTimer, c.adFreeSeconds);
    }
}

// The question is asked under category 0 and answered under category 1. The grant has to land in
// "category-1", so the hub must not keep the category from the time of asking.
TEST_F(HubScreens, TheUnlockCountsForTheCategoryCurrentAtTheAnswer) {
    CategoryInfo second;
    second.levelObjects.resize(10);
    second.levelUnlockStep = 5;
    // Added after the hub has started; it is seen because hub and fixture share the settings
    // object.
    settings->gameCategory.push_back(second);
    hub->ConfirmUnlockLevel(nullptr);
    hub->category = 1;
    answer("ConfirmUnlockLevelScreen", true);
    EXPECT_FLOAT_EQ(unlockCount(), 0.0f);
    EXPECT_FLOAT_EQ(TorvinManager::gameSaveManager()->GetUserPref("category-1", 0.0f).value, 1);
}

TEST_F(HubScreens, ANegativeAdFreeTimeStartsFromZero) {
    // Simply adding to the time left would give 30 seconds less than the full duration.
    hub->noAdsTimer = -30.0f;
    hub->ConfirmRemoveAds(nullptr);
    // Asking runs no frame, so stopping the clock here is still in time: the timer has not moved,
    // and the frames run by the answer will not count it down.
    runtime->clock().setGameSpeed(0.0f);
    answer("ConfirmRemoveAdsScreen", true);
    EXPECT_FLOAT_EQ(hub->noAdsTimer, Constants::NoAdsWithVideoDuration);
}

// The method is chosen in the settings before the question is asked, and the card is looked at
// straight after, with no frame between. The choice of buttons is thus made while the screen is
// set up and not at a later update.
TEST_F(HubScreens, ThePayingQuestionsShowTheButtonsOfTheirPaymentMethod) {
    struct Case {
        const char* name;
        Question ask;
        const char* root;
        // A pointer to the settings member, so one loop can set the payment of the unlock question
        // in some rows and of the skip question in others.
        torvin::manager::PaymentConfig GameSettings::*config;
        PaymentMethod method;
        bool videoShown;
    };
    const Case cases[] = {
        {"unlock by video", &asking<&TorvinManager::ConfirmUnlockLevel>, "ConfirmUnlockLevelScreen",
         &GameSettings::unlockLevelPaymentConfig, PaymentMethod::REWARDED_VIDEO, true},
        {"unlock by coins", &asking<&TorvinManager::ConfirmUnlockLevel>, "ConfirmUnlockLevelScreen",
         &GameSettings::unlockLevelPaymentConfig, PaymentMethod::GAME_CURRENCY, false},
        {"skip by video", &asking<&TorvinManager::ConfirmSkipLevel>, "ConfirmSkipLevelScreen",
         &GameSettings::skipLevelPaymentConfig, PaymentMethod::REWARDED_VIDEO, true},
        {"skip by coins", &asking<&TorvinManager::ConfirmSkipLevel>, "ConfirmSkipLevelScreen",
         &GameSettings::skipLevelPaymentConfig, PaymentMethod::GAME_CURRENCY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ((*settings).*c.config).paymentMethod = c.method;
        c.ask(*hub, nullptr);
        engine::SceneObject* card = canvas().find(std::string(c.root) + "/Content/Card");
        ASSERT_NE(card, nullptr);
        // Both groups are present in the template whichever method is set; the unused one is
        // switched off and not removed. The script test further down relies on this when it taps a
        // hidden button.
        EXPECT_EQ(card->find("Video")->activeFlag(), c.videoShown);
        EXPECT_EQ(card->find("Coins")->activeFlag(), !c.videoShown);
        // Clears the guard, without which the question of the next case would be dropped and its
        // card not found.
        answer(c.root, false);
    }
}

// The caller hears false within the call, so a game waiting for the answer does not hang.
TEST_F(HubScreens, AQuestionWithoutItsScreenAnswersNoAtOnceAndLeavesNoGuard) {
    settings->confirmUnlockLevelScreenTemplate = nullptr;
    std::vector<bool> answers;
    hub->ConfirmUnlockLevel([&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(hub->isConfirmScreenShowing);
    EXPECT_TRUE(screens().empty());
    // Shows that the guard is free in practice and not just by its flag: another guarded question
    // opens at once.
    hub->ConfirmSkipLevel(nullptr);
    EXPECT_EQ(screens(), std::vector<std::string>{"ConfirmSkipLevelScreen"});
}

TEST_F(HubScreens, TheTutorialShowsOnceAtATimeAndOnlyWithATemplate) {
    engine::Preferences& preferences = runtime->system<engine::Preferences>();
    std::vector<bool> answers;
    const auto noting = [&](bool yes) { answers.push_back(yes); };

    // Keeps the template alive while the settings hold null, to be put back for the second half.
    const auto tutorial = settings->tutorialScreenTemplate;
    settings->tutorialScreenTemplate = nullptr;
    hub->ShowTutorial(noting);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "no template: false at once";
    EXPECT_EQ(preferences.getInt(Constants::PREF_KEY_TUTORIAL_SHOWN, 0), 0) << "nothing stored";
    EXPECT_TRUE(screens().empty());

    settings->tutorialScreenTemplate = tutorial;
    answers.clear();
    hub->ShowTutorial(noting);
    EXPECT_TRUE(hub->isTutorialShowing);
    EXPECT_EQ(preferences.getInt(Constants::PREF_KEY_TUTORIAL_SHOWN, 0), 1);
    // Unlike a guarded confirmation, which drops the request in silence, a refused tutorial
    // answers false. The first one's callback is still to come.
    hub->ShowTutorial(noting);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "a second one while shown: false at once";
    EXPECT_EQ(screens(), std::vector<std::string>{"TutorialScreen"});

    runFor(0.5);
    // Completing the tutorial lowers the guard at once; the true for the caller is looked for only
    // after the second that lets the screen close.
    canvas()
        .find("TutorialScreen")
        ->component<torvin::ui::TutorialController>()
        ->ComplateTutorial();
    EXPECT_FALSE(hub->isTutorialShowing) << "its dismissal report reached the hub";
    runFor(1.0);
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    EXPECT_TRUE(screens().empty());
}

TEST_F(HubScreens, OnlyTheReportOfAGuardedKindClearsItsGuard) {
    // The flags are raised by hand with no screen behind them, so whatever clears one of them can
    // only be the report being tested.
    hub->isTutorialShowing = hub->isDailyRewardShowing = hub->isSpinWheelShowing =
        hub->isRewardScreenShowing = hub->isConfirmScreenShowing = true;
    hub->ScreenDismissed(nullptr);
    hub->ConfirmSpinWheel(nullptr);  // not shown: the guard is set
    engine::SceneObject& reporter = runtime->createObject("Reporter");
    // The component is made here and was not shown by the hub, so the kind of controller is what
    // counts, not which screen it came from. A confirmation leaves its guard up, as that one is
    // cleared after the question's callback.
    hub->ScreenDismissed(&reporter.addComponent<ConfirmCanvasController>());
    EXPECT_TRUE(hub->isTutorialShowing && hub->isDailyRewardShowing && hub->isSpinWheelShowing &&
                hub->isRewardScreenShowing && hub->isConfirmScreenShowing)
        << "a confirmation's report and none change nothing";
    hub->ScreenDismissed(&reporter.addComponent<torvin::ui::TutorialController>());
    EXPECT_FALSE(hub->isTutorialShowing);
    EXPECT_TRUE(hub->isDailyRewardShowing && hub->isConfirmScreenShowing);
}

TEST_F(HubScreens, TheMaskIsShownOnceUntilItIsHidden) {
    hub->ShowMaskScreen("LOCALIZATION_KEY_PLEASE_WAIT");
    hub->ShowMaskScreen("LOCALIZATION_KEY_PLEASE_WAIT");
    EXPECT_EQ(screens(), std::vector<std::string>{"MaskScreen"});
    ASSERT_TRUE(hub->maskController);
    hub->HideMaskScreen();
    // The hub lets go of the mask within the call, with no frame in between, which is what allows
    // the next ShowMaskScreen to open a new one.
    EXPECT_FALSE(hub->maskController);
    EXPECT_TRUE(screens().empty());
    hub->HideMaskScreen();  // nothing to hide
    hub->ShowMaskScreen("");
    EXPECT_EQ(screens(), std::vector<std::string>{"MaskScreen"});
}

// A missing template must not stop the game: the "done" callback runs within each call, so four
// requests give four calls, and no guard stays up to block a later one.
TEST_F(HubScreens, AGuardedScreenWithoutItsTemplateIsDoneAtOnce) {
    settings->dailyRewardScreenTemplate = nullptr;
    settings->spinWheelScreenTemplate = nullptr;
    settings->rewardScreenTemplate = nullptr;
    int done = 0;
    hub->ShowDailyReward([&] { ++done; });
    hub->ShowSpinWheel([&] { ++done; });
    // The reward screen is asked for in both its forms, with a number and with nullptr as first
    // argument; either has to take the same way out.
    hub->ShowRewardScreen(0, 100, [&] { ++done; });
    hub->ShowRewardScreen(nullptr, 1, [&] { ++done; });
    EXPECT_EQ(done, 4);
    EXPECT_FALSE(hub->isDailyRewardShowing || hub->isSpinWheelShowing ||
                 hub->isRewardScreenShowing);
    // Now the flag stands for a screen that is open. Such a request is dropped and the count stays
    // at 4, while a missing template would have made it 5.
    hub->isDailyRewardShowing = true;
    hub->ShowDailyReward([&] { ++done; });
    EXPECT_EQ(done, 4) << "a request while one is shown never calls back";
}

// A template whose root lacks the screen's controller could never report its close: the copy
// goes, the guard stays clear and the caller goes on at once.
TEST_F(HubScreens, AGuardedScreenWhoseRootLacksItsControllerIsDoneAtOnce) {
    // The rate screen's root has a confirmation controller, so the template can be copied and
    // shown, but the controller each of these calls looks for is not there.
    settings->dailyRewardScreenTemplate = settings->confirmRateScreenTemplate;
    settings->rewardScreenTemplate = settings->confirmRateScreenTemplate;
    // In place before the first request, so that the complaints about the templates are caught.
    engine::ScopedLogCapture log;
    int done = 0;
    hub->ShowDailyReward([&] { ++done; });
    hub->ShowRewardScreen(0, 100, [&] { ++done; });
    hub->ShowRewardScreen(nullptr, 1, [&] { ++done; });
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(hub->isDailyRewardShowing || hub->isRewardScreenShowing);
    EXPECT_TRUE(log.sink().contains("dailyRewardScreenTemplate has no DailyRewardController"));
    EXPECT_TRUE(log.sink().contains("rewardScreenTemplate has no RewardScreenController"));
    runFor(0.1);
    EXPECT_TRUE(screens().empty());
}

TEST_F(HubScreens, AYesToTheReviewOpensTheStorePageTheHostCanShow) {
    struct Case {
        const char* name;
        bool storeInstalled;
        bool yes;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"store app", true, true, {"market://details?id=com.example.stravo"}},
        {"web page", false, true, {"https://store.example/apps/details?id=com.example.stravo"}},
        {"no", true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        hub->RateUs();
        // Set after the question is up and before it is answered. The second case depends on the
        // host being asked at the yes: a query made while opening would still get the first case's
        // "installed" and lead to the market address.
        activity->answer("isPackageInstalled", c.storeInstalled);
        answer("ConfirmReviewScreen", c.yes);
        EXPECT_EQ(opened, c.opened);
    }
    ASSERT_FALSE(activity->recordsOf("isPackageInstalled").empty());
    // The package asked about is the store app's, from marketPackage, not the game's own that
    // appears in the addresses.
    EXPECT_EQ(activity->recordsOf("isPackageInstalled").back().arguments,
              engine::NativeArguments{std::string("com.store.app")});
}

// The unlock question played as a player's bug report would replay it: a touch script that
// taps the screen's buttons by their object paths, through the real input route and the
// desktop host's ad networks. A yes is paid: by a video watched to the end, or by coins the
// balance holds; a video closed early or too few coins answer nothing, spend nothing and leave
// the question open.
class HubScreensOnTheDesktop : public HubScreens {
protected:
    HubScreensOnTheDesktop() : HubScreens(true, true) {
        // The update check (to a server that is not there) ends and "initAds" goes out; then
        // the network loads its ads.
        for (int frame = 0; frame < 2000 && networks().keys().empty(); ++frame) {
            // Ends as soon as a network is known. The bound of 2000 frames at 0.05 s is 100 s of
            // game time, after which the check below reports the failure instead of the loop
            // running on.
            runtime->runFrame();
        }
        EXPECT_FALSE(networks().keys().empty()) << "the hub never sent initAds";
        runFor(2.0);
    }
    // For a runtime built with the desktop host: the activity must be a DesktopActivity, as the
    // result of the cast is used directly.
    engine::DesktopAdNetworks& networks() {
        auto* host = dynamic_cast<engine::DesktopActivity*>(
            runtime->system<engine::NativeBridge>().activity());
        return host->adNetworks();
    }
};

// The rows fix the price at 200 coins: 250 leaves 50 and unlocks, while 199 is one short and
// leaves balance, count and question as they were.
TEST_F(HubScreensOnTheDesktop, AScriptAnswersTheUnlockQuestionByTappingItsButtons) {
    using engine::DesktopAdEnding;
    struct Case {
        const char* name;
        PaymentMethod method;
        DesktopAdEnding ending;
        float coins;         // the balance of currency 0 before
        const char* button;  // below the screen's card
        // Empty when the tap leaves the question open and the callback has not run.
        std::optional<bool> answer;
        float unlocks;
        float coinsAfter;
        const char* why;  // the script's error, "" for none
    };
    const PaymentMethod video = PaymentMethod::REWARDED_VIDEO;
    const PaymentMethod coins = PaymentMethod::GAME_CURRENCY;
    const Case cases[] = {
        {"a video watched", video, DesktopAdEnding::Watched, 0, "Video/Yes", true, 1, 0, ""},
        {"a video closed early", video, DesktopAdEnding::ClosedEarly, 0, "Video/Yes", std::nullopt,
         0, 0, ""},
        {"no video at all", video, DesktopAdEnding::NeverReady, 0, "Video/Yes", std::nullopt, 0, 0,
         ""},
        {"coins enough", coins, DesktopAdEnding::Watched, 250, "Coins/Yes", true, 1, 50, ""},
        {"coins too few", coins, DesktopAdEnding::Watched, 199, "Coins/Yes", std::nullopt, 0, 199,
         ""},
        {"no", video, DesktopAdEnding::Watched, 0, "No", false, 0, 0, ""},
        {"the hidden coins button", video, DesktopAdEnding::Watched, 0, "Coins/Yes", std::nullopt,
         0, 0,
         "unlock.touch:2: tap: the control "
         "\"TorvinManager/UICanvas/ConfirmUnlockLevelScreen/Content/Card/Coins/Yes\" is hidden"},
        {"the hidden video button", coins, DesktopAdEnding::Watched, 0, "Video/Yes", std::nullopt,
         0, 0,
         "unlock.touch:2: tap: the control "
         "\"TorvinManager/UICanvas/ConfirmUnlockLevelScreen/Content/Card/Video/Yes\" is "
         "hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->unlockLevelPaymentConfig.paymentMethod = c.method;
        networks().setEnding(c.ending);
        TorvinManager::gameSaveManager()->GetUserPref("category-0", 0.0f).value = 0.0f;
        // Set afresh for each case, like the unlock count above, because the save lives as long as
        // the hub and a paid case would otherwise leave its balance to the next.
        hub->GetCurrencySave(0)->value = c.coins;
        std::optional<bool> heard;
        hub->ConfirmUnlockLevel([&](bool yes) { heard = yes; });
        // A script names a control by its path from the scene's root object, so it starts at
        // TorvinManager, while screen() and canvas().find start below UICanvas.
        const std::string tap =
            std::string("tap TorvinManager/UICanvas/ConfirmUnlockLevelScreen/Content/Card/") +
            c.button;
        // The tap is the script's second line, hence the "unlock.touch:2" in the errors expected
        // for hidden buttons.
        const auto script =
            engine::TouchScript::parse("wait 10  # the question opens\n" + tap, "unlock.touch");
        ASSERT_TRUE(script) << script.reason();
        engine::InputSystem& input = runtime->system<engine::InputSystem>();
        input.play(*script);
        // At 0.05 s a frame this is 40 frames, which have to hold the wait, the tap, the video if
        // there is one, and the closing of the screen.
        runFor(2.0);
        EXPECT_EQ(heard, c.answer);
        EXPECT_FLOAT_EQ(unlockCount(), c.unlocks);
        EXPECT_FLOAT_EQ(hub->GetCurrencySave(0)->value, c.coinsAfter);
        EXPECT_EQ(input.scriptStatus().reason(), c.why);
        // An unpaid question is still open, with the guard up and a callback that refers to this
        // turn's `heard`. It is closed by a no before that variable goes and the next case asks
        // again.
        if (!heard) {
            answer("ConfirmUnlockLevelScreen", false);
        }
        EXPECT_TRUE(screens().empty());
    }
}

class HubScreensWithoutReview : public HubScreens {
protected:
    // Turns the review switch off before the hub is placed; the host stays the recorded one.
    HubScreensWithoutReview() : HubScreens(false) {}
};

TEST_F(HubScreensWithoutReview, RateUsShowsNothing) {
    hub->RateUs();
    // Half a second of frames, so a question that opened late would be seen as well.
    runFor(0.5);
    EXPECT_TRUE(screens().empty());
}

}  // namespace
