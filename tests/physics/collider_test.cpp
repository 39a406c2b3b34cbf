// Colliders: world bounds, shapes that follow the object's scale, fields read from content.
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <cmath>
#include <string>

using engine::SceneObject;

namespace {

// Passes only if each of the three components agrees within 1e-4, which absorbs the rounding that
// the rotations and scales below bring in.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

// No frame is run here, so the bounds must come straight from the collider's fields and its
// object's current transform, not from a physics step.
TEST(Collider, BoundsAreTheWorldBoxAroundTheShape) {
    auto runtime = testing_support::makeRuntime();
    SceneObject& parent = runtime->createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
    // Position, euler angles and scale are local to Parent, which sits at x = 10 with scale 2,
    // while the expected bounds are in world space, min corner first. So each world centre is 10 +
    // 2 * local x, and each size is doubled once more.
    const struct {
        const char* name;
        std::function<engine::Collider&(SceneObject&)> make;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
        engine::Bounds expected;
    } cases[] = {
        {"box, offset centre, under a scaled parent",
         [](SceneObject& o) -> engine::Collider& {
             // The centre offset is scaled too: (0, 1, 0) lands at (10, 2, 0). Half the doubled
             // size is (1, 2, 3), which gives 9 to 11, 0 to 4 and -3 to 3.
             auto& b = o.addComponent<engine::BoxCollider>();
             b.setSize({1, 2, 3});
             b.setCenter({0, 1, 0});
             return b;
         },
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {{9, 0, -3}, {11, 4, 3}}},
        {"box turned 90 degrees about Y",
         [](SceneObject& o) -> engine::Collider& {
             // The quarter turn swaps the X and Z extents: the doubled size (2, 4, 6) covers (6,
             // 4, 2) in world axes, so X runs 10 - 3 to 10 + 3 and Z runs -1 to 1.
             auto& b = o.addComponent<engine::BoxCollider>();
             b.setSize({1, 2, 3});
             return b;
         },
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {{7, -2, -1}, {13, 2, 1}}},
        {"sphere under a non-uniform scale takes the largest axis",
         [](SceneObject& o) -> engine::Collider& {
             // The world scale is (2, 6, 2) and a sphere must stay round, so the 6 applies on
             // every axis: radius 0.5 * 6 = 3. The centre is at 10 + 2 * 1 = 12, hence 9 to 15
             // along X.
             o.addComponent<engine::SphereCollider>().setRadius(0.5f);
             return *o.component<engine::SphereCollider>();
         },
         {1, 0, 0},
         {0, 0, 0},
         {1, 3, 1},
         {{9, -3, -3}, {15, 3, 3}}},
        {"capsule along X",
         [](SceneObject& o) -> engine::Collider& {
             // The height counts the caps: 4 * 2 = 8 from tip to tip, so X runs 10 - 4 to 10 + 4.
             // The radius becomes 1 on the other two axes. If the caps were added on top, X would
             // run 5 to 15.
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.setRadius(0.5f);
             c.setHeight(4.0f);
             c.setAxis(engine::CapsuleCollider::Axis::X);
             return c;
         },
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {{6, -1, -1}, {14, 1, 1}}},
        {"capsule shorter than its two caps is a sphere",
         [](SceneObject& o) -> engine::Collider& {
             // A height of 1 is less than the two radii together, so the height stops counting and
             // only the radius is left: 1 * 2 = 2 around x = 10 on every axis. The axis therefore
             // doesn't matter and is not set.
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.setRadius(1.0f);
             c.setHeight(1.0f);
             return c;
         },
         {0, 0, 0},
         {0, 0, 0},
         {1, 1, 1},
         {{8, -2, -2}, {12, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& object = runtime->createObject("Shape", &parent);
        object.transform().setLocalPosition(c.position);
        object.transform().setLocalEulerAngles(c.euler);
        object.transform().setLocalScale(c.scale);
        // The shape is added after its object has been placed, turned and scaled. Shapes of
        // earlier cases stay under the same parent, which does no harm as bounds concern one
        // collider alone.
        engine::Collider& collider = c.make(object);
        const engine::Bounds bounds = collider.bounds();
        EXPECT_TRUE(near(bounds.min, c.expected.min))
            << bounds.min.x << " " << bounds.min.y << " " << bounds.min.z;
        EXPECT_TRUE(near(bounds.max, c.expected.max))
            << bounds.max.x << " " << bounds.max.y << " " << bounds.max.z;
        EXPECT_TRUE(bounds.contains(c.expected.min) && bounds.contains(c.expected.max))
            << "faces are inside";
        collider.setEnabled(false);
        EXPECT_TRUE(near(collider.bounds().min, c.expected.min))
            << "a disabled collider still has bounds";
    }
}

// Each edit is followed by one frame, because contacts are only brought up to date by a physics
// step; checking right after the edit would still read the old contact.
TEST(Collider, ShapeFollowsTheObjectsScaleAtRunTime) {
    auto runtime = testing_support::makeRuntime(0.02);
    auto& world = runtime->system<engine::PhysicsWorld>();
    SceneObject& grower = runtime->createObject("Grower");
    auto& sphere = grower.addComponent<engine::SphereCollider>();
    sphere.setRadius(0.5f);
    // The pair has no rigid body, so the contact is reported through the trigger.
    sphere.setIsTrigger(true);
    SceneObject& target = runtime->createObject("Target");
    target.transform().setLocalPosition({2, 0, 0});
    auto& box = target.addComponent<engine::BoxCollider>();
    runtime->runFrame();
    EXPECT_FALSE(world.touching(sphere, box));
    grower.transform().setLocalScale({4, 4, 4});  // radius 2 now reaches the box at 1.5
    runtime->runFrame();
    EXPECT_TRUE(world.touching(sphere, box));
    // The object's scale of 4 still applies: 0.1 * 4 = 0.4, well short of the box face at 1.5.
    sphere.setRadius(0.1f);  // fields edited at run time count too
    runtime->runFrame();
    EXPECT_FALSE(world.touching(sphere, box));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Collider, UnknownLayerIsReportedAndFallsBackToDefault) {
    // Declared before the runtime, so it is already capturing when the runtime starts and is
    // destroyed after it.
    engine::ScopedLogCapture log;
    auto runtime = testing_support::makeRuntime(0.02);
    SceneObject& object = runtime->createObject("Stray");
    auto& box = object.addComponent<engine::BoxCollider>();
    box.setLayer("Nowhere");
    runtime->runFrame();
    EXPECT_TRUE(
        log.sink().contains("the collider on \"Stray\" names the layer \"Nowhere\", which is not "
                            "in the layer table; it stays on \"Default\""));
    // The ray's mask holds only the Default layer, so a hit proves that the box really is in the
    // world on that layer, beyond what the log line says. It meets the box around the origin from
    // z = -5.
    EXPECT_TRUE(runtime->system<engine::PhysicsWorld>()
                    .raycast({0, 0, -5}, {0, 0, 1}, 10,
                             *runtime->system<engine::PhysicsWorld>().layers().mask({"Default"}))
                    .has_value());
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// An arm of two limbs as a template file: colliders, bodies, a hinge between them, layers.
const char* kArm = R"({"object": {
  "name": "Arm",
  "components": [
    {"type": "PhysicsSettings", "fields": {"layers": ["Limbs"], "gravity": [0, -9.81, 0],
       "ignoredLayerPairs": [{"first": "Limbs", "second": "Default"}]}},
    {"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 1, "axis": "X",
       "center": [0.5, 0, 0], "layer": "Limbs"}},
    {"type": "RigidBody", "fields": {"isKinematic": true}}],
  "children": [{"name": "Forearm", "position": [1, 0, 0], "components": [
    {"type": "CapsuleCollider", "fields": {"radius": 0.1, "height": 1, "axis": "X",
       "center": [0.5, 0, 0], "layer": "Limbs"}},
    {"type": "RigidBody", "fields": {"mass": 2, "angularDamping": 0.8}},
    {"type": "HingeJoint", "fields": {"connectedBody": "Arm", "axis": [0, 0, 1],
       "lowerLimit": 30, "upperLimit": -45}}]}]}})";

TEST(Collider, PhysicsComponentsComeFromContent) {
    auto runtime = testing_support::makeRuntime(0.02);
    engine::ContentFaults faults;
    const auto arm = engine::Template::parse(kArm, "arm.json", faults);
    ASSERT_TRUE(arm) << (faults.empty() ? "" : faults.list().front().text());
    // The copy is placed at y = 3, so the forearm's origin, the elbow, starts at (1, 3, 0).
    SceneObject* copy = arm->makeCopy(*runtime, nullptr, {0, 3, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    SceneObject& forearm = *copy->find("Forearm");
    const auto& capsule = *forearm.component<engine::CapsuleCollider>();
    EXPECT_EQ(capsule.axis(), engine::CapsuleCollider::Axis::X);
    EXPECT_FLOAT_EQ(capsule.radius(), 0.1f);
    const auto& hinge = *forearm.component<engine::HingeJoint>();
    // The content names the connected body by its object's name, "Arm"; it must resolve to the
    // rigid body of this copy.
    EXPECT_EQ(hinge.m_connectedBody.get(), copy->component<engine::RigidBody>());
    // The content gives 30 as the lower limit and -45 as the upper one, so reading them back as
    // -45 and 30 shows that they were swapped.
    EXPECT_FLOAT_EQ(hinge.m_lowerLimit, -45.0f) << "limits in order";
    EXPECT_FLOAT_EQ(hinge.m_upperLimit, 30.0f);
    auto& world = runtime->system<engine::PhysicsWorld>();
    // Checked before any frame runs: the layer and its ignored pair from the PhysicsSettings
    // component are in place as soon as the copy is made.
    EXPECT_FALSE(
        world.layers().collides(world.layers().indexOf("Limbs"), engine::PhysicsLayers::kDefault));

    // The forearm drops about the elbow to its lower limit and hangs there.
    runtime->runFor(3.0);
    EXPECT_LT(glm::length(forearm.transform().position() - glm::vec3(1, 3, 0)), 0.01f)
        << "held at the elbow";
    // The capsule lies along the forearm's local X axis, so turning that axis into world space
    // gives the limb's direction, and atan2 its angle about Z. It starts level at 0 degrees and
    // gravity turns it negative, towards the -45 limit; the 3 degrees leave room for the solver.
    const glm::vec3 along = forearm.transform().rotation() * glm::vec3(1, 0, 0);
    EXPECT_NEAR(glm::degrees(std::atan2(along.y, along.x)), -45.0f, 3.0f);
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Collider, BrokenPhysicsFieldsAreRefusedWithWhereTheyAre) {
    auto runtime = testing_support::makeRuntime(0.02);
    std::string text = kArm;
    // Only the first match is changed, the upper arm's capsule. The match is 12 characters long;
    // the other 2 replaced are the line break and one space after it, which mean nothing in JSON.
    text.replace(text.find(R"("axis": "X",)"), 14, R"("axis": "W",)");
    engine::ContentFaults faults;
    engine::ScopedLogCapture log;
    const auto arm = engine::Template::parse(text, "arm.json", faults);
    // The bad axis may be refused while parsing or while copying, and either counts; the copy is
    // only tried when parsing gave a template.
    const bool built = arm && arm->makeCopy(*runtime) != nullptr;
    EXPECT_FALSE(built) << "a capsule axis that is not X, Y or Z";
    bool named = false;
    for (const auto& line : log.sink().lines()) {
        // The fault may come through the log or through the fault list, so both are searched. A
        // log line must hold the file name and the field together.
        named = named || (line.text.find("arm.json") != std::string::npos &&
                          line.text.find("axis") != std::string::npos);
    }
    for (const auto& fault : faults) {
        named = named || fault.text().find("axis") != std::string::npos;
    }
    EXPECT_TRUE(named) << "the fault names the file and the field";
    EXPECT_FALSE(
        runtime->system<engine::PhysicsWorld>().raycast({0, -5, 0}, {0, 1, 0}, 10).has_value())
        << "nothing half-loaded";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
