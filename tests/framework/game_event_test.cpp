// The program-wide notifications: one named list per member, the rules of a raise, and
// components that leave nothing behind when their scene goes.
#include "framework/manager/game_event.h"

#include "engine/scene/scene_object.h"
#include "tests/support/runtime_fixture.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using testing::ElementsAre;
using torvin::manager::GameEvent;
using Journal = std::vector<std::string>;

// One member of GameEvent, driven without knowing its arguments.
struct Member {
    // Without the "GameEvent." prefix that the list's own name carries.
    std::string name;
    engine::NotificationBase* list;
    // The handler keeps a reference to the journal, so the journal must live until unsubscribe is
    // called.
    std::function<void(Journal&)> subscribe;
    std::function<void()> unsubscribe;
    std::function<void()> raise;  // with the sample arguments
    std::string heard;            // what a handler writes for them
};

// Only its address matters: together with kListener it identifies the handler when subscribing and
// again when unsubscribing.
const int kKey = 0;  // the one handler key of these tests
// What the tests' handlers are anchored to.
const engine::Trackable kListener;

// The list's argument types and the samples' types are deduced separately, so they may differ, for
// instance when a list takes its string by reference and the sample is a plain std::string.
template <class... Args, class... Values>
Member member(std::string name, engine::Notification<Args...>& list, Values... sample) {
    Member m;
    m.name = name;
    m.list = &list;
    // The name is copied because the handler outlives this call; the list is held by reference and
    // has to outlast the Member.
    m.subscribe = [&list, name](Journal& journal) {
        list.subscribe(kListener, &kKey, [&journal, name](Args... args) {
            journal.push_back(
                fmt::format("{}({})", name,
                            fmt::join(std::vector<std::string>{fmt::format("{}", args)...}, ",")));
        });
    };
    m.unsubscribe = [&list] { list.unsubscribe(kListener, &kKey); };
    m.raise = [&list, sample...] { list.raise(sample...); };
    // Built the same way as the handler's own line, so the two can be compared directly: the
    // samples -20 and 0 give "CurrencyUpdated(-20,0)", and no arguments give "LevelBegin()".
    m.heard = fmt::format("{}({})", name,
                          fmt::join(std::vector<std::string>{fmt::format("{}", sample)...}, ","));
    return m;
}

// A notification added to GameEvent is tested only once it has a line here. The samples must suit
// the argument types in number and order.
std::vector<Member> everyMember() {
    return {
        member("GameStarted", GameEvent::GameStarted),
        member("CategorySelected", GameEvent::CategorySelected, 2),
        member("LevelSelected", GameEvent::LevelSelected, 10),
        member("LevelBegin", GameEvent::LevelBegin),
        member("LevelComplete", GameEvent::LevelComplete),
        member("LevelFail", GameEvent::LevelFail, std::string("")),
        member("LevelPaused", GameEvent::LevelPaused),
        member("LevelResumed", GameEvent::LevelResumed),
        member("CurrencyUpdated", GameEvent::CurrencyUpdated, -20, 0),  // balance, then currency
        member("DailyRewardClaimed", GameEvent::DailyRewardClaimed, 6),
        member("CurrencyCollected", GameEvent::CurrencyCollected, 15, 1),  // amount, then currency
        member("RestartLevel", GameEvent::RestartLevel),
        member("ForwardLevel", GameEvent::ForwardLevel),
        member("NoAdsWithVideo", GameEvent::NoAdsWithVideo),
        member("OutOfBullets", GameEvent::OutOfBullets),
        member("MessagePoped", GameEvent::MessagePoped, std::string("Title"), std::string("Text")),
        member("ToastPoped", GameEvent::ToastPoped, std::string("No video")),
    };
}

TEST(GameEventTest, EveryMemberIsItsOwnListNamedAfterIt) {
    Journal journal;
    const auto members = everyMember();
    for (const Member& m : members) {
        EXPECT_EQ(std::string(m.list->name()), "GameEvent." + m.name);
        m.raise();  // no handler: nothing happens
    }
    EXPECT_TRUE(journal.empty());

    // The handlers are all in place before the first raise, so two members sharing a list would
    // show up as an extra journal entry.
    for (const Member& m : members) {
        m.subscribe(journal);
    }
    for (const Member& m : members) {
        journal.clear();
        m.raise();
        EXPECT_THAT(journal, ElementsAre(m.heard))
            << "raising " << m.name << " reaches its own handler only";
    }
    for (const Member& m : members) {
        m.unsubscribe();
    }
    // An empty result means that no handler is left, so this test passes nothing on to the ones
    // after it.
    EXPECT_EQ(testing_support::heldHandlers(), "");
}

// A screen-like listener that joins the lists while enabled, as components are meant to.
struct LevelListener : engine::Component {
    // Null until the fixture's listener() or the scene builder sets it. The handlers use it
    // unchecked, so it must be set before a raise.
    Journal* journal = nullptr;
    // Optional; lets a test change subscriptions from inside a running raise.
    std::function<void()> whenComplete;

    // Subscribing and unsubscribing mirror each other line by line; a list missing from onDisabled
    // would keep calling a component that is switched off.
    void onEnabled() override {
        GameEvent::LevelComplete.subscribe<&LevelListener::OnLevelComplete>(this);
        GameEvent::LevelFail.subscribe<&LevelListener::OnLevelFail>(this);
        GameEvent::CurrencyUpdated.subscribe<&LevelListener::OnCurrencyUpdated>(this);
    }
    void onDisabled() override {
        GameEvent::LevelComplete.unsubscribe<&LevelListener::OnLevelComplete>(this);
        GameEvent::LevelFail.unsubscribe<&LevelListener::OnLevelFail>(this);
        GameEvent::CurrencyUpdated.unsubscribe<&LevelListener::OnCurrencyUpdated>(this);
    }
    void OnLevelComplete() {
        // Written before the hook runs, so the entry is there even when the hook disables this
        // very listener.
        journal->push_back(name() + ":complete");
        if (whenComplete) {
            whenComplete();
        }
    }
    void OnLevelFail(const std::string& reason) {
        // The brackets make an empty reason visible, as "fail[]".
        journal->push_back(name() + ":fail[" + reason + "]");
    }
    void OnCurrencyUpdated(int balance, int currency) {
        journal->push_back(fmt::format("{}:balance {} of {}", name(), balance, currency));
    }
};

class GameEventRaiseTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime();
    Journal journal;

    // Listeners write their object's name in front of each entry, so the journal tells them apart
    // and shows the order of the calls.
    LevelListener& listener(const std::string& name) {
        auto& l = runtime->createObject(name).addComponent<LevelListener>();
        l.journal = &journal;
        return l;
    }
    void TearDown() override { testing_support::tearDownAndExpectNoHandlers(runtime); }
};

// A raise works with the handlers present when it began. If b is disabled from a's handler, the
// first raise still gives a and b and the second only a; if b is enabled there, the first gives a
// alone and the second both.
TEST_F(GameEventRaiseTest, ChangesDuringARaiseTakeEffectAtTheNextOne) {
    struct Case {
        const char* what;
        bool secondStartsEnabled;
        // Run by the first listener's handler, during the first raise only.
        std::function<void(LevelListener& first, LevelListener& second)> duringFirstRaise;
        std::vector<std::string> firstRaise;
        std::vector<std::string> secondRaise;
    };
    const Case cases[] = {
        {"a handler removed during the raise is still called in it",
         true,
         [](LevelListener&, LevelListener& second) { second.setEnabled(false); },
         {"a:complete", "b:complete"},
         {"a:complete"}},
        {"a handler added during the raise is called from the next one",
         false,
         [](LevelListener&, LevelListener& second) { second.setEnabled(true); },
         {"a:complete"},
         {"a:complete", "b:complete"}},
        {"a handler that removes itself does not cut the raise short",
         true,
         [](LevelListener& first, LevelListener&) { first.setEnabled(false); },
         {"a:complete", "b:complete"},
         {"b:complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created first and so subscribed first: a's handler runs before b's, which lets its hook
        // change b while b's turn is still to come.
        LevelListener& a = listener("a");
        LevelListener& b = listener("b");
        b.setEnabled(c.secondStartsEnabled);
        // Limits the change to the first raise, so the second one shows its effect undisturbed.
        // The hook refers to this local and to the case, and the listeners are destroyed before
        // the iteration ends.
        bool acted = false;
        a.whenComplete = [&] {
            if (!acted) {
                acted = true;
                c.duringFirstRaise(a, b);
            }
        };
        journal.clear();
        GameEvent::LevelComplete.raise();
        EXPECT_EQ(journal, c.firstRaise);
        journal.clear();
        GameEvent::LevelComplete.raise();
        EXPECT_EQ(journal, c.secondRaise);
        runtime->destroy(a.object());
        runtime->destroy(b.object());
        // No frame runs in this test, so the pending destruction is carried out by hand; otherwise
        // the listeners would still be subscribed at the check below and in the next case.
        runtime->processDestruction();
        EXPECT_TRUE(GameEvent::LevelComplete.empty());
    }
}

// The raise of 140 falls while the listener is disabled and is lost, not kept for later: after
// enabling it again, the next entry is -20. A negative balance and an empty reason pass through
// unchanged.
TEST_F(GameEventRaiseTest, ArgumentsArriveAsRaisedAndOnlyWhileEnabled) {
    LevelListener& hud = listener("hud");
    GameEvent::LevelFail.raise("");
    GameEvent::CurrencyUpdated.raise(130, 1);
    hud.setEnabled(false);
    GameEvent::CurrencyUpdated.raise(140, 1);
    hud.setEnabled(true);
    GameEvent::CurrencyUpdated.raise(-20, 0);
    EXPECT_THAT(journal, ElementsAre("hud:fail[]", "hud:balance 130 of 1", "hud:balance -20 of 0"));
}

TEST_F(GameEventRaiseTest, AnUnloadedSceneLeavesNoHandlerBehind) {
    runtime->scenes().add("level", [this](engine::Scene& scene) {
        // Two listeners in one scene, so the check covers several handlers in the same list; the
        // journal shows them called in the order they were created.
        for (const char* name : {"win panel", "lose panel"}) {
            scene.createObject(name).addComponent<LevelListener>().journal = &journal;
        }
        return true;
    });
    // An empty scene: loading it replaces "level", and it adds no handlers that could blur the
    // check for leftovers.
    runtime->scenes().add("main", [](engine::Scene&) { return true; });
    ASSERT_TRUE(runtime->loadScene("level"));
    runtime->runFrame();
    GameEvent::LevelComplete.raise();
    EXPECT_THAT(journal, ElementsAre("win panel:complete", "lose panel:complete"));
    ASSERT_TRUE(runtime->loadScene("main"));
    runtime->runFrame();
    EXPECT_EQ(testing_support::heldHandlers(), "");
    GameEvent::LevelComplete.raise();
    // Still the two entries from before the change of scene, so the last raise reached nobody.
    EXPECT_EQ(journal.size(), 2u);
}

}  // namespace
