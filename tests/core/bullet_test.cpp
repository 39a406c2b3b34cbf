// Bullets made in code: the route consumed from the front, the fade, straight flights.
#include "core/bullets/enemy_bullet.h"
#include "core/bullets/player_bullet.h"
#include "engine/content/asset_cache.h"
#include "engine/content/template.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using stravo::core::Bullet;
using stravo::core::Path;
using stravo::core::PlayerBullet;

// The tests below step the runtime one frame at a time and compare positions and alphas with
// values worked out from the fixed 0.1 s step.
class BulletTest : public ::testing::Test {
protected:
    // Frames of 0.1 s, a speed of 10: one unit a frame.
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.1);

    // Builds a bullet of the wanted type without a template file: a root with the bullet component
    // and a child with the renderer. The child, the component and the fade time are set before
    // finishBuilding, so the bullet is complete when building ends.
    template <class B>
    B& makeBullet(const glm::vec3& at, float fadeTime = 0.3f) {
        engine::SceneObject& object = runtime->createBuildingObject("Bullet", nullptr);
        object.transform().setPosition(at);
        engine::SceneObject& ball = runtime->createObject("Ball", &object);
        ball.addComponent<engine::MeshRenderer>().m_color = {0.2f, 0.4f, 0.6f, 1.0f};
        B& bullet = object.addComponent<B>();
        bullet.m_timeOfFadingAfterFlightByRoute = fadeTime;
        runtime->finishBuilding(object);
        return bullet;
    }
};

TEST_F(BulletTest, TheRouteIsConsumedFromTheFrontAndItsLastPointKept) {
    PlayerBullet& bullet = makeBullet<PlayerBullet>({0, 1, 0});
    bullet.m_rotationSmoothness = 1.0f;
    // Four points: the start itself, a repeat of it, a corner and the end. The bullet takes
    // ownership of the route, so the test reads it back through m_path.
    auto path = std::make_unique<Path>(Path{{0, 1, 0}, {0, 1, 0}, {0, 1, 2}, {2, 1, 2}});
    bullet.StartFlightOnTrajectory(std::move(path), 10.0f);
    // Rows are consecutive frames, with the points left after each. Both legs are 2 units long and
    // take two frames at one unit a frame.
    const struct {
        std::size_t left;
        glm::vec3 position;
    } frames[] = {
        {3, {0, 1, 0}},                  // the muzzle: no move, consumed
        {2, {0, 1, 0}},                  // the repeated point: consumed in its own frame
        {2, {0, 1, 1}}, {1, {0, 1, 2}},  // reached: dropped
        {1, {1, 1, 2}}, {1, {2, 1, 2}},  // the last point stays; the fade begins
    };
    for (const auto& frame : frames) {
        runtime->runFrame();
        EXPECT_EQ(bullet.m_path->size(), frame.left);
        EXPECT_NEAR(glm::distance(bullet.transform().position(), frame.position), 0.0f, 1e-4f);
    }
    // The seventh frame has no route left to follow: the bullet goes from x = 2 to x = 3, along
    // the +X heading of the last leg.
    runtime->runFrame();
    EXPECT_GT(bullet.m_progressOfFading, 0.0f) << "fading while flying on";
    EXPECT_NEAR(bullet.transform().position().x, 3.0f, 1e-3f) << "straight ahead along its heading";
}

TEST_F(BulletTest, AOnePointRouteNeitherMovesNorTurnsThenFliesAheadWhileFading) {
    PlayerBullet& bullet = makeBullet<PlayerBullet>({0, 1, 0});
    // The single point is both the start and the last point. The rule that keeps the last point
    // wins, so the size stays 1 after the first frame.
    bullet.StartFlightOnTrajectory(std::make_unique<Path>(Path{{0, 1, 0}}), 10.0f);
    runtime->runFrame();
    EXPECT_EQ(bullet.transform().position(), glm::vec3(0, 1, 0));
    EXPECT_EQ(bullet.m_path->size(), 1u);
    // A w of 1 or -1 means no rotation, so the missing direction between start and end has not
    // turned the bullet.
    EXPECT_NEAR(std::abs(bullet.transform().rotation().w), 1.0f, 1e-6f);
    runtime->runFrame();
    EXPECT_NEAR(bullet.transform().position().z, 1.0f, 1e-4f) << "ahead is +Z with no rotation";
}

TEST_F(BulletTest, TheFadeChangesOnlyThisBulletsAlphaAndRaisesOnFadeOnceBeforeRemoval) {
    // Two copies of the game's enemy bullet: one template, one look shared by both.
    const auto bulletTemplate = runtime->system<engine::AssetCache>().load<engine::Template>(
        "templates/bullets/enemy_bullet.json");
    ASSERT_TRUE(bulletTemplate);
    auto* fading = bulletTemplate->makeCopy<stravo::core::EnemyBullet>(*runtime);
    auto* other = bulletTemplate->makeCopy<stravo::core::EnemyBullet>(*runtime);
    ASSERT_TRUE(fading && other);
    runtime->runFrame();
    // Reads the colour from the renderer's material, which is what the fade has to change for one
    // copy without touching the other.
    auto drawn = [](Bullet& bullet) {
        return bullet.object().componentInChildren<engine::MeshRenderer>()->material().m_color;
    };
    // Taken before any fade begins, as the reference for both bullets.
    const engine::Color look = drawn(*other);
    fading->m_timeOfFadingAfterFlightByRoute = 0.4f;
    fading->StartFlightToPoint(fading->transform().position(), 10.0f);  // at its end: fades
    // Ends the loop below: it turns false when the faded bullet is removed, after which the raw
    // pointer must not be used.
    engine::Handle<Bullet> handle(fading);
    engine::Trackable listener;
    int fades = 0;
    fading->OnFade.subscribe(listener, &fades, [&] { ++fades; });
    std::vector<float> alphas;
    while (handle) {
        runtime->runFrame();
        // Tested again because the frame just run may have removed the bullet.
        if (handle) {
            const engine::Color colour = drawn(*fading);
            alphas.push_back(colour.a);
            EXPECT_EQ(glm::vec3(colour.r, colour.g, colour.b), glm::vec3(look.r, look.g, look.b))
                << "only the alpha fades";
            EXPECT_EQ(drawn(*other), look) << "the other copy keeps its look";
        }
    }
    // Checked after the removal, so it covers the bullet's whole life.
    EXPECT_EQ(fades, 1);
    // Frame 1 switches to the fade; then 0.1 s steps of a 0.4 s fade.
    ASSERT_EQ(alphas.size(), 4u);
    // The first frame leaves alpha at 1. Then 0.1 / 0.4 takes off a quarter a frame, giving 0.75,
    // 0.5 and 0.25; the step that would reach 0 removes the bullet, hence four values.
    EXPECT_FLOAT_EQ(alphas[0], 1.0f);
    EXPECT_NEAR(alphas[1], 0.75f, 1e-5f);
    EXPECT_NEAR(alphas[3], 0.25f, 1e-5f);
    // Checked once more, since removing one bullet must not disturb the look of the other.
    EXPECT_EQ(drawn(*other), look);
}

TEST_F(BulletTest, AStraightFlightMovesTowardsItsPointAndAZeroFadeEndsAtOnce) {
    Bullet& bullet = makeBullet<stravo::core::EnemyBullet>({0, 1, 0}, 0.0f);
    // The point is 3 units away, so two frames bring the bullet to z = 2 with one unit left.
    bullet.StartFlightToPoint({0, 1, 3}, 10.0f);
    engine::Handle<Bullet> handle(&bullet);
    runtime->runFrames(2);
    EXPECT_NEAR(bullet.transform().position().z, 2.0f, 1e-4f);
    runtime->runFrames(2);  // within a step of the end: fade, which ends at once
    // The bullet is gone by now, so the reference to it must not be used past this line.
    EXPECT_FALSE(handle);
}

TEST_F(BulletTest, ANegativeFadeTimeIsRaisedToZero) {
    Bullet& bullet = makeBullet<stravo::core::EnemyBullet>({0, 0, 0});
    // Set after building, so the explicit OnValidate call is what brings -2 up to 0. Zero itself
    // is a valid time, as the test above shows.
    bullet.m_timeOfFadingAfterFlightByRoute = -2.0f;
    bullet.OnValidate();
    EXPECT_EQ(bullet.m_timeOfFadingAfterFlightByRoute, 0.0f);
}

}  // namespace
