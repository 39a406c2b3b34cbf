// Rigid bodies: dynamic bodies write their poses back, kinematic ones follow their objects and
// push, switching between the two does not jump, code can teleport a dynamic body.
#include "engine/physics/rigid_body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

using engine::SceneObject;

namespace {

constexpr double kStep = 0.02;

engine::RigidBody& addBall(SceneObject& object, float radius = 0.5f, bool kinematic = false) {
    object.addComponent<engine::SphereCollider>().setRadius(radius);
    auto& body = object.addComponent<engine::RigidBody>();
    body.setIsKinematic(kinematic);
    body.setAngularDamping(0.0f);
    return body;
}

// A kinematic ball in a world without gravity or drag, as a limb that an animation moves.
SceneObject& addAnimatedLimb(engine::Runtime& runtime) {
    runtime.system<engine::PhysicsWorld>().setGravity({0, 0, 0});
    SceneObject& limb = runtime.createObject("Limb");
    addBall(limb, 0.2f, /*kinematic=*/true).setLinearDamping(0.0f);
    return limb;
}

void addGround(engine::Runtime& runtime) {
    SceneObject& ground = runtime.createObject("Ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({100, 1, 100});
}

TEST(RigidBody, NestedDynamicBodiesWriteTheirWorldPosesBackParentsFirst) {
    auto runtime = testing_support::makeRuntime(kStep);
    // A chain of falling balls, each the child of the one before, plus a plain child that only
    // rides along: every one must fall exactly as a lone body does.
    SceneObject& lone = runtime->createObject("Lone");
    lone.transform().setLocalPosition({-5, 10, 0});
    addBall(lone);
    SceneObject* parent = nullptr;
    std::vector<SceneObject*> chain;
    for (int i = 0; i < 3; ++i) {
        SceneObject& link = runtime->createObject("Link" + std::to_string(i), parent);
        link.transform().setPosition({2.0f * static_cast<float>(i), 10, 0});
        addBall(link);
        chain.push_back(&link);
        parent = &link;
    }
    SceneObject& rider = runtime->createObject("Rider", chain.front());
    rider.transform().setLocalPosition({0, 1, 0});
    runtime->runFrames(25);
    const float fallen = lone.transform().position().y;
    EXPECT_LT(fallen, 9.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(chain[static_cast<std::size_t>(i)]->transform().position().y, fallen, 1e-4f)
            << i;
        EXPECT_NEAR(chain[static_cast<std::size_t>(i)]->transform().position().x,
                    2.0f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_NEAR(rider.transform().position().y, fallen + 1, 1e-4f)
        << "a child without a body rides along";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(RigidBody, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    auto runtime = testing_support::makeRuntime(kStep);
    addGround(*runtime);
    SceneObject& pusher = runtime->createObject("Pusher");
    pusher.transform().setLocalPosition({-3, 0.5f, 0});
    pusher.addComponent<engine::BoxCollider>().setSize({1, 1, 3});
    auto& kinematic = pusher.addComponent<engine::RigidBody>();
    kinematic.setIsKinematic(true);
    SceneObject& ball = runtime->createObject("Ball");
    ball.transform().setLocalPosition({0, 0.5f, 0});
    addBall(ball);
    for (int frame = 0; frame < 100; ++frame) {
        pusher.transform().setPosition(
            {-3 + 0.05f * static_cast<float>(frame), 0.5f, 0});  // 2.5 units/s
        runtime->runFrame();
        EXPECT_NEAR(pusher.transform().position().x, -3 + 0.05f * static_cast<float>(frame), 1e-5f)
            << "nothing moves a kinematic body but its object";
    }
    EXPECT_GT(ball.transform().position().x, 2.0f) << "pushed ahead of the box";
    EXPECT_GT(glm::length(kinematic.velocity()), 2.0f) << "the body knows the speed of its motion";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(RigidBody, SwitchingKinematicOnAndOffDoesNotJump) {
    auto runtime = testing_support::makeRuntime(kStep);
    SceneObject& limb = addAnimatedLimb(*runtime);
    engine::RigidBody& body = *limb.component<engine::RigidBody>();
    // Animated at 3 units/s along X, then let go in the middle of a frame's motion.
    float x = 0.0f;
    for (int frame = 0; frame < 10; ++frame) {
        x += 0.06f;
        limb.transform().setPosition({x, 0, 0});
        runtime->runFrame();
    }
    x += 0.06f;
    limb.transform().setPosition({x, 0, 0});  // the animation's last pose
    body.setIsKinematic(false);
    float previous = x;
    for (int frame = 0; frame < 5; ++frame) {
        runtime->runFrame();
        const float now = limb.transform().position().x;
        EXPECT_NEAR(now - previous, 0.06f, 0.005f)
            << "goes on at the speed it had, from where it was";
        previous = now;
    }
    const glm::vec3 heldAt = limb.transform().position();
    body.setIsKinematic(true);
    runtime->runFrames(3);
    EXPECT_NEAR(glm::length(limb.transform().position() - heldAt), 0.0f, 1e-5f)
        << "stops where it is";
    limb.transform().setPosition(heldAt + glm::vec3(0, 1, 0));
    runtime->runFrame();
    EXPECT_NEAR(limb.transform().position().y, heldAt.y + 1, 1e-5f)
        << "and follows its object again";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// A limb let go and pushed in the same step (a ragdoll hit by a fatal shot): the push is
// what it starts with, not the motion its animation had; a velocity set while it stays
// kinematic is not kept for a later release.
TEST(RigidBody, AVelocitySetRightAfterLettingGoIsTheOneTheBodyStartsWith) {
    auto runtime = testing_support::makeRuntime(kStep);
    SceneObject& limb = addAnimatedLimb(*runtime);
    engine::RigidBody& body = *limb.component<engine::RigidBody>();
    float x = 0.0f;
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 2) {
            body.setVelocity({0, 0, 5});  // still kinematic: not a velocity it will keep
        }
        x += 0.06f;  // animated at 3 units/s along X
        limb.transform().setPosition({x, 0, 0});
        runtime->runFrame();
    }
    body.setIsKinematic(false);
    body.setVelocity({0, 0, -4});
    const glm::vec3 before = limb.transform().position();
    runtime->runFrames(2);
    const glm::vec3 moved = limb.transform().position() - before;
    EXPECT_NEAR(moved.z, -4.0f * 2 * static_cast<float>(kStep), 0.01f) << "the push";
    EXPECT_NEAR(moved.x, 0.0f, 0.01f) << "not the animation's motion";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(RigidBody, CodeMovingADynamicBodyTeleportsItKeepingItsVelocity) {
    auto runtime = testing_support::makeRuntime(kStep);
    runtime->system<engine::PhysicsWorld>().setGravity({0, 0, 0});
    SceneObject& ball = runtime->createObject("Ball");
    engine::RigidBody& body = addBall(ball);
    body.setLinearDamping(0.0f);
    body.setVelocity({1, 0, 0});
    runtime->runFrames(5);
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-4f);
    ball.transform().setPosition({0, 5, 0});
    runtime->runFrame();
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-4f);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(RigidBody, GravityAndDampingSettingsTakeEffect) {
    const struct {
        bool useGravity;
        float linearDamping;
        glm::vec3 start;
        float expectY;  // after 1 s
        float expectSpeed;
    } cases[] = {
        {true, 0.0f, {0, 0, 0}, -4.9f, 9.81f},  // free fall: g t^2 / 2
        {false, 0.0f, {0, 0, 0}, 0.0f, 0.0f},   // floats
        {false, 0.0f, {2, 0, 0}, 0.0f, 2.0f},   // drifts
        {false, 0.5f, {2, 0, 0}, 0.0f, 1.0f},   // half the velocity lost per second
    };
    for (const auto& c : cases) {
        auto runtime = testing_support::makeRuntime(kStep);
        SceneObject& ball = runtime->createObject("Ball");
        engine::RigidBody& body = addBall(ball);
        body.setUseGravity(c.useGravity);
        body.setLinearDamping(c.linearDamping);
        body.setVelocity(c.start);
        runtime->runFrames(50);
        EXPECT_NEAR(ball.transform().position().y, c.expectY, 0.15f);
        EXPECT_NEAR(glm::length(body.velocity()), c.expectSpeed, 0.1f);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST(RigidBody, CollidersAddedOrRemovedAtRunTimeReshapeTheBody) {
    auto runtime = testing_support::makeRuntime(kStep);
    addGround(*runtime);
    SceneObject& crate = runtime->createObject("Crate");
    crate.transform().setLocalPosition({0, 3, 0});
    crate.addComponent<engine::RigidBody>();
    auto& lower = crate.addComponent<engine::BoxCollider>();
    lower.setCenter({0, -1, 0});
    runtime->runFor(2.0);
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.02f) << "rests on the box under its origin";
    auto& lowest = crate.addComponent<engine::BoxCollider>();
    lowest.setCenter({0, -2, 0});
    crate.transform().setPosition({0, 4, 0});  // lifted clear of the ground as it grows
    runtime->runFor(2.0);
    EXPECT_NEAR(crate.transform().position().y, 2.5f, 0.05f)
        << "a new collider lower down lifts it";
    lower.setEnabled(false);
    lowest.setEnabled(false);
    runtime->runFor(1.0);
    EXPECT_LT(crate.transform().position().y, -2.0f)
        << "without colliders it falls freely, through the ground";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
