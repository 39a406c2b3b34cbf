// The clock's physics-step accumulator and the random source.
#include "engine/time/clock.h"
#include "engine/time/random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Clock, PhysicsStepsFollowTheAccumulatorAndTheCap) {
    const struct {
        double frame;
        float scale;
        int frames;
        int expectedSteps;
    } cases[] = {
        {0.02, 1.0f, 10, 10},        // one step a frame
        {1.0 / 60.0, 1.0f, 60, 50},  // 50 steps a second at any frame rate
        {1.0 / 240.0, 1.0f, 240, 50},
        {1.0 / 30.0, 1.0f, 30, 50},
        {0.02, 0.0f, 10, 0},  // game speed 0: no physics
        {0.02, 0.5f, 10, 5},
        {1.0, 1.0f, 1, 8},  // a one-second stall runs at most 8 steps and drops the rest
    };
    // A physics step is 0.02 seconds of game time, so at half speed a frame of 0.02 brings a step
    // only every other frame, 5 in 10.
    for (const auto& c : cases) {
        engine::Clock clock;
        clock.setGameSpeed(c.scale);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) {
            steps += clock.beginFrame(c.frame);
        }
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame << " scale " << c.scale;
        // Both times run on past the cap. In the last case eight steps cover only 0.16 seconds,
        // yet each clock shows the full second.
        EXPECT_NEAR(clock.realTime(), c.frame * c.frames, 1e-9);
        EXPECT_NEAR(clock.time(), c.frame * c.frames * c.scale, 1e-6);
    }
}

TEST(Clock, DeltaTimeIsTheStepInsideAPhysicsStep) {
    engine::Clock clock;
    clock.beginFrame(1.0 / 60.0);
    EXPECT_FLOAT_EQ(clock.frameSeconds(), 1.0f / 60.0f);
    // Until endPhysicsStep, frameSeconds answers the fixed step in place of the frame's length.
    clock.beginPhysicsStep();
    EXPECT_FLOAT_EQ(clock.frameSeconds(), 0.02f);
    clock.endPhysicsStep();
    clock.setGameSpeed(-3.0f);
    EXPECT_EQ(clock.gameSpeed(), 0.0f);
}

TEST(Random, RangesStayInsideTheirBoundsAndRepeatWithTheSeed) {
    engine::Random a(42);
    engine::Random b(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = a.range(-2, 3);
        // Both sources have to make the same draws in the same order; an extra draw from one would
        // put them out of step. The upper bound is left out for integers, so -2 to 3 gives the
        // five values counted below.
        EXPECT_EQ(value, b.range(-2, 3));
        EXPECT_GE(value, -2);
        EXPECT_LT(value, 3);
        seen.insert(value);
        const float f = a.range(0.6f, 0.8f);
        EXPECT_EQ(f, b.range(0.6f, 0.8f));
        EXPECT_GE(f, 0.6f);
        EXPECT_LE(f, 0.8f);
    }
    EXPECT_EQ(seen.size(), 5u) << "every value of the range is drawn";
    EXPECT_EQ(a.range(4, 4), 4) << "an empty range answers its start";
}

}  // namespace
