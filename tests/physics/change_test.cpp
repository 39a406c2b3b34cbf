// Changes at run time: a setter's change takes effect at the next physics step, and a world
// in which nothing changed rebuilds nothing, however much its objects move.
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/humanoid.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::SceneObject;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// A trigger probe at the origin, a static box just out of its reach, and a ball held up by
// being kinematic.
struct ChangeScene {
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(kStep);
    engine::PhysicsWorld& world = runtime->system<engine::PhysicsWorld>();
    engine::SphereCollider* probe = nullptr;
    engine::BoxCollider* target = nullptr;
    engine::RigidBody* ball = nullptr;

    ChangeScene() {
        EXPECT_TRUE(world.layers().add("Apart"));
        world.layers().setCollides(world.layers().indexOf("Apart"), engine::PhysicsLayers::kDefault,
                                   false);
        SceneObject& probeObject = runtime->createObject("Probe");
        probe = &probeObject.addComponent<engine::SphereCollider>();
        probe->setIsTrigger(true);
        SceneObject& targetObject = runtime->createObject("Target");
        targetObject.transform().setLocalPosition({1.2f, 0, 0});  // spans 0.7 to 1.7 along X
        target = &targetObject.addComponent<engine::BoxCollider>();
        SceneObject& ballObject = runtime->createObject("Ball");
        ballObject.transform().setLocalPosition({10, 5, 0});
        ballObject.addComponent<engine::SphereCollider>();
        ball = &ballObject.addComponent<engine::RigidBody>();
        ball->setIsKinematic(true);
        runtime->runFrame();
    }
    bool touching() const { return world.touching(*probe, *target); }
    float ballHeight() const { return ball->transform().position().y; }
};

TEST(PhysicsChanges, ASetterTakesEffectAtTheNextStep) {
    const struct {
        const char* name;
        std::function<void(ChangeScene&)> prepare;  // then a step, before the change
        std::function<void(ChangeScene&)> change;
        std::function<bool(const ChangeScene&)> holds;  // false before the change's step
    } cases[] = {
        {"a box grows into the probe", nullptr,
         [](ChangeScene& s) {
             s.target->setSize({2, 1, 1});
         },
         [](const ChangeScene& s) { return s.touching(); }},
        {"a box's centre moves into the probe", nullptr,
         [](ChangeScene& s) {
             s.target->setCenter({-0.6f, 0, 0});
         },
         [](const ChangeScene& s) { return s.touching(); }},
        {"the probe's radius reaches the box", nullptr,
         [](ChangeScene& s) { s.probe->setRadius(1.0f); },
         [](const ChangeScene& s) { return s.touching(); }},
        {"a layer that may not collide with the probe's ends the contact",
         [](ChangeScene& s) {
             s.target->setSize({2, 1, 1});
         },
         [](ChangeScene& s) { s.target->setLayer("Apart"); },
         [](const ChangeScene& s) { return !s.touching(); }},
        {"a probe that stops being a trigger reports no more",
         [](ChangeScene& s) {
             s.target->setSize({2, 1, 1});
         },
         [](ChangeScene& s) { s.probe->setIsTrigger(false); },
         [](const ChangeScene& s) { return !s.touching(); }},
        {"a box that becomes a trigger reports the probe", nullptr,
         [](ChangeScene& s) {
             s.probe->setIsTrigger(false);
             s.probe->setRadius(1.0f);
             s.target->setIsTrigger(true);
         },
         [](const ChangeScene& s) { return s.touching(); }},
        {"a kinematic body let go falls", nullptr,
         [](ChangeScene& s) { s.ball->setIsKinematic(false); },
         [](const ChangeScene& s) { return s.ballHeight() < 5.0f; }},
        {"a floating body given gravity falls",
         [](ChangeScene& s) {
             s.ball->setUseGravity(false);
             s.ball->setIsKinematic(false);
         },
         [](ChangeScene& s) { s.ball->setUseGravity(true); },
         [](const ChangeScene& s) { return s.ballHeight() < 5.0f; }},
        {"a drifting body given full damping slows down",
         [](ChangeScene& s) {
             s.ball->setUseGravity(false);
             s.ball->setIsKinematic(false);
             s.runtime->runFrame();
             s.ball->setVelocity({1, 0, 0});
         },
         [](ChangeScene& s) { s.ball->setLinearDamping(1.0f); },
         [](const ChangeScene& s) { return glm::length(s.ball->velocity()) < 0.99f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeScene scene;
        if (c.prepare) {
            c.prepare(scene);
            scene.runtime->runFrame();
        }
        ASSERT_FALSE(c.holds(scene)) << "the scene before the change";
        c.change(scene);
        EXPECT_FALSE(c.holds(scene)) << "not before the next step";
        scene.runtime->runFrame();
        EXPECT_TRUE(c.holds(scene)) << "at the next step";
        testing_support::tearDownAndExpectNoHandlers(scene.runtime);
    }
}

TEST(PhysicsChanges, AnUnchangedWorldRebuildsNothing) {
    ChangeScene scene;
    engine::Runtime& runtime = *scene.runtime;
    testing_support::Humanoid alive =
        testing_support::buildHumanoid(runtime, {-5, 0, 0}, glm::quat(1, 0, 0, 0), true);
    testing_support::buildHumanoid(runtime, {5, 0.5f, 0});  // falls as a ragdoll
    runtime.runFrame();
    const std::uint64_t built = scene.world.buildCount();
    ASSERT_GT(built, 0u);

    // Moving things by code, ragdolls falling, contacts and ray casts build nothing.
    for (int frame = 0; frame < 30; ++frame) {
        const float t = static_cast<float>(frame) * 0.05f;
        scene.probe->transform().setPosition({t, 0, 0});
        alive.root->transform().setPosition({-5, 0, t});
        scene.ball->transform().setPosition({10, 5, t});
        EXPECT_TRUE(scene.world.raycast({1.2f, 5, 0}, {0, -1, 0}, 10).has_value());
        runtime.runFrame();
    }
    EXPECT_EQ(scene.world.buildCount(), built) << "poses alone rebuild nothing";

    // Setting a field to the value it has is no change.
    scene.target->setSize(scene.target->size());
    scene.ball->setIsKinematic(true);
    alive.bodies[0]->setMass(alive.bodies[0]->mass());
    runtime.runFrame();
    EXPECT_EQ(scene.world.buildCount(), built) << "setters that change nothing";

    // A change rebuilds what it touches, once.
    scene.target->setSize({3, 1, 1});
    runtime.runFrame();
    const std::uint64_t rebuilt = scene.world.buildCount();
    EXPECT_GT(rebuilt, built);
    runtime.runFrames(5);
    EXPECT_EQ(scene.world.buildCount(), rebuilt) << "and nothing after it";

    // A body's gravity and damping are changed in place.
    scene.ball->setUseGravity(false);
    scene.ball->setAngularDamping(0.5f);
    runtime.runFrame();
    EXPECT_EQ(scene.world.buildCount(), rebuilt) << "updated in place, not rebuilt";

    // A new world scale that reshapes a collider rebuilds it.
    scene.target->transform().setLocalScale({1, 2, 1});
    runtime.runFrame();
    EXPECT_GT(scene.world.buildCount(), rebuilt);
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

// A half-unit box below `parent`, static or on a kinematic body.
SceneObject& addBox(engine::Runtime& runtime, SceneObject& parent, bool kinematic) {
    SceneObject& box = runtime.createObject("Box", &parent);
    box.addComponent<engine::BoxCollider>().setSize({0.5f, 0.5f, 0.5f});
    if (kinematic) {
        box.addComponent<engine::RigidBody>().setIsKinematic(true);
    }
    return box;
}

std::string boxCase(const char* name, bool kinematic) {
    return std::string(name) + (kinematic ? " (kinematic body)" : " (static box)");
}

// A record takes its object's pose again only when the object's transform moved, which
// includes every change above it: a parent moved, turned or scaled, or the object moved
// under another parent. Each case moves a box only through its parents, and a ray straight
// down must find it where it is now (and only there), for a static box and for a kinematic one.
TEST(PhysicsChanges, PosesFollowEveryMoveAboveTheObject) {
    const struct {
        const char* name;
        std::function<void(SceneObject& holder, SceneObject& other)> move;
        glm::vec3 expected;  // the box's world position afterwards
    } cases[] = {
        {"the parent moved",
         [](SceneObject& holder, SceneObject&) {
             holder.transform().setLocalPosition({4, 0, 0});
         },
         {4, 0, 1}},
        {"the grandparent moved",
         [](SceneObject& holder, SceneObject&) {
             holder.parent()->transform().setLocalPosition({0, 0, 3});
         },
         {0, 0, 4}},
        {"the parent turned",
         [](SceneObject& holder, SceneObject&) {
             holder.transform().setLocalEulerAngles({0, 90, 0});  // +Z becomes +X
         },
         {1, 0, 0}},
        {"moved under another parent, local pose kept",
         [](SceneObject& holder, SceneObject& other) { holder.child(0).setParent(&other, false); },
         {-6, 0, 1}},
    };
    for (const bool kinematic : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = boxCase(c.name, kinematic);
            auto runtime = testing_support::makeRuntime(kStep);
            auto& world = runtime->system<engine::PhysicsWorld>();
            SceneObject& grandparent = runtime->createObject("Grandparent");
            SceneObject& holder = runtime->createObject("Holder", &grandparent);
            SceneObject& other = runtime->createObject("Other");
            other.transform().setLocalPosition({-6, 0, 0});
            addBox(*runtime, holder, kinematic).transform().setLocalPosition({0, 0, 1});
            runtime->runFrames(2);
            ASSERT_TRUE(world.raycast({0, 5, 1}, {0, -1, 0}, 10).has_value()) << what;
            c.move(holder, other);
            runtime->runFrame();  // the step takes the new pose
            const glm::vec3 at = c.expected;
            const auto hit = world.raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10);
            ASSERT_TRUE(hit.has_value()) << what;
            EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f) << what;
            EXPECT_FALSE(world.raycast({0, 5, 1}, {0, -1, 0}, 10).has_value())
                << what << ": nothing left where it was";
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }
}

// A box's records change under it (a trigger joins the body and leaves, the body goes and
// comes back); after each change the box is moved and a ray straight down must find it
// there, and nothing where it was, at once and after the step.
TEST(PhysicsChanges, PosesFollowTheObjectWhateverItsRecordsBecome) {
    auto runtime = testing_support::makeRuntime(kStep);
    auto& world = runtime->system<engine::PhysicsWorld>();
    SceneObject& holder = runtime->createObject("Holder");
    SceneObject& box = addBox(*runtime, holder, /*kinematic=*/true);
    engine::SphereCollider* trigger = nullptr;
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"on its body", [] {}},
        {"with a trigger beside its body",
         [&] {
             trigger = &box.addComponent<engine::SphereCollider>();
             trigger->setIsTrigger(true);
             trigger->setRadius(0.1f);  // inside the box: the ray meets the box first
         }},
        {"the trigger gone", [&] { runtime->destroy(*trigger); }},
        {"the body gone", [&] { runtime->destroy(*box.component<engine::RigidBody>()); }},
        {"a body again", [&] { box.addComponent<engine::RigidBody>().setIsKinematic(true); }},
    };
    glm::vec3 was(0.0f);
    float x = 0.0f;
    runtime->runFrames(2);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.apply();
        runtime->runFrame();
        x += 2.0f;
        box.transform().setPosition({x, 0, 0});
        // A query right after the move sees it, and so does the step.
        for (const char* when : {"at once", "after the step"}) {
            const auto hit = world.raycast({x, 5, 0}, {0, -1, 0}, 10);
            ASSERT_TRUE(hit.has_value()) << when;
            EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f) << when;
            EXPECT_FALSE(world.raycast(was + glm::vec3(0, 5, 0), {0, -1, 0}, 10).has_value())
                << when << ": nothing left where it was";
            runtime->runFrame();
        }
        was = {x, 0, 0};
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// What moved since the last step waits on a list for it; an object that leaves the world
// while it is on that list (disabled, deactivated, destroyed, alone or with its parent) is
// never looked at again, and one that comes back is seen where it is then.
TEST(PhysicsChanges, AnObjectThatLeavesTheWorldWhileItWaitsToBeTakenIsForgotten) {
    const struct {
        const char* name;
        std::function<void(engine::Runtime&, SceneObject& holder, SceneObject& box)> leave;
        // Brings it back, moved (none: it is gone for good).
        std::function<void(SceneObject& holder, SceneObject& box)> comeBack;
    } cases[] = {
        {"deactivated",
         [](engine::Runtime&, SceneObject&, SceneObject& box) { box.setActive(false); },
         [](SceneObject& holder, SceneObject& box) {
             box.setActive(true);
             holder.transform().setLocalPosition({0, 0, 3});
         }},
        {"its components disabled",
         [](engine::Runtime&, SceneObject&, SceneObject& box) {
             for (const auto& component : box.components()) {
                 component->setEnabled(false);
             }
         },
         [](SceneObject& holder, SceneObject& box) {
             holder.transform().setLocalPosition({0, 0, 3});
             for (const auto& component : box.components()) {
                 component->setEnabled(true);
             }
         }},
        {"destroyed",
         [](engine::Runtime& runtime, SceneObject&, SceneObject& box) {
             box.destroy();
             runtime.processDestruction();
         },
         nullptr},
        {"destroyed with its parent",
         [](engine::Runtime& runtime, SceneObject& holder, SceneObject&) {
             holder.destroy();
             runtime.processDestruction();
         },
         nullptr},
    };
    for (const bool kinematic : {false, true}) {
        for (const auto& c : cases) {
            const std::string what = boxCase(c.name, kinematic);
            auto runtime = testing_support::makeRuntime(kStep);
            auto& world = runtime->system<engine::PhysicsWorld>();
            SceneObject& holder = runtime->createObject("Holder");
            SceneObject& box = addBox(*runtime, holder, kinematic);
            runtime->runFrames(2);
            holder.transform().setLocalPosition({2, 0, 0});  // waits for the next step
            c.leave(*runtime, holder, box);
            runtime->runFrames(2);
            for (const glm::vec3& at : {glm::vec3(0), glm::vec3(2, 0, 0)}) {
                EXPECT_FALSE(world.raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10).has_value())
                    << what << ": found at x = " << at.x;
            }
            if (c.comeBack) {
                c.comeBack(holder, box);
                runtime->runFrame();
                const auto hit = world.raycast({0, 5, 3}, {0, -1, 0}, 10);
                ASSERT_TRUE(hit.has_value()) << what << ": back where it is now";
                EXPECT_NEAR(hit->point.y, 0.25f, 1e-3f) << what;
            }
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }
}

// A body asleep is not written back, so its object's transform sits unchanged; code that
// moves it then, at any moment of the frame, wakes the body where it was put.
TEST(PhysicsChanges, ASleepingBodyMovedByCodeWakesWhereItWasPut) {
    auto runtime = testing_support::makeRuntime(kStep);
    SceneObject& ground = runtime->createObject("Ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<engine::BoxCollider>().setSize({100, 1, 100});
    SceneObject& ball = runtime->createObject("Ball");
    ball.transform().setLocalPosition({0, 0.5f, 0});
    ball.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
    auto& body = ball.addComponent<engine::RigidBody>();
    for (int frame = 0; frame < 500 && !body.isSleeping(); ++frame) {
        runtime->runFrame();
    }
    ASSERT_TRUE(body.isSleeping());
    runtime->runFrames(3);
    ball.transform().setPosition({3, 4, 0});
    runtime->runFrame();
    EXPECT_FALSE(body.isSleeping());
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-3f);
    EXPECT_GT(ball.transform().position().y, 3.9f) << "falls from where it was put";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
