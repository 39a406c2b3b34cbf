// GameSwitcher: the hub's feature query decides its object's state once; with no hub the
// object keeps the state it was laid out with.
#include "framework/manager/game_switcher.h"
#include "framework/manager/feature_switches.h"
#include "framework/manager/game_settings.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using torvin::manager::FeatureSwitches;
using torvin::manager::GameSettings;
using torvin::manager::GameSwitcher;
using torvin::manager::SwitcherType;

// Answers the feature query from its settings, as the hub does.
struct FakeHub : engine::Component, FeatureSwitches {
    GameSettings settings;
    // The answer is read from the settings at the time of the query, so a test can change a switch
    // after the hub exists and a second query would see the new value.
    bool IsOn(SwitcherType type) const override { return settings.IsOn(type); }
};

TEST(GameSwitcherTest, TheHubsFeatureQueryDecidesTheObjectsStateOnce) {
    struct Case {
        const char* what;
        bool hub;
        bool switchOn;
        bool laidOutActive;
        bool active;
    };
    const Case cases[] = {
        {"hub, switch on, laid out active", true, true, true, true},
        {"hub, switch off, laid out active", true, false, true, false},
        {"no hub, laid out active", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A runtime for each case keeps the hub of one case out of the next; the last case depends
        // on finding none.
        auto runtime = testing_support::makeRuntime();
        FakeHub* hub = nullptr;
        if (c.hub) {
            hub = &runtime->createObject("Hub").addComponent<FakeHub>();
            hub->settings.switchers = {{SwitcherType::RATE, c.switchOn}};
            ASSERT_TRUE(hub->settings.Init());
        }
        engine::SceneObject& button = runtime->createObject("Rate Button");
        // Set before the switcher is added and before a frame runs, so this is the state the
        // switcher finds when it decides.
        button.setActive(c.laidOutActive);
        button.addComponent<GameSwitcher>().type = SwitcherType::RATE;
        runtime->runFrame();
        EXPECT_EQ(button.activeFlag(), c.active);

        if (hub) {  // decided once: a later change of the switch is not applied
            // Switch first on: it is now off, and a second query would hide the button. Switch
            // first off: the button was hidden, setActive shows it again, and applying the old
            // decision once more would hide it.
            hub->settings.switchers = {{SwitcherType::RATE, !c.switchOn}};
            ASSERT_TRUE(hub->settings.Init());
            button.setActive(true);
            runtime->runFrames(2);
            EXPECT_TRUE(button.activeFlag());
        }
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(GameSwitcherTest, RefinedFeaturesNeedTheirTable) {
    auto runtime = testing_support::makeRuntime();
    auto& hub = runtime->createObject("Hub").addComponent<FakeHub>();
    // The switch is the one thing filled in here; the other settings keep their defaults, so a
    // hidden button comes from the missing table and not from the switch.
    hub.settings.switchers = {{SwitcherType::DAILY_REWARD, true}};
    ASSERT_TRUE(hub.settings.Init());
    engine::SceneObject& button = runtime->createObject("Daily Reward Button");
    button.addComponent<GameSwitcher>().type = SwitcherType::DAILY_REWARD;
    runtime->runFrame();
    EXPECT_FALSE(button.activeFlag()) << "switch on, but no daily reward table";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
