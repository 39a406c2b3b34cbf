// Coins and the feel of hits on the real levels: coins collected once by the hero's bullet
// only, fatal hits pushing bodies along the bullet, the slow motion at the last kill and its
// end, the boss's health pips, and the end panel waiting for the bodies to fall.
#include "core/bullets/enemy_bullet.h"
#include "core/bullets/player_bullet.h"
#include "core/characters/bone.h"
#include "core/characters/boss.h"
#include "core/characters/ragdoll.h"
#include "core/feel/health_pips.h"
#include "core/feel/hit_feedback.h"
#include "core/feel/last_kill_slow_motion.h"
#include "core/level/coin.h"
#include "core/level/level_play_state.h"
#include "core/level/level_state_observer.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "framework/manager/game_event.h"
#include "tests/core/level_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace stravo::core;
using torvin::manager::GameEvent;

class Feel : public testing_support::LevelTest {
protected:
    // The event outlives the fixture and the handler holds `this`, so it has to go before the
    // fixture does. This runs after every test, including those that never listened for coins.
    void TearDown() override { GameEvent::CurrencyCollected.unsubscribe(listener, &kKey); }

    engine::SceneObject& levelObject(const std::string& name) {
        engine::SceneObject* found = runtime->currentScene().find("Level/" + name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    template <class T>
    T& placed(const std::string& name) {
        // The reference stays valid only as long as its level, so tests that make a new runtime
        // look their objects up again.
        return *levelObject(name).componentInChildren<T>();
    }
    void listenForCoins() {
        GameEvent::CurrencyCollected.subscribe(listener, &kKey, [this](int amount, int currency) {
            // Keeps each report in order as a pair of amount and currency, so a coin reported
            // twice shows up as two entries.
            collected.push_back({amount, currency});
        });
    }
    engine::RigidBody& hipsOf(NPC& npc) {
        for (Bone* bone : npc.object().componentsInChildren<Bone>()) {
            if (bone->object().name() == "Pelvis") {
                return *bone->m_rigidbody;
            }
        }
        // The failure is recorded but does not leave the function, which still has to return a
        // body; the first one found stands in so that the test can end.
        ADD_FAILURE() << "no hips";
        return *npc.object().componentInChildren<engine::RigidBody>();
    }
    // A hero bullet flying along `direction`, placed at `at`, not moving on its own.
    PlayerBullet& probeBullet(const glm::vec3& at, const glm::vec3& direction) {
        engine::SceneObject& probe = runtime->createObject("Probe");
        probe.transform().setPosition(at);
        // The probe has no movement to read a direction from, so its facing has to say which way
        // the hit pushes.
        probe.transform().setRotation(engine::lookRotation(direction));
        return probe.addComponent<PlayerBullet>();
    }
    // Each enemy shot dead as the hero's bullet does it, flying away from the hero.
    void killEveryEnemy() {
        for (Enemy* enemy : runtime->findAll<Enemy>()) {
            engine::RigidBody& hips = hipsOf(*enemy);
            // Sets the health to 1 so that one contact kills, whatever health the level gave the
            // enemy.
            enemy->m_health = 1;
            // Each enemy needs its own bullet. The contact is begun and never ended, so a shared
            // bullet would still count as inside the first body and do no damage to the second.
            PlayerBullet& bullet = probeBullet(hips.transform().position(), {0, 0, 1});
            bullet.onContactBegin(*hips.object().component<engine::Collider>());
            bullet.object().destroy();
        }
    }
    // Gives the highest speed among the limbs of dead characters, or 0 when nobody is dead.
    // Sleeping bodies are passed over and so count as at rest.
    float fastestDeadLimb() {
        float fastest = 0.0f;
        for (Ragdoll* ragdoll : runtime->findAll<Ragdoll>()) {
            if (!ragdoll->Owner()->IsDead()) {
                continue;
            }
            for (Bone* bone : ragdoll->object().componentsInChildren<Bone>()) {
                if (!bone->m_rigidbody->isSleeping()) {
                    fastest = std::max(fastest, glm::length(bone->m_rigidbody->velocity()));
                }
            }
        }
        return fastest;
    }

    // Only the address of this constant is used, as the key for subscribing and unsubscribing; its
    // value means nothing.
    static constexpr char kKey = 0;
    engine::Trackable listener;
    std::vector<std::pair<int, int>> collected;
};

TEST_F(Feel, ADrawnPathThroughACoinCollectsItOnceAndReportsItsAmount) {
    load("Rescue");
    listenForCoins();
    Coin& coin = placed<Coin>("Coin Left");
    // An amount other than 1 shows that the report carries the coin's own amount and not a count
    // of coins.
    coin.m_amount = 5;
    const glm::vec3 at = coin.transform().position();
    // Through the coin, on, and back through where it was.
    drawPath({{at.x * 0.5f, at.z * 0.5f},
              {at.x, at.z},
              {at.x - 0.3f, at.z + 1.5f},
              {at.x + 0.6f, at.z},
              {at.x + 0.1f, at.z - 1.0f}});
    // Ends when the bullet is gone, or after 400 frames. The whole path has to be flown before the
    // count is checked, since its way back leads through the coin's place a second time.
    for (int i = 0; i < 400 && runtime->findFirst<PlayerBullet>(); ++i) {
        runtime->runFrame();
    }
    ASSERT_EQ(collected.size(), 1u);
    EXPECT_EQ(collected[0], std::make_pair(5, 0));
    EXPECT_TRUE(coin.IsCollected());
    EXPECT_FALSE(coin.object().component<engine::Collider>()->enabled()) << "takes no contact";
    EXPECT_FALSE(placed<Coin>("Coin Far").IsCollected()) << "only the coin on the path";
    // The coin counts as collected at once, but its pop takes some time, so the renderers are
    // checked a second later.
    runtime->runFor(1.0);
    for (engine::MeshRenderer* renderer :
         coin.object().componentsInChildren<engine::MeshRenderer>(true)) {
        EXPECT_FALSE(renderer->enabled()) << "popped and gone";
    }
}

TEST_F(Feel, OnlyTheHerosBulletCollectsACoin) {
    load("Gunfight");
    listenForCoins();
    Coin& coin = placed<Coin>("Coin Open");
    engine::SceneObject& enemyShot = runtime->createObject("Enemy Shot");
    enemyShot.transform().setPosition({0, 1.1f, 40});  // far from anything it could touch
    enemyShot.addComponent<EnemyBullet>();
    auto& enemyShotCollider = enemyShot.addComponent<engine::SphereCollider>();
    Enemy& enemy = placed<Enemy>("Enemy");
    engine::Collider& limb = *enemy.object().componentInChildren<engine::Collider>();
    engine::Collider& ground =
        *runtime->currentScene().find("Ground")->component<engine::Collider>();
    const struct {
        const char* what;
        engine::Collider* other;
    } others[] = {{"an enemy's bullet", &enemyShotCollider},
                  {"a body's limb", &limb},
                  {"the ground", &ground}};
    for (const auto& other : others) {
        // The contact is handed straight to the coin, so the answer depends on what touched it and
        // not on whether physics would let the two meet.
        coin.onContactBegin(*other.other);
        EXPECT_FALSE(coin.IsCollected()) << other.what;
    }
    EXPECT_TRUE(collected.empty());
    PlayerBullet& bullet = probeBullet(coin.transform().position(), {0, 0, 1});
    // The coin is told of a collider and not of a bullet, so the probe needs one on its object for
    // the coin to recognize it.
    auto& bulletCollider = bullet.object().addComponent<engine::SphereCollider>();
    coin.onContactBegin(bulletCollider);
    // A second contact in the same frame, with no end between the two, must not pay again.
    coin.onContactBegin(bulletCollider);
    EXPECT_TRUE(coin.IsCollected());
    EXPECT_EQ(collected.size(), 1u) << "collected once";
}

TEST_F(Feel, AFatalHitPushesTheHipsTheBulletsWayAtOnce) {
    // All four have unit length (0.36 + 0.64 = 1 for the last), so the dot product below is a
    // plain distance along the direction.
    const glm::vec3 directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0.6f, 0, 0.8f}};
    for (const glm::vec3& direction : directions) {
        // A death cannot be taken back, so each direction starts with a fresh runtime and level.
        runtime = testing_support::makeRuntime(1.0 / 60.0);
        load("Rescue");
        Enemy& enemy = placed<Enemy>("Enemy Left");
        engine::RigidBody& hips = hipsOf(enemy);
        const glm::vec3 before = hips.transform().position();
        PlayerBullet& bullet = probeBullet(before, direction);
        bullet.onContactBegin(*hips.object().component<engine::Collider>());
        ASSERT_TRUE(enemy.IsDead());
        runtime->runFrames(6);  // five physics steps
        const glm::vec3 moved = hips.transform().position() - before;
        const float along = glm::dot(moved, direction);
        EXPECT_GT(along, 0.2f) << "direction " << direction.x << ", " << direction.z;
        // What is left after taking out the part along the direction is the drift sideways and
        // down. For a move of (0.5, -0.1, 0.1) and the direction (1, 0, 0), the part along is 0.5
        // and the rest about 0.14; twice that is 0.28, which passes.
        EXPECT_GT(along, 2.0f * glm::length(moved - along * direction))
            << "mostly the bullet's way";
    }
}

TEST_F(Feel, AHitOnALivingBodyFlashesItAndThrowsDebrisAndADeadOneShowsNothing) {
    load("Boss");
    Boss& boss = placed<Boss>("Boss");
    HitFeedback& feedback = *boss.object().component<HitFeedback>();
    engine::Collider& limb = *hipsOf(boss).object().component<engine::Collider>();
    auto debrisCount = [this] {
        int count = 0;
        for (const auto& root : runtime->currentScene().roots()) {
            // The condition adds 1 or 0. A piece that has asked to be destroyed may still be among
            // the roots, so it is left out.
            count += root->name() == "Debris" && !root->destroyAsked();
        }
        return count;
    };
    PlayerBullet& bullet = probeBullet(limb.transform().position(), {0, 0, 1});
    bullet.onContactBegin(limb);
    EXPECT_EQ(boss.m_health, 2);
    EXPECT_TRUE(feedback.IsFlashing());
    EXPECT_EQ(debrisCount(), feedback.m_debrisCount);
    runtime->runFor(1.0);
    EXPECT_FALSE(feedback.IsFlashing());
    EXPECT_EQ(debrisCount(), 0) << "the pieces removed themselves";
    // Takes the 2 points left after the first hit, so the contact that follows meets a dead body.
    boss.GetDamage(2);
    ASSERT_TRUE(boss.IsDead());
    // The contact of the first hit is still open. Without this end the next begin would count as
    // another touch inside the same body and would prove nothing about a dead one.
    bullet.onContactEnd(limb);
    bullet.onContactBegin(limb);
    EXPECT_FALSE(feedback.IsFlashing());
    EXPECT_EQ(debrisCount(), 0);
}

TEST_F(Feel, TheLastKillSlowsTheGameAndGivesItsSpeedBack) {
    load("Rescue");
    double wonAt = -1.0;
    // Real time and game time are both read before the kills, because they drift apart as soon as
    // the game slows down.
    const double decidedReal = runtime->clock().realTime();
    GameEvent::LevelComplete.subscribe(listener, &kKey,
                                       [&] { wonAt = runtime->clock().realTime(); });
    const double decided = runtime->clock().time();
    killEveryEnemy();
    float slowest = 1.0f;
    double reportedGameTime = -1.0;
    // The loop is bounded by real time, since game time itself runs slower here and would stretch
    // the wait.
    while (runtime->clock().realTime() - decidedReal < 3.0) {
        runtime->runFrame();
        slowest = std::min(slowest, runtime->clock().gameSpeed());
        if (wonAt >= 0.0 && reportedGameTime < 0.0) {
            // The game time is read after the frame in which the event came and not inside the
            // handler, which is why one frame of tolerance is allowed below.
            reportedGameTime = runtime->clock().time();
        }
    }
    // TearDown removes only the coin handler, so this one has to go here, before the locals it
    // refers to are gone.
    GameEvent::LevelComplete.unsubscribe(listener, &kKey);
    EXPECT_NEAR(slowest, 0.25f, 0.02f);
    EXPECT_EQ(runtime->clock().gameSpeed(), 1.0f);
    ASSERT_GE(wonAt, 0.0);
    EXPECT_NEAR(reportedGameTime - decided, 1.0, 1.0 / 60.0 + 1e-6) << "a second of game time";
    // The limit leaves 0.6 s for the slowdown. At a quarter of the speed, 0.2 s of game time takes
    // 0.8 s of real time, which would use up all of it.
    EXPECT_LT(wonAt - decidedReal, 1.6) << "and not much more in real time";
}

TEST_F(Feel, LeavingTheLevelInTheSlowMotionGivesTheSpeedBack) {
    // Covers both loading the same level again and going on to another one.
    for (const char* next : {"Rescue", "Sandbox"}) {
        runtime = testing_support::makeRuntime(1.0 / 60.0);
        load("Rescue");
        killEveryEnemy();
        runtime->runFor(0.2);
        // Makes sure that the level is left in the middle of the slow motion; otherwise the checks
        // below would pass without testing it.
        ASSERT_LT(runtime->clock().gameSpeed(), 0.5f);
        runtime->loadScene(next);
        runtime->runFrame();
        EXPECT_EQ(runtime->clock().gameSpeed(), 1.0f) << next;
        runtime->runFor(1.0);
        // Checked again a second later, so that nothing left from the old level lowers the speed
        // afterwards.
        EXPECT_EQ(runtime->clock().gameSpeed(), 1.0f) << next;
    }
}

TEST_F(Feel, APauseDuringTheSlowMotionStands) {
    load("Rescue");
    killEveryEnemy();
    runtime->runFor(0.2);
    // Stands for a pause set by other code while the slow motion is changing the speed. The slow
    // motion has to give way: writing its own speed, or 1 at its end, would undo the pause.
    runtime->clock().setGameSpeed(0.0f);
    runtime->runFor(2.0);
    EXPECT_EQ(runtime->clock().gameSpeed(), 0.0f);
    EXPECT_FALSE(runtime->findFirst<LastKillSlowMotion>()->IsSlowing());
}

TEST_F(Feel, TheBossHealthPipsFollowItsHits) {
    load("Boss");
    Boss& boss = placed<Boss>("Boss");
    engine::SceneObject& row = *boss.object().find("Health");
    HealthPips& pips = *row.component<HealthPips>();
    // Counts the pips that are drawn in the full color, so the picture itself is compared with the
    // health and not only the number the component reports.
    auto fullPips = [&] {
        int full = 0;
        for (engine::MeshRenderer* pip : row.componentsInChildren<engine::MeshRenderer>()) {
            full += pip->material().m_color == pips.m_fullColor;
        }
        return full;
    };
    // The colors are read after a frame, here and after each hit, to give the row time to follow
    // the health.
    runtime->runFrame();
    EXPECT_EQ(fullPips(), 3);
    for (const int health : {2, 1}) {
        boss.GetDamage(1);
        runtime->runFrame();
        EXPECT_EQ(boss.m_health, health);
        EXPECT_EQ(fullPips(), health);
        EXPECT_EQ(pips.FullPips(), health);
    }
    boss.GetDamage(1);
    runtime->runFrame();
    EXPECT_FALSE(row.isActiveInTree()) << "the row goes with the boss";
}

// The end panel (its "CompletePanel" bool) comes only once no dead limb moves fast, or at
// the cap when one never comes to rest.
TEST_F(Feel, TheEndPanelWaitsForTheBodiesToFallWithACap) {
    for (const bool restless : {false, true}) {
        runtime = testing_support::makeRuntime(1.0 / 60.0);
        load("Rescue");
        // This also keeps the times below, which are measured on the real clock, free of any
        // stretching.
        runtime->findFirst<LastKillSlowMotion>()->setEnabled(false);  // real time is game time
        killEveryEnemy();
        const double decided = runtime->clock().realTime();
        // The enemies die by probes that never fly, so no hero bullet fades in this test and the
        // flag has to be set by hand.
        runtime->system<LevelPlayState>().overlay.isPlayerBulletFade = true;
        engine::RigidBody& drifting = hipsOf(placed<Enemy>("Enemy Far"));
        if (restless) {
            drifting.setUseGravity(false);
            drifting.setLinearDamping(0.0f);
        }
        engine::Animator& panel = *runtime->currentScene()
                                       .find("Canvas/End Panel/Complete Panel")
                                       ->component<engine::Animator>();
        double shownAfter = -1.0;
        // Four seconds are twice the cap, so a panel that never comes fails the check after the
        // loop and does not hang the test.
        while (shownAfter < 0.0 && runtime->clock().realTime() - decided < 4.0) {
            if (restless) {
                // Set anew before every frame so that neither contacts nor joints can bring this
                // limb to rest; at a speed of 1 it stays well above the limit checked below.
                drifting.setVelocity({0, 1.0f, 0});
            }
            // Read before the frame runs, because the panel decides within that frame and the
            // speeds may have changed by its end.
            const float fastest = fastestDeadLimb();
            runtime->runFrame();
            if (panel.getBool("CompletePanel")) {
                shownAfter = runtime->clock().realTime() - decided;
                if (!restless) {
                    EXPECT_LE(fastest, 0.35f + 0.2f) << "shown while a body still falls";
                }
            }
        }
        ASSERT_GE(shownAfter, 0.0) << restless;
        if (restless) {
            // The tolerance of 0.05 s is three frames at 60 a second.
            EXPECT_NEAR(shownAfter, 2.0, 0.05) << "the cap";
        } else {
            EXPECT_GT(shownAfter, 0.3) << "not before the bodies have fallen";
            EXPECT_LT(shownAfter, 2.0);
        }
    }
}

}  // namespace
