// Transforms: world poses through parents, re-parenting with and without the world pose, and
// the cached world pose going stale with every change above it.
#include "engine/scene/transform.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <functional>
#include <string>
#include <vector>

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

// The world matrix from scratch: the product of the local matrices down the chain.
glm::mat4 chainMatrix(const engine::SceneObject& object) {
    const engine::SceneObject* up = object.parent();
    const glm::mat4 local = object.transform().localMatrix();
    return up ? chainMatrix(*up) * local : local;
}

void expectMatchesChain(const engine::SceneObject& object, const std::string& what) {
    const glm::mat4 fresh = chainMatrix(object);
    const glm::mat4& cached = object.transform().localToWorld();
    for (int column = 0; column < 4; ++column) {
        EXPECT_TRUE(glm::all(glm::epsilonEqual(cached[column], fresh[column], 1e-4f)))
            << what << ": " << object.path() << ", column " << column;
    }
    expectNear(object.transform().position(), glm::vec3(fresh[3]), what.c_str());
}

// A chain Root/Middle/Leaf (with a sibling Other under Root) whose poses are all read, so
// every cache is up to date; then one change, and every pose must be what the chain gives.
TEST(TransformCache, EveryChangeAboveReachesTheWorldPoseBelow) {
    struct Case {
        const char* change;
        std::function<void(engine::SceneObject& root, engine::SceneObject& middle,
                           engine::SceneObject& leaf, engine::SceneObject& other)>
            apply;
    };
    const std::vector<Case> cases = {
        {"root moved",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().setLocalPosition({3, -1, 2});
         }},
        {"root turned",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().setLocalEulerAngles({0, 90, 30});
         }},
        {"root scaled",
         [](auto& root, auto&, auto&, auto&) {
             root.transform().setLocalScale({2, 3, 0.5f});
         }},
        {"middle moved in world terms",
         [](auto&, auto& middle, auto&, auto&) {
             middle.transform().setPosition({-4, 0, 1});
         }},
        {"middle turned in world terms",
         [](auto&, auto& middle, auto&, auto&) {
             middle.transform().setRotation(engine::eulerDegreesToQuat({45, 0, 0}));
         }},
        {"middle moved under other, world pose kept",
         [](auto&, auto& middle, auto&, auto& other) { middle.setParent(&other, true); }},
        {"middle moved under other, local pose kept",
         [](auto&, auto& middle, auto&, auto& other) { middle.setParent(&other, false); }},
        {"middle made a root",
         [](auto&, auto& middle, auto&, auto&) { middle.setParent(nullptr, false); }},
        {"leaf moved under other",
         [](auto&, auto&, auto& leaf, auto& other) { leaf.setParent(&other, false); }},
        {"two changes in a row, the stale one first",
         [](auto& root, auto& middle, auto&, auto&) {
             middle.transform().setLocalPosition({0, 5, 0});
             root.transform().setLocalEulerAngles({0, 0, 90});
         }},
    };
    for (const Case& c : cases) {
        auto runtime = testing_support::makeRuntime();
        engine::SceneObject& root = runtime->createObject("Root");
        engine::SceneObject& middle = runtime->createObject("Middle", &root);
        engine::SceneObject& leaf = runtime->createObject("Leaf", &middle);
        engine::SceneObject& other = runtime->createObject("Other", &root);
        root.transform().setLocalPosition({1, 2, 3});
        middle.transform().setLocalPosition({0, 1, 0});
        middle.transform().setLocalEulerAngles({0, 30, 0});
        leaf.transform().setLocalPosition({0, 0, 2});
        other.transform().setLocalPosition({5, 0, 0});
        other.transform().setLocalEulerAngles({0, 0, 45});
        for (const engine::SceneObject* each : {&root, &middle, &leaf, &other}) {
            expectMatchesChain(*each, std::string("before ") + c.change);
        }
        const std::uint64_t leafMoves = leaf.transform().moveCount();
        c.apply(root, middle, leaf, other);
        for (const engine::SceneObject* each : {&root, &middle, &leaf, &other}) {
            expectMatchesChain(*each, c.change);
        }
        EXPECT_GT(leaf.transform().moveCount(), leafMoves) << c.change;
    }
}

// The move count says "maybe moved" for every change at or above the transform and stays
// put for changes elsewhere, so a system that compares it skips only what did not move.
TEST(TransformCache, MoveCountGrowsOnlyForChangesAtOrAbove) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& root = runtime->createObject("Root");
    engine::SceneObject& child = runtime->createObject("Child", &root);
    engine::SceneObject& sibling = runtime->createObject("Sibling", &root);
    const auto readAll = [&] {
        for (const engine::SceneObject* each : {&root, &child, &sibling}) {
            (void)each->transform().position();
        }
    };
    readAll();
    const std::uint64_t childMoves = child.transform().moveCount();
    sibling.transform().setLocalPosition({1, 0, 0});
    readAll();
    EXPECT_EQ(child.transform().moveCount(), childMoves) << "a sibling moved";
    root.transform().setLocalPosition({0, 1, 0});
    readAll();
    EXPECT_GT(child.transform().moveCount(), childMoves) << "the parent moved";
}

}  // namespace
