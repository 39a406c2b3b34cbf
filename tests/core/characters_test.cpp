// Characters on the test levels: damage through bones, ragdolls, the boss's reaction and
// the shooting enemies, played by scripted touches and by the game's own contacts.
#include "core/bullets/enemy_bullet.h"
#include "core/bullets/player_bullet.h"
#include "core/characters/bone.h"
#include "core/characters/boss.h"
#include "core/characters/ragdoll.h"
#include "core/characters/shooting_enemy.h"
#include "core/hero/gun.h"
#include "core/hero/gun_magazine.h"
#include "engine/animation/animator.h"
#include "engine/content/placed_template.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/core/level_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace stravo::core;

class Characters : public testing_support::LevelTest {
protected:
    // The character placed under the level object `name`.
    template <class T>
    T& placed(const std::string& name) {
        // The search goes down from the placed object, so a test names that object and need not
        // know which child carries the character's script.
        engine::SceneObject* holder = runtime->currentScene().find("Level/" + name);
        EXPECT_NE(holder, nullptr) << name;
        T* found = holder->componentInChildren<T>();
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Lets every bullet in flight finish, within a bound.
    void runUntilNoBullets() {
        // The bound counts frames: 600 of them are 10 s at 60 frames a second. Running out of
        // frames is no failure in itself, so it is the caller's next check that shows a bullet
        // still in flight. With no bullet alive at the call, not even one frame runs.
        for (int i = 0; i < 600 && !runtime->findAll<Bullet>().empty(); ++i) {
            runtime->runFrame();
        }
    }
    // Gives every collider found from the character's object down, for tests that hand contacts to
    // a bullet by themselves.
    std::vector<engine::Collider*> limbsOf(NPC& npc) {
        return npc.object().componentsInChildren<engine::Collider>();
    }
};

TEST_F(Characters, ARouteThroughABodyDealsOneDamageHoweverManyLimbsItTouches) {
    load("Rescue");
    Enemy& enemy = placed<Enemy>("Enemy Left");
    // Five points leave room to see too much damage: a hit counted per limb would end below 4,
    // while on an enemy with 1 health the death would hide the difference.
    enemy.m_health = 5;
    const glm::vec3 at = enemy.transform().position();
    // The points are x and z on the ground. The last stretch starts 1 before the enemy and ends
    // 1.5 beyond it at the same x, so the bullet crosses the body in a straight line of 2.5.
    drawPath({{at.x * 0.5f, 3.0f}, {at.x, at.z - 1.0f}, {at.x, at.z + 1.5f}});
    runUntilNoBullets();
    EXPECT_EQ(enemy.m_health, 4);
}

TEST_F(Characters, ContactsCountOverAllBodiesSoASecondBodyEnteredInsideTheFirstTakesNothing) {
    load("Rescue");
    Enemy& first = placed<Enemy>("Enemy Left");
    Enemy& second = placed<Enemy>("Enemy Right");
    first.m_health = second.m_health = 5;
    // No frame runs in this test, so physics adds no contact of its own and the bullet knows just
    // the ones scripted below.
    auto& bullet = runtime->createObject("Probe").addComponent<PlayerBullet>();
    const auto a = limbsOf(first);
    const auto b = limbsOf(second);
    // The rows are one running sequence and not separate cases, so their order matters. The open
    // contacts go 1, 2, 3, then 2, 1, 0, then 1 again. Damage falls where the count leaves 0: the
    // first row takes one enemy from 5 to 4, the last row takes the other.
    const struct {
        bool begin;
        engine::Collider* limb;
        int firstHealth;
        int secondHealth;
    } steps[] = {
        {true, a[0], 4, 5},  // enters the first body
        {true, a[1], 4, 5},  // another limb of it: no more damage
        {true, b[0], 4, 5},  // the second body while still inside the first: nothing
        {false, a[0], 4, 5}, {false, a[1], 4, 5}, {false, b[0], 4, 5},  // out of every body
        {true, b[1], 4, 4},  // entering again from outside costs 1
    };
    for (const auto& step : steps) {
        if (step.begin) {
            bullet.onContactBegin(*step.limb);
        } else {
            bullet.onContactEnd(*step.limb);
        }
        EXPECT_EQ(first.m_health, step.firstHealth);
        EXPECT_EQ(second.m_health, step.secondHealth);
    }
}

TEST_F(Characters, ADeadCharacterFallsAsARagdollStaysDownAndIgnoresLaterHits) {
    load("Rescue");
    Enemy& enemy = placed<Enemy>("Enemy Far");
    engine::Trackable listener;
    int deaths = 0;
    // The handler is kept under the listener and the address of `deaths`. The same pair removes it
    // at the end of the test, before the counter it holds by reference goes out of scope.
    enemy.OnDeath.subscribe(listener, &deaths, [&deaths] { ++deaths; });
    for (engine::RigidBody* body : enemy.object().componentsInChildren<engine::RigidBody>()) {
        EXPECT_TRUE(body->isKinematic()) << "alive: the animation moves the limbs";
    }
    // One point has to kill here, as the death count right below expects, so the test relies on
    // this enemy starting with 1 health.
    enemy.GetDamage(1);
    EXPECT_EQ(deaths, 1);
    // The animation must let go of the limbs, because from now on their rigid bodies are to move
    // them.
    EXPECT_FALSE(enemy.m_animator->enabled());
    enemy.GetDamage(1);
    EXPECT_EQ(deaths, 1) << "a dead character changes nothing";
    runtime->runFor(4.0);
    const auto bodies = enemy.object().componentsInChildren<engine::RigidBody>();
    // Stops the test when the number of bodies is not 11. Without it an empty list would pass,
    // since the loop below would check nothing.
    ASSERT_EQ(bodies.size(), 11u);
    for (engine::RigidBody* body : bodies) {
        EXPECT_FALSE(body->isKinematic());
        // Together with the lower bound this puts each limb between -0.2 and 0.7 in height: down
        // from standing, yet not through the ground.
        EXPECT_LT(body->transform().position().y, 0.7f)
            << body->object().name() << " lies on the ground";
        EXPECT_GT(body->transform().position().y, -0.2f)
            << body->object().name() << " did not fall through";
        EXPECT_LT(glm::length(body->velocity()), 0.3f)
            << body->object().name() << " has come to rest";
    }
    enemy.OnDeath.unsubscribe(listener, &deaths);
}

TEST_F(Characters, TheHostagesHaloFollowsTheBodyAsItFalls) {
    load("Rescue");
    Hostage& hostage = placed<Hostage>("Hostage");
    engine::SceneObject* halo = hostage.object().find("Pelvis/Spine/Head/Spare Me");
    ASSERT_NE(halo, nullptr) << "the halo rides on the head";
    const engine::Transform& head = halo->parent()->transform();
    const glm::vec3 standing = halo->transform().position();
    EXPECT_NEAR(standing.y, 2.45f, 0.05f) << "above the head while the hostage stands";
    // The distance stays the same however the head turns during the fall, so comparing it later
    // proves that the halo kept its place without knowing how the head came to lie.
    const float aboveHead = glm::distance(standing, head.position());
    hostage.GetDamage(1);
    runtime->runFor(4.0);
    const glm::vec3 fallen = halo->transform().position();
    EXPECT_LT(head.position().y, 0.7f) << "the body lies on the ground";
    EXPECT_LT(fallen.y, 1.5f) << "the halo came down with it";
    EXPECT_NEAR(glm::distance(fallen, head.position()), aboveHead, 1e-3f)
        << "at the same place on the head";
}

TEST_F(Characters, TheBossFlinchesOnAHitAndAHitDuringTheReactionStartsNoOther) {
    load("Boss");
    Boss& boss = placed<Boss>("Boss");
    engine::Animator& animator = *boss.m_animator;
    ASSERT_EQ(boss.m_health, 3);
    boss.GetDamage(1);
    EXPECT_EQ(boss.m_health, 2);
    // The reaction has to start inside GetDamage itself, as no frame has run since the hit.
    EXPECT_TRUE(animator.getBool("IsHitted"));
    float peak = 0.0f;
    double heldFor = 0.0;
    bool hitAgain = false;
    // Runs until the reaction ends, or for 120 frames at most so that one that never ends fails
    // the checks below and does not hang the test.
    for (int frame = 0; frame < 120 && boss.m_isHittedByBullet; ++frame) {
        runtime->runFrame();
        const float blend = animator.getFloat("HitAnimationBlend");
        peak = std::max(peak, blend);
        if (blend >= 1.0f) {
            // Adds up just the frames at full blend, so the time of blending in and out is left
            // out of the comparison with the time of defending.
            heldFor += runtime->clock().frameSeconds();
            if (!hitAgain) {
                // The second hit lands while the blend is held at 1. It still costs health, 2 to
                // 1, but if it restarted the reaction the held time would grow past the time of
                // defending and the check after the loop would fail.
                boss.GetDamage(1);
                hitAgain = true;
                EXPECT_EQ(boss.m_health, 1);
            }
        }
    }
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_NEAR(heldFor, boss.m_timeOfDefending, 0.05) << "held at 1 for the time of defending";
    EXPECT_FALSE(animator.getBool("IsHitted"));
    EXPECT_FLOAT_EQ(animator.getFloat("HitAnimationBlend"), 0.0f);
    EXPECT_EQ(boss.m_health, 1);
    // With 1 health left this hit is the fatal one, and the flag is read at once, before a frame
    // could clear it.
    boss.GetDamage(1);
    EXPECT_EQ(boss.m_health, 0);
    EXPECT_FALSE(boss.m_isHittedByBullet) << "a killing hit starts no reaction";
}

TEST_F(Characters, TheBossNeedsThreePassagesOfTheHerosBullets) {
    load("Boss");
    Boss& boss = placed<Boss>("Boss");
    const glm::vec3 at = boss.transform().position();
    // Each shot waits until the one before it is gone, so the contacts of two bullets never mix.
    // Health goes 3, 2, 1, 0, one point a passage however many limbs are crossed.
    for (int shot = 1; shot <= 3; ++shot) {
        drawPath({{0.3f, 4.0f}, {at.x, at.z - 1.5f}, {at.x, at.z + 1.5f}});
        runUntilNoBullets();
        EXPECT_EQ(boss.m_health, 3 - shot) << "after shot " << shot;
    }
    EXPECT_TRUE(boss.IsDead());
}

TEST(SignedAngle, AboutTheWorldUpAxis) {
    // The sign is that of the up part of the cross product from (0, 0, 1) to the target. For (1,
    // 0, 0) the product is (0, 1, 0), which gives +90. For (0, 1, 1) it is (-1, 0, 0) with no up
    // part, so the 45 stays positive. That target is not of unit length, so callers need not
    // normalize.
    const struct {
        glm::vec3 to;
        float degrees;
    } cases[] = {
        {{0, 0, 1}, 0.0f},    {{1, 0, 0}, 90.0f},
        {{-1, 0, 0}, -90.0f}, {{0, 0, -1}, 180.0f},  // straight behind: positive
        {{0, 1, 1}, 45.0f},  // the 3D angle, with a zero up component counting as positive
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(signedAngleAboutUp({0, 0, 1}, c.to), c.degrees, 1e-3f);
    }
}

class Gunfight : public Characters {
protected:
    void SetUp() override { load("Gunfight"); }
    ShootingEnemy& open() { return placed<ShootingEnemy>("Gunner Open"); }
    ShootingEnemy& covered() { return placed<ShootingEnemy>("Gunner Covered"); }
    // Shots are counted by what is missing from the magazine: in this level both gunners start
    // with 3 bullets.
    int left(ShootingEnemy& enemy) { return enemy.m_gun->Magazine->CountOfBullets(); }
};

TEST_F(Gunfight, ShootingEnemiesWaitForTheFirstHeroBulletToFade) {
    // Three seconds without a hero bullet show that time alone does not make the gunners aim.
    runtime->runFor(3.0);
    EXPECT_FALSE(open().m_isAimedToPlayer);
    EXPECT_EQ(left(open()), 3);
    drawPath({{0.0f, 3.0f}, {0.0f, 5.0f}});
    EXPECT_FALSE(open().m_isAimedToPlayer) << "not while the bullet still flies";
    runUntilNoBullets();
    EXPECT_TRUE(open().m_isAimedToPlayer);
    EXPECT_TRUE(covered().m_isAimedToPlayer);
}

TEST_F(Gunfight, AnOpenLineFiresEveryIntervalUntilTheMagazineIsEmptyAndABlockedOneNever) {
    engine::ScopedLogCapture log;
    hero().m_health = 100;  // the hero's health does not matter here
    drawPath({{0.0f, 3.0f}, {0.0f, 5.0f}});
    runUntilNoBullets();
    const glm::vec3 toHero = hero().transform().position() - open().transform().position();
    runtime->runFor(1.5);  // turned (the turn takes well under a second) and fired once
    EXPECT_NEAR(signedAngleAboutUp(open().transform().forward(), toHero), 0.0f, 0.5f)
        << "it faces the hero after its turn";
    EXPECT_EQ(left(open()), 2);
    // Two intervals bring the count from 2 to 0, and the extra 0.2 s keeps the last shot from
    // falling just past the end of the run.
    runtime->runFor(open().m_shootingInterval * 2.0 + 0.2);
    EXPECT_EQ(left(open()), 0) << "one shot every interval";
    EXPECT_EQ(left(covered()), 3) << "a blocked line fires nothing and uses no bullet";
    // The last bullet may still be flying at this point, so health may fall during the next five
    // seconds but must not rise. The loss of 3 from 100 at the end is the whole magazine.
    const int healthBefore = hero().m_health;
    runtime->runFor(5.0);
    EXPECT_EQ(left(open()), 0);
    EXPECT_LE(hero().m_health, healthBefore);
    EXPECT_EQ(100 - hero().m_health, 3)
        << "each enemy bullet deals 1 damage on contact with the hero";
}

TEST_F(Gunfight, AGunnerWithTheHeroRightBehindTurnsHalfARoundInThePositiveSenseThenFires) {
    hero().m_health = 100;
    // Straight ahead of the hero on its axis, looking away from it: the hero lies exactly behind.
    engine::Transform& holder = runtime->currentScene().find("Level/Gunner Open")->transform();
    holder.setPosition({0.0f, 0.0f, 9.0f});
    // The quaternion takes w first, so this is the identity rotation and forward becomes +z.
    holder.setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    ShootingEnemy& gunner = open();
    ASSERT_EQ(gunner.transform().forward(), glm::vec3(0, 0, 1));
    glm::vec3 previous = gunner.transform().forward();
    drawPath({{-2.0f, 3.0f}, {-3.0f, 4.0f}});  // off to the left, clear of the gunners
    runUntilNoBullets();                       // the turn begins in the frame of the fade
    ASSERT_TRUE(gunner.m_isAimedToPlayer);
    // One angle from start to end would read 180 for a half turn either way. The sum of the small
    // signed steps tells them apart, as it ends near +180 or near -180. The first step is taken
    // here because the gunner may already have turned in the frame of the fade.
    float turned = signedAngleAboutUp(previous, gunner.transform().forward());
    previous = gunner.transform().forward();
    int frames = 0;
    // The first shot ends the loop, so `frames` measures the turn up to the moment of firing.
    for (; frames < 300 && left(gunner) == 3; ++frames) {
        runtime->runFrame();
        const glm::vec3 forward = gunner.transform().forward();
        turned += signedAngleAboutUp(previous, forward);
        previous = forward;
    }
    EXPECT_NEAR(turned, 180.0f, 0.5f) << "turned about up in the positive sense only";
    // Degrees divided by degrees a second give seconds, and 60 frames make a second: at a speed of
    // 180 the half turn would take 60 frames.
    const float expectedFrames = 180.0f / gunner.m_aimingSpeedInAngles * 60.0f;
    EXPECT_NEAR(static_cast<float>(frames), expectedFrames, 3.0f) << "at its aiming speed";
    EXPECT_NEAR(gunner.transform().forward().z, -1.0f, 1e-4f) << "facing the hero";
    EXPECT_EQ(left(gunner), 2) << "and fired once the turn was done";
}

TEST_F(Gunfight, AnAimingSpeedOfZeroNeverFinishesTheTurnAndNeverFires) {
    ShootingEnemy& gunner = open();
    gunner.m_aimingSpeedInAngles = 0.0f;
    const glm::quat facing = gunner.transform().rotation();
    drawPath({{-2.0f, 3.0f}, {-3.0f, 4.0f}});
    runUntilNoBullets();
    // The flag is set when aiming starts and not when the turn is done, so it is true here
    // although the gunner never comes to face the hero.
    ASSERT_TRUE(gunner.m_isAimedToPlayer) << "it began to aim";
    runtime->runFor(5.0);  // every frame returns: the routine waits a frame at a time
    EXPECT_EQ(left(gunner), 3);
    EXPECT_TRUE(runtime->findAll<EnemyBullet>().empty());
    // A quaternion and its negative are the same rotation, with a dot product of 1 or -1, hence
    // the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(gunner.transform().rotation(), facing)), 1.0f, 1e-6f)
        << "it has not turned";
}

TEST_F(Gunfight, AShootingIntervalOfZeroFiresOncePerFrameUntilTheMagazineIsEmpty) {
    hero().m_health = 100;
    ShootingEnemy& gunner = open();
    gunner.m_shootingInterval = 0.0f;
    drawPath({{-2.0f, 3.0f}, {-3.0f, 4.0f}});
    runUntilNoBullets();
    // Holds the count after each frame, such as 3, 3, 3, 2, 1, 0: the repeated 3s are the turn,
    // whose length does not matter here.
    std::vector<int> countByFrame;
    for (int frame = 0; frame < 120 && left(gunner) > 0; ++frame) {
        runtime->runFrame();
        countByFrame.push_back(left(gunner));
    }
    // The range below starts three entries before the end, which needs at least three entries.
    ASSERT_GE(countByFrame.size(), 3u);
    const std::vector<int> lastFrames(countByFrame.end() - 3, countByFrame.end());
    EXPECT_EQ(lastFrames, (std::vector<int>{2, 1, 0})) << "one shot a frame, no more";
    // Ten more frames show that an empty magazine stays at 0 and does not go on counting down.
    runtime->runFrames(10);
    EXPECT_EQ(left(gunner), 0);
}

TEST_F(Gunfight, AnEnemyKilledBeforeTheFadeNeverFiresAndTheHerosDeathIsOnlyLogged) {
    engine::ScopedLogCapture log;
    open().GetDamage(1);
    drawPath({{0.0f, 3.0f}, {0.0f, 5.0f}});
    runUntilNoBullets();
    // Six seconds after the fade are ample for a living gunner to turn and fire, as the tests
    // above show, so a full magazine means that the dead one did nothing.
    runtime->runFor(6.0);
    EXPECT_FALSE(open().m_isAimedToPlayer);
    EXPECT_EQ(left(open()), 3);
    hero().GetDamage(1);
    // Two hits must leave one message and a health of 0, so a hit on a dead hero neither reports
    // the death again nor takes health below 0.
    hero().GetDamage(1);
    EXPECT_EQ(log.infos("Player is dead"), 1);
    EXPECT_EQ(hero().m_health, 0);
}

}  // namespace

namespace {

// Every level, played a little and torn down, leaves no handler in any notification list.
class LevelTeardown : public testing_support::LevelTest,
                      public ::testing::WithParamInterface<const char*> {};

// The parameter is the scene name, and each one runs as a test of its own. The same path is drawn
// on every level, whatever stands in its way.
TEST_P(LevelTeardown, LeavesNoHandlerBehind) {
    load(GetParam());
    drawPath({{0.0f, 3.0f}, {1.0f, 7.0f}, {-1.0f, 11.0f}});
    runtime->runFor(3.0);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// A level is covered only when its scene name stands in this list, so a new level has to be added
// here.
INSTANTIATE_TEST_SUITE_P(Levels, LevelTeardown,
                         ::testing::Values("Sandbox", "Rescue", "Boss", "Gunfight"));

}  // namespace
