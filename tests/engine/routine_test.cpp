// Timed routines and delayed calls: game time against real time, frames, children, endings.
#include "engine/content/registration.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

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
    engine::Routine parent() {
        journal.push_back("parent-begin");
        co_await child();
        journal.push_back("parent-end");
    }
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

const auto registered =
    engine::registerComponent<Waiter>("RoutineTestWaiter").operation("Report", &Waiter::Report);

class RoutineTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.1);
    Waiter& waiter = runtime->createObject("Waiter").addComponent<Waiter>();
};

TEST_F(RoutineTest, GameTimeStopsAtTimeScaleZeroWhileRealTimeGoesOn) {
    runtime->clock().setGameSpeed(0.0f);
    waiter.startRoutine(waiter.waitGame(0.25));
    waiter.startRoutine(waiter.waitReal(0.25));
    runtime->runFrames(5);  // 0.5 s of real time, no game time
    EXPECT_THAT(waiter.journal, ElementsAre("begin", "real@3"));
    EXPECT_EQ(runtime->clock().time(), 0.0);
    runtime->clock().setGameSpeed(1.0f);
    runtime->runFrames(3);
    EXPECT_EQ(waiter.journal.back(), "game@8");
}

TEST_F(RoutineTest, GameSecondsResumeAtTheFirstFrameThatReachesThem) {
    const struct {
        double wait;
        const char* expected;
    } cases[] = {{0.0, "game@1"}, {0.1, "game@1"}, {0.15, "game@2"}, {0.3, "game@3"}};
    for (const auto& c : cases) {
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
    EXPECT_THAT(waiter.journal, ElementsAre("f0", "f1", "late", "eof"));
    runtime->runFrame();
    EXPECT_THAT(waiter.journal, ElementsAre("f0", "f1", "late", "eof", "late", "eof2"));
}

TEST_F(RoutineTest, AParentWaitsForItsChild) {
    waiter.startRoutine(waiter.parent());
    EXPECT_THAT(waiter.journal, ElementsAre("parent-begin", "child-begin"));
    runtime->runFrame();
    EXPECT_EQ(waiter.journal[2], "child-end");
    EXPECT_EQ(waiter.journal[3], "parent-end");
}

TEST_F(RoutineTest, RoutinesEndWithTheirObjectDeactivatedOrDestroyed) {
    const engine::RoutineId id = waiter.startRoutine(waiter.forever());
    runtime->runFrame();
    EXPECT_TRUE(waiter.isRoutineRunning(id));
    waiter.object().setActive(false);
    EXPECT_FALSE(waiter.isRoutineRunning(id));
    waiter.object().setActive(true);
    waiter.journal.clear();
    runtime->runFrame();
    EXPECT_TRUE(waiter.journal.empty()) << "a deactivated routine stays ended";

    const engine::RoutineId again = waiter.startRoutine(waiter.parent());
    waiter.object().destroy();
    runtime->runFrame();
    EXPECT_FALSE(runtime->routines().isRunning(again));
    EXPECT_EQ(runtime->routines().activeCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsByNameRunOnGameTimeAndEndWithTheirObject) {
    engine::ScopedLogCapture log;
    waiter.callLater("Report", 0.25);
    EXPECT_TRUE(waiter.isInvoking("Report"));
    runtime->runFrames(3);
    EXPECT_EQ(waiter.journal.back(), "report@3");
    EXPECT_FALSE(waiter.isInvoking());

    waiter.callLater("Report", 0.1);
    waiter.cancelCallsLater("Report");
    waiter.callLater("Missing", 0.1);
    EXPECT_EQ(log.errors("\"Waiter\" has no operation \"Missing\" to call later"), 1);
    runtime->runFrames(3);
    EXPECT_EQ(waiter.journal.size(), 1u) << "a cancelled call never runs";
    waiter.callLater("Report", 0.5);
    runtime->destroy(waiter.object());
    runtime->runFrames(10);
    EXPECT_EQ(runtime->routines().activeCount(), 0u);
}

}  // namespace
