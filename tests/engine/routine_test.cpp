// Timed routines and delayed calls: game time against real time, frames, children, endings.
#include "engine/content/registration.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

// A component whose routines write to its journal each time they go on. Many notes carry the frame
// count, so a test can read from the text in which frame a wait ended. Notes ahead of the first
// co_await are written when the routine is started, before any frame has run.
struct Waiter : engine::Component {
    std::vector<std::string> journal;

    engine::Routine waitGame(double seconds) {
        journal.push_back("begin");
        co_await engine::waitSeconds(seconds);
        journal.push_back("game@" + std::to_string(runtime().clock().frameCount()));
    }
    engine::Routine waitReal(double seconds) {
        co_await engine::waitRealSeconds(seconds);
        journal.push_back("real@" + std::to_string(runtime().clock().frameCount()));
    }
    // The two end-of-frame waits in a row check that the second one is not met by the frame end
    // that has just resumed the routine.
    engine::Routine frames() {
        journal.push_back("f0");
        co_await engine::waitNextFrame();
        journal.push_back("f1");
        co_await engine::waitEndOfFrame();
        journal.push_back("eof");
        co_await engine::waitEndOfFrame();
        journal.push_back("eof2");
    }
    engine::Routine child() {
        journal.push_back("child-begin");
        co_await engine::waitNextFrame();
        journal.push_back("child-end");
    }
    // Awaiting child() runs it up to its own first wait at once; "parent-end" follows only when
    // the child has finished.
    engine::Routine parent() {
        journal.push_back("parent-begin");
        co_await child();
        journal.push_back("parent-end");
    }
    // Never finishes by itself, so whenever it is found not running, something else has ended it.
    engine::Routine forever() {
        for (;;) {
            co_await engine::waitNextFrame();
            journal.push_back("tick");
        }
    }
    bool recordLate = false;
    void onLateFrame() override {
        if (recordLate) {
            journal.push_back("late");
        }
    }
    void Report() { journal.push_back("report@" + std::to_string(runtime().clock().frameCount())); }
};

// callLater() finds an operation by its text name. Without this registration "Report" would be as
// unknown as "Missing" is in the test of delayed calls.
const auto registered =
    engine::registerComponent<Waiter>("RoutineTestWaiter").operation("Report", &Waiter::Report);

class RoutineTest : public ::testing::Test {
protected:
    // Each frame lasts 0.1 s. The runtime must stay declared above waiter, whose initialiser
    // already uses it.
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.1);
    Waiter& waiter = runtime->createObject("Waiter").addComponent<Waiter>();
};

TEST_F(RoutineTest, GameTimeStopsAtTimeScaleZeroWhileRealTimeGoesOn) {
    runtime->clock().setGameSpeed(0.0f);
    waiter.startRoutine(waiter.waitGame(0.25));
    waiter.startRoutine(waiter.waitReal(0.25));
    runtime->runFrames(5);  // 0.5 s of real time, no game time
    // Real time passes 0.25 s at the third frame (0.3 s). The game wait has only noted its begin.
    EXPECT_THAT(waiter.journal, ElementsAre("begin", "real@3"));
    EXPECT_EQ(runtime->clock().time(), 0.0);
    runtime->clock().setGameSpeed(1.0f);
    runtime->runFrames(3);
    // Game time starts from zero after frame 5: it is 0.2 s at frame 7, too little, and 0.3 s at
    // frame 8.
    EXPECT_EQ(waiter.journal.back(), "game@8");
}

TEST_F(RoutineTest, GameSecondsResumeAtTheFirstFrameThatReachesThem) {
    // With frames of 0.1 s, a wait of 0.15 s ends at 0.2 s, in frame 2. A wait of zero still lasts
    // until the first frame, and waits of 0.1 and 0.3 s count as over in the frame that just
    // reaches them, although 0.1 has no exact binary form.
    const struct {
        double wait;
        const char* expected;
    } cases[] = {{0.0, "game@1"}, {0.1, "game@1"}, {0.15, "game@2"}, {0.3, "game@3"}};
    for (const auto& c : cases) {
        // A runtime of its own for each case, so the frame count and the game time start afresh.
        auto rt = testing_support::makeRuntime(0.1);
        Waiter& w = rt->createObject("W").addComponent<Waiter>();
        w.startRoutine(w.waitGame(c.wait));
        rt->runFrames(4);
        ASSERT_EQ(w.journal.size(), 2u) << c.wait;
        EXPECT_EQ(w.journal[1], c.expected) << "waiting " << c.wait;
    }
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateWorkAndNextFrameInTheNextFrame) {
    waiter.recordLate = true;
    waiter.startRoutine(waiter.frames());
    EXPECT_THAT(waiter.journal, ElementsAre("f0"));
    runtime->runFrame();
    // All in one frame: the next-frame wait ends before the late work, the end-of-frame wait after
    // it.
    EXPECT_THAT(waiter.journal, ElementsAre("f0", "f1", "late", "eof"));
    runtime->runFrame();
    EXPECT_THAT(waiter.journal, ElementsAre("f0", "f1", "late", "eof", "late", "eof2"));
}

TEST_F(RoutineTest, AParentWaitsForItsChild) {
    waiter.startRoutine(waiter.parent());
    EXPECT_THAT(waiter.journal, ElementsAre("parent-begin", "child-begin"));
    runtime->runFrame();
    // Both ends come in the same frame: the parent goes on as soon as its child is done, without
    // waiting for another one.
    EXPECT_EQ(waiter.journal[2], "child-end");
    EXPECT_EQ(waiter.journal[3], "parent-end");
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectDeactivatedOrDestroyed) {
    const engine::RoutineId id = waiter.startRoutine(waiter.forever());
    runtime->runFrame();
    EXPECT_TRUE(waiter.isRoutineRunning(id));
    waiter.object().setActive(false);
    // Checked with no frame in between: deactivating ends the routine at once, not at its next
    // step.
    EXPECT_FALSE(waiter.isRoutineRunning(id));
    waiter.object().setActive(true);
    waiter.journal.clear();
    runtime->runFrame();
    EXPECT_TRUE(waiter.journal.empty()) << "a deactivated routine stays ended";

    // Started with parent() so that the object is destroyed while one routine waits inside
    // another. Neither may be left in the count.
    const engine::RoutineId again = waiter.startRoutine(waiter.parent());
    waiter.object().destroy();
    runtime->runFrame();
    EXPECT_FALSE(runtime->routines().isRunning(again));
    EXPECT_EQ(runtime->routines().activeCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsByNameRunOnGameTimeAndEndWithTheirObject) {
    // Captures the log so that the error for the unknown name can be counted below.
    engine::ScopedLogCapture log;
    waiter.callLater("Report", 0.25);
    EXPECT_TRUE(waiter.isInvoking("Report"));
    runtime->runFrames(3);
    // 0.25 s is first reached at 0.3 s, in frame 3.
    EXPECT_EQ(waiter.journal.back(), "report@3");
    // Without a name it asks for any pending call. There is none, as a delayed call runs once.
    EXPECT_FALSE(waiter.isInvoking());

    waiter.callLater("Report", 0.1);
    waiter.cancelCallsLater("Report");
    waiter.callLater("Missing", 0.1);
    EXPECT_EQ(log.errors("\"Waiter\" has no operation \"Missing\" to call later"), 1);
    runtime->runFrames(3);
    // The one entry is the "report@3" from before; neither the cancelled nor the unknown call
    // added to it.
    EXPECT_EQ(waiter.journal.size(), 1u) << "a cancelled call never runs";
    waiter.callLater("Report", 0.5);
    runtime->destroy(waiter.object());
    // Ten frames make 1 s, well past the 0.5 s at which the call would have come due.
    runtime->runFrames(10);
    EXPECT_EQ(runtime->routines().activeCount(), 0u);
}

// ---------------------------------------------------------------------------------------
// Stopping by owner: the scheduler finds an owner's routines and calls through an index of
// its own, which must agree with the run order and with every way a routine can end.

struct Actor;

// Three actors A, B and C, each with two routines started in that order ("a1", "a2", "b1",
// ...) that note their label at every frame; a step may act once on the fixture, by label.
struct ActorStage {
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.1);
    std::vector<std::string> journal;
    std::vector<Actor*> actors;
    // Keyed by the label of the routine in whose step the action runs. An entry is used up when it
    // runs.
    std::map<std::string, std::function<void(ActorStage&)>> actions;

    // Turns a letter into an index, 'c' into 2. It holds only for actors added in the order of
    // populate(), and the pointer stays in the list after its actor is destroyed.
    Actor& actor(char name) { return *actors[static_cast<std::size_t>(name - 'a')]; }
    // Clears the journal first, so the result holds the notes of this one frame, in the order they
    // were made.
    std::vector<std::string> frame() {
        journal.clear();
        runtime->runFrame();
        return journal;
    }
};

struct Actor : engine::Component {
    ActorStage* stage = nullptr;
    std::vector<engine::RoutineId> ids;

    // The label is taken by value because the routine outlives the call that starts it: a
    // reference to the caller's temporary string would be dead by the first frame.
    engine::Routine loop(std::string label) {
        for (;;) {
            co_await engine::waitNextFrame();
            stage->journal.push_back(label);
            // extract() takes the entry out of the map before it runs, so an action runs once and
            // may itself add actions. The function stays alive in the extracted node meanwhile.
            // The label is noted beforehand, so a step that stops its own routine still shows in
            // that frame.
            if (auto action = stage->actions.extract(label)) {
                action.mapped()(*stage);
            }
        }
    }
    engine::RoutineId start(const std::string& label) {
        ids.push_back(startRoutine(loop(label)));
        return ids.back();
    }
    void Report() { stage->journal.push_back(std::string(name()) + "-call"); }
};

const auto registeredActor =
    engine::registerComponent<Actor>("RoutineTestActor").operation("Report", &Actor::Report);

// Adds all three actors before starting any routine, which gives the run order a1, a2, b1, b2, c1,
// c2 that the expected frames build on. Each actor needs its stage set before the first frame,
// when its routines first use it.
void populate(ActorStage& stage) {
    for (const char name : {'a', 'b', 'c'}) {
        auto& actor = stage.runtime->createObject(std::string(1, name)).addComponent<Actor>();
        actor.stage = &stage;
        stage.actors.push_back(&actor);
    }
    for (Actor* actor : stage.actors) {
        actor->start(actor->name() + "1");
        actor->start(actor->name() + "2");
    }
}

TEST(RoutineOwnerIndexTest, StoppingByOwnerKeepsTheRunOrderOfEveryOtherRoutine) {
    using Frames = std::vector<std::vector<std::string>>;
    // The action runs right after "a1" is noted, while the other five routines still have their
    // turn to come. The first frame thus shows whether a stop takes hold within the running pass,
    // the second what order is left. In the first case a2 is missing from frame 1 already, and a1
    // only from frame 2.
    const struct {
        const char* what;
        std::function<void(ActorStage&)> action;  // run once, in a1's first step
        Frames expected;                          // the first two frames
    } cases[] = {
        {"an owner stops its own routines from inside one of them",
         [](ActorStage& s) { s.actor('a').stopAllRoutines(); },
         {{"a1", "b1", "b2", "c1", "c2"}, {"b1", "b2", "c1", "c2"}}},
        {"a routine stops another owner's routines later in the same pass",
         [](ActorStage& s) { s.actor('b').stopAllRoutines(); },
         {{"a1", "a2", "c1", "c2"}, {"a1", "a2", "c1", "c2"}}},
        {"a routine stops one routine by id, the owner's other goes on",
         [](ActorStage& s) { s.actor('b').stopRoutine(s.actor('b').ids[0]); },
         {{"a1", "a2", "b2", "c1", "c2"}, {"a1", "a2", "b2", "c1", "c2"}}},
        {"a routine started on another owner mid-pass runs last, and stops with that owner",
         [](ActorStage& s) {
             // b3 begins by waiting for the next frame. The action set for c1 stops b later in
             // this same frame, so b1 and b2 still show in frame 1 and b3 never does.
             s.actor('b').start("b3");
             s.actions["c1"] = [](ActorStage& t) { t.actor('b').stopAllRoutines(); };
         },
         {{"a1", "a2", "b1", "b2", "c1", "c2"}, {"a1", "a2", "c1", "c2"}}},
        {"started and stopped again in the same pass, then started anew",
         [](ActorStage& s) {
             // Stopping all of c ends c1, c2 and the c3 just started, before any of them has its
             // turn. c4, started after the stop, is untouched by it and first shows in frame 2.
             s.actor('c').start("c3");
             s.actor('c').stopAllRoutines();
             s.actor('c').start("c4");
         },
         {{"a1", "a2", "b1", "b2"}, {"a1", "a2", "b1", "b2", "c4"}}},
        {"an owner destroyed mid-pass runs no further step",
         [](ActorStage& s) { s.actor('b').object().destroy(); },
         {{"a1", "a2", "c1", "c2"}, {"a1", "a2", "c1", "c2"}}},
        {"an owner deactivated and activated again restarts behind the others",
         [](ActorStage& s) {
             // Ends a1, whose step is running this very code, and a2 with it. Activating brings
             // neither back, so a3 is the only routine of a and stands behind c2.
             s.actor('a').object().setActive(false);
             s.actor('a').object().setActive(true);
             s.actor('a').start("a3");
         },
         {{"a1", "b1", "b2", "c1", "c2"}, {"b1", "b2", "c1", "c2", "a3"}}},
    };
    for (const auto& c : cases) {
        ActorStage stage;
        populate(stage);
        stage.actions["a1"] = c.action;
        // The elements of a braced list are evaluated from left to right, so the first call is the
        // first frame.
        const Frames seen{stage.frame(), stage.frame()};
        EXPECT_EQ(seen, c.expected) << c.what;
        testing_support::tearDownAndExpectNoHandlers(stage.runtime);
    }
}

TEST(RoutineOwnerIndexTest, DelayedCallsFollowTheirOwnRulesBesideTheRoutines) {
    // The action runs in frame 1, when the call of b is still pending. Cancelling by its owner or
    // destroying that owner ends the call; stopping routines or deactivating the owner, which do
    // end routines, leave it to run.
    const struct {
        const char* what;
        std::function<void(ActorStage&)> action;  // run once, in a1's first step
        std::vector<std::string> callsAfter;      // delayed calls that ran in frames 2 to 4
        bool bStillInvoking;                      // after the action's frame
    } cases[] = {
        {"stopping routines keeps the owner's calls",
         [](ActorStage& s) { s.actor('b').stopAllRoutines(); },
         {"b-call"},
         true},
        {"deactivating the owner keeps its calls",
         [](ActorStage& s) { s.actor('b').object().setActive(false); },
         {"b-call"},
         true},
        {"cancelling by name ends the owner's calls, not its routines",
         [](ActorStage& s) { s.actor('b').cancelCallsLater("Report"); },
         {},
         false},
        {"destroying the owner ends its calls",
         [](ActorStage& s) { s.actor('b').object().destroy(); },
         {},
         false},
        {"another owner's cancel leaves them alone",
         [](ActorStage& s) { s.actor('c').cancelCallsLater(); },
         {"b-call"},
         true},
    };
    for (const auto& c : cases) {
        ActorStage stage;
        populate(stage);
        // Due at 0.25 s, so it runs in frame 3: after the action of frame 1 and inside the frames
        // 2 to 4 gathered below.
        stage.actor('b').callLater("Report", 0.25);
        stage.actions["a1"] = c.action;
        // One case destroys b. The handle then tests false, while the plain pointer in the stage
        // could not tell and must not be followed.
        const engine::Handle<Actor> b(&stage.actor('b'));
        stage.frame();
        EXPECT_EQ(b && b->isInvoking("Report"), c.bStillInvoking) << c.what;
        std::vector<std::string> calls;
        for (int i = 0; i < 3; ++i) {
            for (const std::string& noted : stage.frame()) {
                // Routines that still run note their labels in the same frames, so only the notes
                // of Report are picked out.
                if (noted.ends_with("-call")) {
                    calls.push_back(noted);
                }
            }
        }
        EXPECT_EQ(calls, c.callsAfter) << c.what;
        testing_support::tearDownAndExpectNoHandlers(stage.runtime);
    }
}

// Many owners started in turn, every third destroyed: the rest run in the order they
// started, every id answers for its own routine, and nothing is left behind.
TEST(RoutineOwnerIndexTest, ManyOwnersStopIndependently) {
    ActorStage stage;
    constexpr int kOwners = 300;
    for (int i = 0; i < kOwners; ++i) {
        auto& actor =
            stage.runtime->createObject("owner" + std::to_string(i)).addComponent<Actor>();
        actor.stage = &stage;
        stage.actors.push_back(&actor);
    }
    // Every owner starts its first routine before any starts its second. The two routines of one
    // owner are therefore 300 places apart in the run order, and ending the owner has to take out
    // both without disturbing those in between.
    for (int round = 0; round < 2; ++round) {
        for (Actor* actor : stage.actors) {
            actor->start(actor->name() + "/" + std::to_string(round));
        }
    }
    for (Actor* actor : stage.actors) {
        // 10 s are 100 frames away, far more than this test runs, so these calls stay pending and
        // are counted further down.
        actor->callLater("Report", 10.0);
    }
    // Lets every routine get past its first wait before owners are destroyed.
    stage.frame();
    std::vector<engine::Handle<Actor>> kept;
    for (int i = 0; i < kOwners; ++i) {
        Actor* actor = stage.actors[static_cast<std::size_t>(i)];
        // Takes owners 0, 3, 6 and so on: 100 go and 200 stay.
        if (i % 3 == 0) {
            actor->object().destroy();
        } else {
            kept.emplace_back(actor);
        }
    }
    // Runs owner1/0, owner2/0, owner4/0 and onward through the first round, then owner1/1 and the
    // rest of the second: 400 entries in the order of their start, with the gaps closed.
    std::vector<std::string> expected;
    for (int round = 0; round < 2; ++round) {
        for (const auto& actor : kept) {
            expected.push_back(actor->name() + "/" + std::to_string(round));
        }
    }
    EXPECT_EQ(stage.frame(), expected);
    for (int i = 0; i < kOwners; ++i) {
        const Actor* actor = stage.actors[static_cast<std::size_t>(i)];
        // The stage still lists the destroyed owners, so a pointer may be followed only after this
        // check.
        if (i % 3 != 0) {
            EXPECT_TRUE(actor->isRoutineRunning(actor->ids[0])) << i;
            EXPECT_TRUE(actor->isRoutineRunning(actor->ids[1])) << i;
            EXPECT_TRUE(actor->isInvoking("Report")) << i;
        }
    }
    // Each kept owner accounts for two routines and one delayed call, as the count covers both
    // kinds: 200 * 3 = 600.
    EXPECT_EQ(stage.runtime->routines().activeCount(), kept.size() * 3);
    EXPECT_FALSE(stage.runtime->routines().isRunning(1)) << "the first owner's went with it";
    for (const auto& actor : kept) {
        actor->object().destroy();
    }
    stage.frame();
    // Zero shows that the calls went with their owners too, long before they were due.
    EXPECT_EQ(stage.runtime->routines().activeCount(), 0u);
    testing_support::tearDownAndExpectNoHandlers(stage.runtime);
}

}  // namespace
