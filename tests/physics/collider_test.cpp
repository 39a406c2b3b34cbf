// Colliders: world bounds, shapes that follow the object's scale, fields read from content.
#include "engine/content/field_codec.h"
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/type_registry.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <string>
#include <vector>

using engine::SceneObject;

namespace {

bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(Collider, BoundsAreTheWorldBoxAroundTheShape) {
    auto runtime = testing_support::makeRuntime();
    SceneObject& parent = runtime->createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalScale({2, 2, 2});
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
             auto& b = o.addComponent<engine::BoxCollider>();
             b.m_size = {1, 2, 3};
             b.m_center = {0, 1, 0};
             return b;
         },
         {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {{9, 0, -3}, {11, 4, 3}}},
        {"box turned 90 degrees about Y",
         [](SceneObject& o) -> engine::Collider& {
             auto& b = o.addComponent<engine::BoxCollider>();
             b.m_size = {1, 2, 3};
             return b;
         },
         {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {{7, -2, -1}, {13, 2, 1}}},
        {"sphere under a non-uniform scale takes the largest axis",
         [](SceneObject& o) -> engine::Collider& {
             o.addComponent<engine::SphereCollider>().m_radius = 0.5f;
             return *o.getComponent<engine::SphereCollider>();
         },
         {1, 0, 0}, {0, 0, 0}, {1, 3, 1}, {{9, -3, -3}, {15, 3, 3}}},
        {"capsule along X",
         [](SceneObject& o) -> engine::Collider& {
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.m_radius = 0.5f;
             c.m_height = 4.0f;
             c.m_axis = engine::CapsuleCollider::Axis::X;
             return c;
         },
         {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {{6, -1, -1}, {14, 1, 1}}},
        {"capsule shorter than its two caps is a sphere",
         [](SceneObject& o) -> engine::Collider& {
             auto& c = o.addComponent<engine::CapsuleCollider>();
             c.m_radius = 1.0f;
             c.m_height = 1.0f;
             return c;
         },
         {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {{8, -2, -2}, {12, 2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& object = runtime->createObject("Shape", &parent);
        object.transform().setLocalPosition(c.position);
        object.transform().setLocalEulerAngles(c.euler);
        object.transform().setLocalScale(c.scale);
        engine::Collider& collider = c.make(object);
        const engine::Bounds bounds = collider.bounds();
        EXPECT_TRUE(near(bounds.min, c.expected.min)) << bounds.min.x << " " << bounds.min.y << " " << bounds.min.z;
        EXPECT_TRUE(near(bounds.max, c.expected.max)) << bounds.max.x << " " << bounds.max.y << " " << bounds.max.z;
        EXPECT_TRUE(bounds.contains(c.expected.min) && bounds.contains(c.expected.max)) << "faces are inside";
        collider.setEnabled(false);
        EXPECT_TRUE(near(collider.bounds().min, c.expected.min)) << "a disabled collider still has bounds";
    }
}

TEST(Collider, ShapeFollowsTheObjectsScaleAtRunTime) {
    auto runtime = testing_support::makeRuntime(0.02);
    auto& world = runtime->system<engine::PhysicsWorld>();
    SceneObject& grower = runtime->createObject("Grower");
    auto& sphere = grower.addComponent<engine::SphereCollider>();
    sphere.m_radius = 0.5f;
    sphere.m_isTrigger = true;
    SceneObject& target = runtime->createObject("Target");
    target.transform().setLocalPosition({2, 0, 0});
    auto& box = target.addComponent<engine::BoxCollider>();
    runtime->runFrame();
    EXPECT_FALSE(world.touching(sphere, box));
    grower.transform().setLocalScale({4, 4, 4});  // radius 2 now reaches the box at 1.5
    runtime->runFrame();
    EXPECT_TRUE(world.touching(sphere, box));
    sphere.m_radius = 0.1f;  // fields edited at run time count too
    runtime->runFrame();
    EXPECT_FALSE(world.touching(sphere, box));
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Collider, UnknownLayerIsReportedAndFallsBackToDefault) {
    engine::ScopedLogCapture log;
    auto runtime = testing_support::makeRuntime(0.02);
    SceneObject& object = runtime->createObject("Stray");
    auto& box = object.addComponent<engine::BoxCollider>();
    box.m_layer = "Nowhere";
    runtime->runFrame();
    EXPECT_TRUE(log.sink().contains(
        "the collider on \"Stray\" names the layer \"Nowhere\", which is not in the layer table; it stays on \"Default\""));
    EXPECT_TRUE(runtime->system<engine::PhysicsWorld>()
                    .raycast({0, 0, -5}, {0, 0, 1}, 10, runtime->system<engine::PhysicsWorld>().layers().mask({"Default"}))
                    .has_value());
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

// A loader context that keeps the faults it is told of.
class Faults : public engine::FieldReadContext {
public:
    std::vector<std::string> errors;
    void error(std::string message) override { errors.push_back(std::move(message)); }
    void push(std::string_view) override {}
    void push(std::size_t) override {}
    void pop() override {}
    void resolveLater(const nlohmann::json&, std::function<bool(SceneObject&)>, std::string) override {}
    std::shared_ptr<const void> loadAsset(std::string_view, std::type_index) override { return nullptr; }
};

TEST(Collider, PhysicsComponentsAreConfigurableFromContent) {
    Faults faults;
    engine::TypeRegistry& registry = engine::TypeRegistry::instance();
    for (const char* type : {"BoxCollider", "SphereCollider", "CapsuleCollider", "RigidBody", "ConeTwistJoint",
                             "HingeJoint", "PhysicsSettings", "Camera"}) {
        const engine::TypeInfo* info = registry.find(type);
        ASSERT_NE(info, nullptr) << type;
        EXPECT_TRUE(info->factory) << type << " can be made from content";
    }
    EXPECT_NE(registry.find("CapsuleCollider")->findField("m_layer"), nullptr) << "collider fields are inherited";
    EXPECT_NE(registry.find("HingeJoint")->findField("m_connectedBody"), nullptr) << "joint fields are inherited";

    const engine::TypeInfo& capsuleType = *registry.find("CapsuleCollider");
    engine::CapsuleCollider capsule;
    ASSERT_TRUE(engine::readFields(capsuleType, static_cast<engine::Component*>(&capsule),
                                   nlohmann::json::parse(R"({"m_center": [0, 1, 0], "m_radius": -0.25,
                                       "m_height": 2, "m_axis": "Z", "m_isTrigger": true, "m_layer": "Limbs"})"),
                                   faults));
    EXPECT_EQ(capsule.m_axis, engine::CapsuleCollider::Axis::Z);
    EXPECT_FLOAT_EQ(capsule.m_radius, 0.25f) << "validated";
    EXPECT_TRUE(capsule.m_isTrigger);
    EXPECT_EQ(capsule.m_layer, "Limbs");

    engine::HingeJoint hinge;
    ASSERT_TRUE(engine::readFields(*registry.find("HingeJoint"), static_cast<engine::Component*>(&hinge),
                                   nlohmann::json::parse(R"({"m_axis": [1, 0, 0], "m_lowerLimit": 120,
                                       "m_upperLimit": -400})"),
                                   faults));
    EXPECT_FLOAT_EQ(hinge.m_lowerLimit, -180.0f);
    EXPECT_FLOAT_EQ(hinge.m_upperLimit, 120.0f);

    engine::CapsuleCollider wrong;
    EXPECT_FALSE(engine::readFields(capsuleType, static_cast<engine::Component*>(&wrong),
                                    nlohmann::json::parse(R"({"m_axis": "W"})"), faults));
    EXPECT_FALSE(faults.errors.empty()) << "an axis that is not X, Y or Z is refused";
}

}  // namespace
