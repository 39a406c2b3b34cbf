// Notification lists: order, equality of handlers, changes during a raise, dead handlers.
#include "engine/scene/notification.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

// A component whose handlers append their tag and the raised value to a journal shared by the
// listeners of one test, so the journal shows who was called and in which order. The handlers
// follow their pointers unchecked: the fixture's listener() fills in journal, tag and list, while
// a test that uses RemoveVictim or AddVictim sets victim itself before it raises.
struct Listener : engine::Component {
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    engine::Notification<int>* list = nullptr;
    Listener* victim = nullptr;

    void Hear(int value) { journal->push_back(tag + std::to_string(value)); }
    void Other(int value) { journal->push_back(tag + "-other" + std::to_string(value)); }
    // Changes the list from inside its own raise. The note comes first, so the journal shows this
    // handler ahead of anything its change brings about.
    void RemoveVictim(int value) {
        journal->push_back(tag + std::to_string(value));
        list->unsubscribe<&Listener::Hear>(victim);
    }
    void AddVictim(int value) {
        journal->push_back(tag + std::to_string(value));
        list->subscribe<&Listener::Hear>(victim);
    }
};

class NotificationTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: journal and list are gone by then, so a Listener must
    // not touch either from a teardown hook.
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime();
    std::vector<std::string> journal;
    engine::Notification<int> list{"TestList"};

    // Returns a reference to a component that the runtime owns; it is good only as long as its
    // object lives.
    Listener& listener(const std::string& tag) {
        Listener& l = runtime->createObject(tag).addComponent<Listener>();
        l.journal = &journal;
        l.tag = tag;
        l.list = &list;
        return l;
    }
};

TEST_F(NotificationTest, RaisingAnEmptyListDoesNothing) {
    EXPECT_TRUE(list.empty());
    list.raise(1);
    list.unsubscribe<&Listener::Hear>(static_cast<Listener*>(nullptr));
    EXPECT_TRUE(list.empty());
}

TEST_F(NotificationTest, HandlersRunInSubscriptionOrder) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    // Subscribed in the reverse of the order of creation, so the result can come only from the
    // order of subscription.
    list.subscribe<&Listener::Hear>(&b);
    list.subscribe<&Listener::Hear>(&a);
    list.raise(7);
    EXPECT_THAT(journal, ElementsAre("b7", "a7"));
}

TEST_F(NotificationTest, UnsubscribeRemovesTheLastEqualHandlerOnly) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    list.subscribe<&Listener::Hear>(&a);   // 1
    list.subscribe<&Listener::Other>(&a);  // 2: another operation on the same object
    list.subscribe<&Listener::Hear>(&b);   // 3
    list.subscribe<&Listener::Hear>(&a);   // 4: equal to 1
    // Takes out 4 and leaves 1 in its place at the front. Had 1 gone instead, the journal would
    // read "a-other1", "b1", "a1".
    list.unsubscribe<&Listener::Hear>(&a);
    list.raise(1);
    EXPECT_THAT(journal, ElementsAre("a1", "a-other1", "b1"));
    list.unsubscribe<&Listener::Hear>(&b);
    list.unsubscribe<&Listener::Hear>(&b);  // absent: nothing changes
    // Left are the Hear and Other handlers of a.
    EXPECT_EQ(list.handlerCount(), 2u);
}

TEST_F(NotificationTest, ARaiseCallsTheHandlersSubscribedWhenItBegan) {
    Listener& remover = listener("r");
    Listener& victim = listener("v");
    Listener& adder = listener("add");
    Listener& late = listener("late");
    remover.victim = &victim;
    adder.victim = &late;
    // The remover must stand before the victim: the victim is then off the list before its turn
    // comes, and "v1" proves that the raise still goes by the handlers it began with.
    list.subscribe<&Listener::RemoveVictim>(&remover);
    list.subscribe<&Listener::Hear>(&victim);
    list.subscribe<&Listener::AddVictim>(&adder);
    list.raise(1);
    EXPECT_THAT(journal, ElementsAre("r1", "v1", "add1"))
        << "removed one still called, added one not";
    journal.clear();
    // Without this the second raise would subscribe late once more. The list is now the remover
    // and late; the remover's second attempt on the victim finds nothing to remove, which leaves
    // "r2" and "late2".
    list.unsubscribe<&Listener::AddVictim>(&adder);
    list.raise(2);
    EXPECT_THAT(journal, ElementsAre("r2", "late2"));
}

TEST_F(NotificationTest, AHandlerOnADestroyedComponentIsNeverCalled) {
    Listener& gone = listener("gone");
    Listener& kept = listener("kept");
    list.subscribe<&Listener::Hear>(&gone);
    list.subscribe<&Listener::Hear>(&kept);
    runtime->destroy(gone.object());
    // No frame runs between destroy() and this raise, so the handler has to be skipped from the
    // moment its object is destroyed.
    list.raise(3);
    EXPECT_THAT(journal, ElementsAre("kept3"));
    // Still listed until removed: teardown checks catch the forgotten unsubscription.
    EXPECT_EQ(list.handlerCount(), 2u);
    // The report gives a list by its name with the number of handlers still on it, dead ones
    // included.
    EXPECT_NE(testing_support::heldHandlers().find("TestList (2)"), std::string::npos);
    list.unsubscribe<&Listener::Hear>(&gone);
    list.unsubscribe<&Listener::Hear>(&kept);
}

TEST_F(NotificationTest, FreeHandlersAreKeyedBySubscriberAndKey) {
    int calls = 0;
    const engine::Trackable subscriber;
    // The address of key, not its value, is what gets passed. Lambdas cannot be compared with each
    // other, so the subscriber and this address together stand for the handler.
    const int key = 0;
    list.subscribe(subscriber, &key, [&](int v) { calls += v; });
    list.subscribe(subscriber, &key, [&](int v) { calls += 10 * v; });
    list.unsubscribe(subscriber, &key);
    list.raise(1);
    // Both handlers share one subscriber and key, and the later one went: 1 is left, where
    // removing the first would give 10 and removing neither 11.
    EXPECT_EQ(calls, 1);
    list.unsubscribe(subscriber, &key);
    EXPECT_TRUE(list.empty());
}

TEST_F(NotificationTest, AFreeHandlerWhoseSubscriberIsGoneIsNeverCalled) {
    std::vector<std::string> heard;
    const int key = 0;
    // Held by pointer so that the test can end the subscriber's life while the list still holds
    // its handler.
    auto subscriber = std::make_unique<engine::Trackable>();
    list.subscribe(*subscriber, &key, [&heard](int v) { heard.push_back(std::to_string(v)); });
    list.raise(1);
    subscriber.reset();  // forgot to unsubscribe, and its captures may be gone too
    list.raise(2);
    EXPECT_THAT(heard, ElementsAre("1"));
    EXPECT_EQ(list.handlerCount(), 1u) << "still listed: the teardown check names it";
}

// A component that follows the rule: subscribe when enabled, unsubscribe when disabled.
engine::Notification<> programWide("ProgramWide");

// Its list is program-wide and outlives each runtime, so every subscription has to be matched by
// an unsubscription. Both calls must name the same operation and object, since that pair is what a
// handler is found by.
struct WellBehaved : engine::Component {
    void Ping() {}
    void onEnabled() override { programWide.subscribe<&WellBehaved::Ping>(this); }
    void onDisabled() override { programWide.unsubscribe<&WellBehaved::Ping>(this); }
};

TEST(NotificationTeardown, ComponentsThatUnsubscribeLeaveNoHandlerAfterTeardown) {
    auto runtime = testing_support::makeRuntime();
    for (int i = 0; i < 3; ++i) {
        runtime->createObject("W").addComponent<WellBehaved>();
    }
    runtime->runFrame();
    EXPECT_EQ(programWide.handlerCount(), 3u);
    // programWide is still there after the runtime has gone, so a handler left behind by any of
    // the three would show up here.
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
