// Trail points: emitted as the object moves, aged out by the lifetime (0 erases, infinity
// keeps, anything between ages out), and the ribbon drawn through them.
#include "engine/render/trail_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr float kForever = std::numeric_limits<float>::infinity();

class Trail : public ::testing::Test {
protected:
    Trail()
        : object_(runtime_->createObject("Trail")),
          trail_(object_.addComponent<engine::TrailRenderer>()) {
        trail_.m_minVertexDistance = 0.1f;
    }
    // Moves the object by `step` along X each frame, for `frames` frames of 1/60 s.
    void move(int frames, float step = 0.5f) {
        for (int i = 0; i < frames; ++i) {
            object_.transform().setLocalPosition(object_.transform().localPosition() +
                                                 glm::vec3(step, 0, 0));
            runtime_->runFrame();
        }
    }
    double oldestAge() const { return runtime_->clock().time() - trail_.points().front().time; }

    std::unique_ptr<engine::Runtime> runtime_ = testing_support::makeRuntime(1.0 / 60.0);
    engine::SceneObject& object_;
    engine::TrailRenderer& trail_;
};

TEST_F(Trail, AnInfiniteLifetimeKeepsEveryPoint) {
    trail_.m_time = kForever;
    move(600);  // ten seconds
    ASSERT_EQ(trail_.points().size(), 600u);
    EXPECT_FLOAT_EQ(trail_.points().front().position.x, 0.5f);
    EXPECT_FLOAT_EQ(trail_.points().back().position.x, 300.0f);
    EXPECT_GT(oldestAge(), 9.9);
}

TEST_F(Trail, AFiniteLifetimeAgesOldPointsOut) {
    trail_.m_time = 0.5f;
    move(60);
    ASSERT_FALSE(trail_.points().empty());
    EXPECT_LT(oldestAge(), 0.5);
    EXPECT_GT(oldestAge(), 0.5 - 1.0 / 60.0 - 1e-9);
    EXPECT_NEAR(static_cast<double>(trail_.points().size()), 30.0, 1.0);
    // An object that stops leaves no new points: the trail shrinks to where it stands.
    move(30, 0.0f);
    ASSERT_EQ(trail_.points().size(), 1u);
    EXPECT_EQ(trail_.points().front().position, object_.transform().position());
    EXPECT_TRUE(trail_.ribbon(glm::vec3(0, 10, -10)).empty());
}

TEST_F(Trail, ALifetimeOfZeroErasesAtOnceAndKeepsNothing) {
    trail_.m_time = kForever;
    move(20);
    ASSERT_EQ(trail_.points().size(), 20u);
    const glm::vec3 viewer(0, 10, -10);
    ASSERT_FALSE(trail_.ribbon(viewer).empty());

    trail_.m_time = 0.0f;
    EXPECT_TRUE(trail_.ribbon(viewer).empty()) << "hidden in the very frame the lifetime is set";
    move(1);
    EXPECT_TRUE(trail_.points().empty());
    move(10);
    EXPECT_TRUE(trail_.points().empty());
    EXPECT_TRUE(trail_.ribbon(viewer).empty());
}

TEST_F(Trail, HiddenAtTheMuzzleThenDrawnFromItWhileAiming) {
    // How the path painter uses it: width 0 and lifetime 0 while it jumps to the muzzle, then
    // width 1 and lifetime infinity while the finger draws.
    trail_.m_time = kForever;
    move(10, 1.0f);
    trail_.m_widthMultiplier = 0.0f;
    trail_.m_time = 0.0f;
    const glm::vec3 muzzle(-4, 1, 2);
    object_.transform().setLocalPosition(muzzle);
    runtime_->runFrame();
    EXPECT_TRUE(trail_.points().empty());

    trail_.m_widthMultiplier = 1.0f;
    trail_.m_time = kForever;
    runtime_->runFrame();
    for (int i = 1; i <= 5; ++i) {
        object_.transform().setLocalPosition(muzzle + glm::vec3(0, 0, static_cast<float>(i)));
        runtime_->runFrame();
    }
    ASSERT_EQ(trail_.points().size(), 6u);
    EXPECT_EQ(trail_.points().front().position, muzzle) << "no streak from where it was before";
}

TEST_F(Trail, PointsCloserThanTheMinimumDistanceAreNotAdded) {
    trail_.m_time = kForever;
    trail_.m_minVertexDistance = 1.0f;
    move(1);
    move(10, 0.05f);  // half a unit in all: still within the minimum of the first point
    EXPECT_EQ(trail_.points().size(), 1u);
    move(20, 0.05f);
    EXPECT_EQ(trail_.points().size(), 2u);
}

TEST_F(Trail, TheRibbonRunsFromTheHeadWithTheGradientAndWidths) {
    trail_.m_time = kForever;
    trail_.m_widthStart = 1.0f;
    trail_.m_widthEnd = 0.0f;
    trail_.m_widthMultiplier = 2.0f;
    trail_.m_colorGradient = {{1, 0, 0, 1}, {0, 0, 1, 0}};
    move(5, 1.0f);  // points at x = 1 .. 5, along X on the ground
    const auto strip = trail_.ribbon(glm::vec3(3, 10, 0));  // seen from above
    ASSERT_EQ(strip.size(), 10u);
    // Head first: full width (1 x 2) across the line, the start colour.
    EXPECT_NEAR(strip[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(strip[0].position, strip[1].position), 2.0f, 1e-4f);
    EXPECT_NEAR(std::abs(strip[0].position.z - strip[1].position.z), 2.0f, 1e-4f)
        << "across the line, facing up";
    EXPECT_EQ(strip[0].color, (engine::Color{1, 0, 0, 1}));
    // Tail: no width, the end colour.
    EXPECT_NEAR(strip[8].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(strip[8].position, strip[9].position), 0.0f, 1e-4f);
    EXPECT_EQ(strip[9].color, (engine::Color{0, 0, 1, 0}));

    trail_.m_widthMultiplier = 0.0f;
    EXPECT_TRUE(trail_.ribbon(glm::vec3(3, 10, 0)).empty());
    EXPECT_EQ(trail_.points().size(), 5u) << "a zero width hides the trail but keeps its points";
}

TEST_F(Trail, ClearForgetsEveryPoint) {
    trail_.m_time = kForever;
    move(5);
    trail_.clear();
    EXPECT_TRUE(trail_.points().empty());
    move(1);
    EXPECT_EQ(trail_.points().size(), 1u);
}

}  // namespace
