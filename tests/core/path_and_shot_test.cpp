// Drawing a path on the Sandbox level and firing it: scripted touches on real content.
#include "core/bullets/player_bullet.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player_gun.h"
#include "tests/core/level_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using stravo::core::Bullet;
using stravo::core::Path;
using stravo::core::PlayerBullet;

// These tests play the Sandbox scene by touch. The fixture turns world spots into screen points
// and sends pointer events. A press on the hero starts a path in the chooser, drags extend it, and
// the release hands it to the hero, who spends a bullet and announces the shot through OnShoot.
// The tests compare that announced route with the chooser's buffer, the finger point and the
// magazine count. Some call the chooser directly, where exact world points matter more than the
// way through the camera. Handlers capture locals by reference, so each recording has to be
// stopped before its local goes out of scope.
class PathAndShot : public testing_support::LevelTest {
protected:
    void SetUp() override { load("Sandbox"); }

    stravo::core::GunMagazine& magazine() { return *hero().m_gun->Magazine; }
    int bulletsInFlight() { return static_cast<int>(runtime->findAll<PlayerBullet>().size()); }

    // Records the route and speed of every shot, as the hero announces it.
    struct Shots {
        std::vector<Path> routes;
        std::vector<float> speeds;
    };
    void record(Shots& shots) {
        // The address of `shots` is the handler's key, so stopRecording must be given the same
        // object. The route is copied out of the bullet here, because the bullet removes itself
        // after its flight while the tests read the route later. The cast relies on the hero
        // firing nothing but PlayerBullets.
        hero().OnShoot.subscribe(listener, &shots, [&shots](float speed, Bullet* bullet) {
            shots.speeds.push_back(speed);
            shots.routes.push_back(*static_cast<PlayerBullet*>(bullet)->m_path);
        });
    }
    void stopRecording(Shots& shots) { hero().OnShoot.unsubscribe(listener, &shots); }

    engine::Trackable listener;  // the test's handlers are anchored to it
};

TEST_F(PathAndShot, TheDrawnPathLiesAtMuzzleHeightThinnedAndStartsAtTheMuzzle) {
    Shots shots;
    record(shots);
    // Taken before the press, because the hero turns while aiming and the muzzle turns with him.
    const glm::vec3 muzzle = hero().StartOfBulletPath();
    // The first two spots are about 0.11 apart, so whether both are stored depends on the
    // configured amount. The size check below therefore sets just a lower bound.
    drawPath({{0.2f, 2.5f}, {0.25f, 2.6f}, {1.0f, 4.0f}, {1.8f, 6.0f}, {0.5f, 8.0f}});
    stopRecording(shots);

    ASSERT_EQ(shots.routes.size(), 1u);
    EXPECT_FLOAT_EQ(shots.speeds[0], hero().m_gun->ShootingAcceleration());
    const Path& route = shots.routes[0];
    ASSERT_GE(route.size(), 4u);
    EXPECT_EQ(route.front(), muzzle);
    const float amount = chooser().m_pathChoosingApproximationAmount;
    glm::vec3 previous = route.front();
    for (auto it = std::next(route.begin()); it != route.end(); ++it) {
        EXPECT_NEAR(it->y, muzzle.y, 1e-4f) << "every point lies on the muzzle's plane";
        EXPECT_GT(glm::distance(*it, previous), amount)
            << "points closer than the amount are dropped";
        previous = *it;
    }
    // The spot goes from world to screen and back to the plane, which costs some precision, hence
    // the wide tolerance.
    EXPECT_NEAR(route.back().z, 8.0f, 0.05f) << "the path ends at the last stored point";
    EXPECT_EQ(magazine().CountOfBullets(), 4);
    EXPECT_TRUE(chooser().IsPathFound());
    EXPECT_TRUE(chooser().m_chosenPathBuffer->empty()) << "a fresh list waits for the next path";
}

// The chooser is driven directly, without camera or pointer, so the distances are exact. The steps
// share one path: each is measured from the last point that was stored, not from the last one
// offered.
TEST_F(PathAndShot, OnlyPointsFartherThanTheAmountFromTheLastStoredOneAreKept) {
    chooser().m_pathChoosingApproximationAmount = 0.5f;
    const glm::vec3 start{0.0f, 1.0f, 2.0f};
    chooser().StartChoosingPath(start, 0);
    // With an amount of 0.5 the comparison is strict. The first step is exactly 0.5 from the start
    // and is dropped, the second is about 0.35 away and is dropped, and the third is 0.5625 away
    // and is stored. The fourth fails on the zone, whatever its distance, and the fifth is 6.4375
    // from the third.
    const struct {
        glm::vec3 point;
        std::size_t sizeAfter;
        const char* why;
    } steps[] = {
        {{0.5f, 1.0f, 2.0f}, 1, "exactly at the amount: not stored"},
        {{0.25f, 1.0f, 2.25f}, 1, "inside the circle: not stored"},
        {{0.0f, 1.0f, 2.5625f}, 2, "farther: stored"},
        {{40.0f, 1.0f, 2.5625f}, 2, "outside the zone: ignored"},
        {{0.0f, 1.0f, 9.0f}, 3, "back in the zone, far from the last stored point: stored"},
    };
    for (const auto& step : steps) {
        chooser().ConsiderPointOnPlane(step.point);
        EXPECT_EQ(chooser().m_chosenPathBuffer->size(), step.sizeAfter) << step.why;
    }
    EXPECT_EQ(chooser().GetNotApproximatedPeekOfCurrentPath(), glm::vec3(0.0f, 1.0f, 9.0f));
    chooser().ConsiderPointOnPlane({40.0f, 1.0f, 9.0f});
    EXPECT_EQ(chooser().GetNotApproximatedPeekOfCurrentPath(), glm::vec3(0.0f, 1.0f, 9.0f))
        << "a point outside the zone does not move the finger point";
}

TEST_F(PathAndShot, ApproximationAmountsBelowTheEpsilonAreRaisedWhenValidated) {
    // Zero, a negative and a positive value below the limit all end at the same minimum of 0.01.
    for (const float configured : {0.0f, -3.0f, 0.005f}) {
        chooser().m_pathChoosingApproximationAmount = configured;
        chooser().OnValidate();
        EXPECT_FLOAT_EQ(chooser().m_pathChoosingApproximationAmount, 0.01f) << configured;
    }
}

// Without a move between press and release there is no path to hand over, so no bullet is spent
// and the chooser stays open. The later drag adds to the point stored by the first press.
TEST_F(PathAndShot, APressReleasedWithoutADragKeepsChoosingUntilALaterDragEndsIt) {
    Shots shots;
    record(shots);
    press(heroOnScreen());
    release(heroOnScreen());
    EXPECT_FALSE(chooser().IsPathFound());
    EXPECT_EQ(bulletsInFlight(), 0);
    EXPECT_EQ(magazine().CountOfBullets(), 5);
    {
        engine::ScopedLogCapture log;
        // Asking too early yields null and one logged error, and leaves the choosing undisturbed,
        // as the drag below shows.
        EXPECT_EQ(chooser().GivePathBufferAndPrepareForChoosingNextPath(), nullptr);
        EXPECT_EQ(log.errors("Path is not found!"), 1);
    }
    // A drag that begins anywhere on the surface continues the same path.
    press(onMuzzlePlane(-1.0f, 3.0f));
    moveTo(onMuzzlePlane(-1.5f, 5.0f));
    moveTo(onMuzzlePlane(-1.0f, 7.0f));
    release(onMuzzlePlane(-1.0f, 7.0f));
    stopRecording(shots);
    ASSERT_EQ(shots.routes.size(), 1u);
    // The muzzle can be read after the shot because the shot resets the hero's rotation, which
    // brings it back to where it was at the first press.
    EXPECT_EQ(shots.routes[0].front(), hero().StartOfBulletPath());
    EXPECT_EQ(magazine().CountOfBullets(), 4);
}

TEST_F(PathAndShot, OnlyTheTouchThatPressedTheHeroDrawsAndFiresThePath) {
    Shots shots;
    record(shots);
    press(heroOnScreen());
    moveTo(onMuzzlePlane(0.0f, 3.0f));
    moveTo(onMuzzlePlane(0.5f, 4.0f));
    // State of the first finger's path, kept for comparison after the second finger has moved.
    const std::size_t drawn = chooser().m_chosenPathBuffer->size();
    const glm::vec3 finger = chooser().GetNotApproximatedPeekOfCurrentPath();
    // A second finger lands on the surface, drags across the zone and lifts.
    press(onMuzzlePlane(-2.0f, 6.0f), 1);
    moveTo(onMuzzlePlane(-2.5f, 9.0f), 1);
    moveTo(onMuzzlePlane(2.5f, 11.0f), 1);
    EXPECT_EQ(chooser().m_chosenPathBuffer->size(), drawn) << "its moves extend nothing";
    EXPECT_EQ(chooser().GetNotApproximatedPeekOfCurrentPath(), finger)
        << "nor do they move the finger point";
    release(onMuzzlePlane(2.5f, 11.0f), 1);
    EXPECT_FALSE(chooser().IsPathFound()) << "its release fires nothing";
    EXPECT_TRUE(shots.routes.empty());
    EXPECT_EQ(magazine().CountOfBullets(), 5);
    // The finger that pressed the hero goes on and fires its own path.
    moveTo(onMuzzlePlane(1.0f, 6.0f));
    release(onMuzzlePlane(1.0f, 6.0f));
    stopRecording(shots);
    ASSERT_EQ(shots.routes.size(), 1u);
    for (const glm::vec3& point : shots.routes[0]) {
        // The first finger ends at z = 6 while the second was dragged to 9 and 11, so 7 separates
        // the two.
        EXPECT_LT(point.z, 7.0f) << "no point of the second finger's drag";
    }
    EXPECT_NEAR(shots.routes[0].back().z, 6.0f, 0.05f);
    EXPECT_EQ(magazine().CountOfBullets(), 4);
}

TEST_F(PathAndShot, APressOnTheHeroWhileAimingStartsAimingAgainAndAppendsTheStart) {
    int aimings = 0;
    hero().OnAimingStarted.subscribe(listener, &aimings, [&aimings] { ++aimings; });
    Shots shots;
    record(shots);
    const glm::vec3 muzzle = hero().StartOfBulletPath();
    press(heroOnScreen());
    EXPECT_EQ(chooser().m_chosenPathBuffer->size(), 1u) << "one press, one start";
    release(heroOnScreen());  // no drag: still aiming, the surface still enabled
    ASSERT_FALSE(chooser().IsPathFound());
    const glm::vec3 turnedMuzzle = hero().StartOfBulletPath();  // the hero turned meanwhile
    press(heroOnScreen());
    EXPECT_EQ(aimings, 2) << "the press went through the drag surface to the hero";
    EXPECT_EQ(chooser().m_chosenPathBuffer->size(), 2u) << "the start is appended again";
    moveTo(onMuzzlePlane(0.0f, 3.0f));
    moveTo(onMuzzlePlane(0.5f, 5.0f));
    release(onMuzzlePlane(0.5f, 5.0f));
    hero().OnAimingStarted.unsubscribe(listener, &aimings);
    stopRecording(shots);
    ASSERT_EQ(shots.routes.size(), 1u);
    const Path& route = shots.routes[0];
    // Two starts, one for each press, and at least one point from the drag.
    ASSERT_GE(route.size(), 3u);
    EXPECT_EQ(*route.begin(), muzzle);
    EXPECT_EQ(*std::next(route.begin()), turnedMuzzle) << "the muzzle at the second press";
    EXPECT_EQ(magazine().CountOfBullets(), 4) << "one path, one bullet";
}

TEST_F(PathAndShot, ThePeekOfAnEmptyPathIsNone) {
    EXPECT_EQ(chooser().GetPeekOfCurrentPath(), std::nullopt) << "nothing chosen yet";
    const glm::vec3 start{0.0f, 1.1f, 1.0f};
    // The start counts as a stored point, so the peek has a value before any drag.
    chooser().StartChoosingPath(start, 0);
    EXPECT_EQ(chooser().GetPeekOfCurrentPath(), start);
    chooser().ConsiderPointOnPlane({0.0f, 1.1f, 4.0f});
    EXPECT_EQ(chooser().GetPeekOfCurrentPath(), glm::vec3(0.0f, 1.1f, 4.0f));
    chooser().DragEnded();  // the hero takes the path
    EXPECT_EQ(chooser().GetPeekOfCurrentPath(), std::nullopt) << "a fresh list after the hand-over";
}

TEST_F(PathAndShot, AMagazineOfThreeFiresExactlyThreePaths) {
    // The size has to be set before Reload, which fills the magazine up to it. In the other order
    // the five bullets of the scene would remain.
    magazine().m_size = 3;
    magazine().Reload();
    int aimings = 0;
    hero().OnAimingStarted.subscribe(listener, &aimings, [&aimings] { ++aimings; });
    Shots shots;
    record(shots);
    // Four paths are drawn for three bullets. The fourth press finds the magazine empty, so its
    // drag and release have no path to extend or fire.
    for (int i = 0; i < 4; ++i) {
        drawPath({{0.5f * static_cast<float>(i), 3.0f}, {1.0f, 6.0f}});
    }
    stopRecording(shots);
    hero().OnAimingStarted.unsubscribe(listener, &aimings);
    EXPECT_EQ(shots.routes.size(), 3u);
    EXPECT_EQ(aimings, 3) << "a press with an empty magazine does nothing";
    EXPECT_TRUE(magazine().IsEmpty());
}

TEST_F(PathAndShot, TheHeroTurnsAboutTheVerticalWhileAimingAndIsResetAtTheShot) {
    // A start turned by 30 degrees makes the identity check at the end meaningful: here w is cos
    // 15°, about 0.966, not 1.
    hero().transform().setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    press(heroOnScreen());
    moveTo(onMuzzlePlane(3.0f, 3.0f));
    // Each pass sends a move and runs a frame, so the hero gets half a second to turn. The finger
    // flips between z = 3.00 and 3.01 to keep moving while staying practically in place.
    for (int i = 0; i < 30; ++i) {
        moveTo(onMuzzlePlane(3.0f, 3.0f + 0.01f * static_cast<float>(i % 2)));
    }
    const glm::vec3 up = hero().transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "no tilt while aiming";
    const glm::vec3 forward = hero().transform().forward();
    EXPECT_GT(forward.x, 0.5f) << "it turned towards the finger on the right";
    release(onMuzzlePlane(3.0f, 3.0f));
    const glm::quat rotation = hero().transform().rotation();
    // A quaternion and its negative are the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(rotation.w), 1.0f, 1e-6f) << "identity after the shot";
}

TEST_F(PathAndShot, TheFiredBulletFliesItsRouteFadesAndIsRemoved) {
    Bullet* fired = nullptr;
    hero().OnShoot.subscribe(listener, &fired, [&fired](float, Bullet* bullet) { fired = bullet; });
    drawPath({{0.0f, 3.0f}, {0.5f, 5.0f}});
    hero().OnShoot.unsubscribe(listener, &fired);
    ASSERT_NE(fired, nullptr);
    // The handle turns false once the bullet is gone, whereas the raw pointer must not be used
    // after that.
    engine::Handle<Bullet> bullet(fired);
    int fades = 0;
    bool aliveAtFade = false;
    fired->OnFade.subscribe(listener, &fades, [&] {
        ++fades;
        aliveAtFade = static_cast<bool>(bullet);
    });
    // At 60 frames a second the limit is four seconds, so a bullet that never goes away fails the
    // test and does not hang it.
    for (int i = 0; i < 240 && bullet; ++i) {
        runtime->runFrame();
    }
    EXPECT_FALSE(bullet) << "the bullet removes itself";
    EXPECT_EQ(fades, 1);
    EXPECT_TRUE(aliveAtFade) << "OnFade comes just before the removal";
}

TEST_F(PathAndShot, TeardownLeavesNoHandlerBehind) {
    drawPath({{0.0f, 3.0f}, {1.0f, 6.0f}});
    // Ten frames are a sixth of a second, so the teardown comes soon after a shot.
    runtime->runFrames(10);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
