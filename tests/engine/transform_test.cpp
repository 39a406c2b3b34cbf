// Transforms: world poses through parents, re-parenting with and without the world pose.
#include "engine/scene/transform.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

namespace {

void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}

TEST(Transform, WorldPoseComposesParents) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& parent = runtime->createObject("Parent");
    parent.transform().setLocalPosition({1, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(glm::vec3(2));
    engine::SceneObject& child = runtime->createObject("Child", &parent);
    child.transform().setLocalPosition({0, 0, 1});
    // +Z of a parent turned 90 degrees about Y is world +X; scale 2 doubles the offset.
    expectNear(child.transform().position(), {3, 0, 0}, "child position");
    expectNear(child.transform().forward(), {1, 0, 0}, "child forward");
    child.transform().setPosition({1, 0, -4});
    expectNear(child.transform().localPosition(), {2, 0, 0}, "local from world");
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    for (const bool keepWorld : {true, false}) {
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& a = runtime->createObject("A");
        a.transform().setLocalPosition({5, 0, 0});
        engine::SceneObject& b = runtime->createObject("B");
        b.transform().setLocalPosition({0, 2, 0});
        b.transform().setLocalEulerAngles({0, 0, 90});
        engine::SceneObject& item = runtime->createObject("Item", &a);
        item.transform().setLocalPosition({1, 0, 0});
        item.setParent(&b, keepWorld);
        EXPECT_EQ(item.parent(), &b);
        if (keepWorld) {
            expectNear(item.transform().position(), {6, 0, 0}, "world pose kept");
        } else {
            expectNear(item.transform().localPosition(), {1, 0, 0}, "local pose kept");
        }
    }
}

TEST(Transform, EulerDegreesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0},  {30, 0, 0},   {0, 45, 0},
                               {0, 0, 60}, {10, 20, 30}, {80, 270, 15}};
    for (const glm::vec3& degrees : cases) {
        const glm::quat q = engine::eulerDegreesToQuat(degrees);
        const glm::quat back = engine::eulerDegreesToQuat(engine::quatToEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-4f)
            << degrees.x << " " << degrees.y << " " << degrees.z;
    }
}

}  // namespace
