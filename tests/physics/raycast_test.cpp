// Ray casts: the first hit on the layers of the mask, triggers in or out, and what a hit says
// (also once its collider is gone).
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using engine::SceneObject;

namespace {

// Three of the tests cast at this row of colliders. The reference world is taken from runtime, so
// runtime has to stay declared above it: members are initialised in the order of their
// declaration.
struct RayScene {
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(0.02);
    engine::PhysicsWorld& world = runtime->system<engine::PhysicsWorld>();
    // Kept for the tests that move, disable or destroy the cover. It is a plain pointer, so it
    // must not be followed once the object is destroyed.
    SceneObject* cover = nullptr;

    RayScene() {
        // The layer has to exist before a collider is put on it or mask() asks for its name. This
        // is an EXPECT because an ASSERT returns from its function, which a constructor does not
        // allow.
        EXPECT_TRUE(world.layers().add("Cover"));
        // Along +Z from the origin: a trigger at 3, cover at 5, a wall at 10.
        box("Zone", {0, 0, 3}, {1, 1, 1}, "Default").setIsTrigger(true);
        cover = &box("Cover", {0, 0, 5}, {1, 1, 1}, "Cover").object();
        box("Wall", {0, 0, 10}, {4, 4, 1}, "Default");
    }
    // Sizes are full extents about the object's position, so a box of depth 1 at z = 10 has its
    // near face at 9.5.
    engine::BoxCollider& box(const std::string& name, const glm::vec3& at, const glm::vec3& size,
                             const std::string& layer) {
        SceneObject& object = runtime->createObject(name);
        object.transform().setLocalPosition(at);
        auto& collider = object.addComponent<engine::BoxCollider>();
        collider.setSize(size);
        collider.setLayer(layer);
        return collider;
    }
    // The lookup's result is dereferenced at once, so each name has to be a registered layer.
    std::uint32_t mask(std::initializer_list<std::string_view> names) const {
        return *world.layers().mask(names);
    }
};

// Expected distances run to near faces: 3 - 0.5 = 2.5 for the zone, 4.5 for the cover, 9.5 for the
// wall. The zone and the wall share the Default layer, so a Default mask gets through to the wall
// only with triggers left out.
TEST(Raycast, FirstHitOnTheLayersOfTheMask) {
    RayScene scene;
    const struct {
        const char* name;
        std::uint32_t mask;
        engine::TriggerHits triggers;
        float maxDistance;
        const char* hit;  // nullptr for none
        // Not read when hit is nullptr.
        float distance;
    } cases[] = {
        {"everything", engine::PhysicsLayers::kAll, engine::TriggerHits::Include, 100, "Zone",
         2.5f},
        {"triggers left out", engine::PhysicsLayers::kAll, engine::TriggerHits::Ignore, 100,
         "Cover", 4.5f},
        {"the mask leaves the nearer cover out", scene.mask({"Default"}),
         engine::TriggerHits::Ignore, 100, "Wall", 9.5f},
        {"only cover", scene.mask({"Cover"}), engine::TriggerHits::Include, 100, "Cover", 4.5f},
        {"no layer", 0, engine::TriggerHits::Include, 100, nullptr, 0},
        {"too short", scene.mask({"Default"}), engine::TriggerHits::Ignore, 9.0f, nullptr, 0},
        {"infinitely long", scene.mask({"Default"}), engine::TriggerHits::Ignore,
         std::numeric_limits<float>::infinity(), "Wall", 9.5f},
    };
    {
        // A ray that starts inside a collider passes out of it and hits the next one.
        const auto inside = scene.world.raycast(
            {0, 0, 5}, {0, 0, 1}, 100, engine::PhysicsLayers::kAll, engine::TriggerHits::Ignore);
        // From z = 5 to the wall's near face at 9.5 is 4.5. The ASSERT ends the test before an
        // empty result would be dereferenced.
        ASSERT_TRUE(inside.has_value());
        EXPECT_EQ(inside->collider->object().name(), "Wall");
        EXPECT_NEAR(inside->distance, 4.5f, 1e-3f);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2, yet distances are expected in world units, so its length
        // must not scale the ray. "too short" depends on this: 9 units end before the wall at 9.5,
        // while 9 times the vector would reach z = 18.
        const auto hit =
            scene.world.raycast({0, 0, 0}, {0, 0, 2}, c.maxDistance, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->object().name(), c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +Z, so the point's z equals the distance.
        // The face it hits looks back at it, hence a normal of -Z.
        EXPECT_NEAR(hit->point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
    EXPECT_FALSE(scene.world.raycast({0, 0, 0}, {0, 0, 0}, 100).has_value())
        << "no direction, no ray";
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

// No frame runs between a change and the cast after it, so the cast itself has to take account of
// new poses, disabled colliders and new ones.
TEST(Raycast, SeesCollidersAsTheyAreNowWithoutWaitingForAStep) {
    RayScene scene;
    SceneObject& cover = *scene.cover;
    // The near face moves to 7 - 0.5 = 6.5; a cast that used the old pose would answer 4.5.
    cover.transform().setPosition({0, 0, 7});
    auto hit = scene.world.raycast({0, 0, 0}, {0, 0, 1}, 100, scene.mask({"Cover"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f) << "moved by code, not yet stepped";
    cover.component<engine::Collider>()->setEnabled(false);
    EXPECT_FALSE(scene.world.raycast({0, 0, 0}, {0, 0, 1}, 100, scene.mask({"Cover"})).has_value());
    // The cover is still disabled, which leaves this box as the only one on the layer that can be
    // hit.
    scene.box("Fresh", {0, 0, 1}, {0.5f, 0.5f, 0.5f}, "Cover");
    hit = scene.world.raycast({0, 0, 0}, {0, 0, 1}, 100, scene.mask({"Cover"}));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->object().name(), "Fresh") << "created this frame";
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
}

TEST(Raycast, HitsTheRightShapeOfABodyWithSeveralColliders) {
    auto runtime = testing_support::makeRuntime(0.02);
    auto& world = runtime->system<engine::PhysicsWorld>();
    ASSERT_TRUE(world.layers().add("Head"));
    SceneObject& body = runtime->createObject("Body");
    body.transform().setLocalPosition({0, 0, 10});
    auto& torso = body.addComponent<engine::CapsuleCollider>();
    torso.setRadius(0.5f);
    torso.setHeight(2.0f);
    auto& head = body.addComponent<engine::SphereCollider>();
    // The centre is local to the body, so the head sits at (0, 1.5, 10) and spans y from 1.1 to
    // 1.9. A ray at y = 0 passes below it, and one at y = 1.5 passes over the torso.
    head.setCenter({0, 1.5f, 0});
    head.setRadius(0.4f);
    head.setLayer("Head");
    body.addComponent<engine::RigidBody>().setIsKinematic(true);
    const struct {
        glm::vec3 origin;
        std::uint32_t mask;
        const engine::Collider* expected;
        float distance;
    } cases[] = {
        {{0, 0, 0}, engine::PhysicsLayers::kAll, &torso, 9.5f},
        {{0, 1.5f, 0}, engine::PhysicsLayers::kAll, &head, 9.6f},
        {{0, 1.5f, 0}, *world.layers().mask({"Default"}), nullptr, 0},
        {{0, 0, 0}, *world.layers().mask({"Head"}), nullptr, 0},
    };
    // The near points lie at 10 - 0.5 = 9.5 and 10 - 0.4 = 9.6. The last two cases aim at one
    // collider with the other's layer in the mask: the layer counts per collider, not per body.
    for (const auto& c : cases) {
        const auto hit = world.raycast(c.origin, {0, 0, 1}, 100, c.mask);
        ASSERT_EQ(hit.has_value(), c.expected != nullptr);
        if (hit) {
            // Both colliders belong to one object, so its name could not tell them apart; the
            // pointers can.
            EXPECT_EQ(hit->collider.get(), c.expected);
            EXPECT_NEAR(hit->distance, c.distance, 2e-3f);
        }
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Raycast, AHitKeptPastItsCollidersDestructionReadsAsNone) {
    RayScene scene;
    const auto cover = scene.world.raycast({0, 0, 0}, {0, 0, 1}, 100, scene.mask({"Cover"}));
    // Triggers are left out because the zone, also on Default, would be hit first at 2.5.
    const auto wall = scene.world.raycast({0, 0, 0}, {0, 0, 1}, 100, scene.mask({"Default"}),
                                          engine::TriggerHits::Ignore);
    ASSERT_TRUE(cover.has_value() && wall.has_value());
    scene.runtime->runFrame();
    EXPECT_EQ(cover->collider->object().name(), "Cover") << "kept across a frame";
    // No frame runs before the next check, so the hit has to read as none while the destruction is
    // still pending. The frames after that let it complete.
    scene.runtime->destroy(*scene.cover);
    EXPECT_FALSE(cover->collider) << "none from the moment the destruction is asked";
    scene.runtime->runFrames(2);
    EXPECT_EQ(cover->collider.get(), nullptr) << "and once the collider is gone";
    EXPECT_EQ(wall->collider->object().name(), "Wall") << "other hits are untouched";
    testing_support::tearDownAndExpectNoHandlers(scene.runtime);
    EXPECT_FALSE(wall->collider) << "nor does a hit outlive its runtime";
}

}  // namespace
