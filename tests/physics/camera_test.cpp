// Camera rays, world-to-screen and the plane intersection the path is drawn on.
#include "engine/physics/camera.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

#include <functional>

namespace {

TEST(Camera, TheRayThroughTheScreenCentreHitsThePointStraightAhead) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& object = runtime->createObject("Camera");
    object.transform().setLocalPosition({0, 10, -10});
    object.transform().setLocalEulerAngles({45, 0, 0});  // looking down at 45 degrees
    auto& camera = object.addComponent<engine::Camera>();
    camera.setViewportSize(540, 960);
    EXPECT_EQ(engine::Camera::main(*runtime), &camera);

    const engine::Ray ray = camera.screenPointToRay({270, 480});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(ray.direction, object.transform().forward(), 1e-4f)));
    const engine::Plane ground = engine::Plane::fromPoints({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    const float along = ground.intersect(ray);
    const glm::vec3 hit = ray.pointAt(along);
    EXPECT_NEAR(hit.x, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.z, 0.0f, 1e-3f);

    // And back: the ground point straight ahead is the centre of the screen.
    const glm::vec3 screen = camera.worldToScreen({0, 0, 0});
    EXPECT_NEAR(screen.x, 270.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 480.0f, 1e-2f);
    EXPECT_NEAR(screen.z, std::sqrt(200.0f), 1e-3f);
    // A point up and to the right on screen is up and to the right in the world.
    const glm::vec3 corner = camera.screenPointToRay({540, 960}).direction;
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_GT(corner.y, ray.direction.y);
}

// The main camera is the first running camera marked main, in hierarchy order, whatever
// happened to the cameras since: each step changes something and names who is main after it.
TEST(Camera, TheMainCameraFollowsEveryChangeOfTheCameras) {
    auto runtime = testing_support::makeRuntime();
    engine::SceneObject& firstObject = runtime->createObject("First");
    engine::SceneObject& secondObject = runtime->createObject("Second");
    engine::Camera* first = nullptr;
    engine::Camera* second = nullptr;
    const struct {
        const char* step;
        std::function<void()> change;
        engine::Camera** expected;  // none: no main camera
    } steps[] = {
        {"none yet", [] {}, nullptr},
        {"the second made first", [&] { second = &secondObject.addComponent<engine::Camera>(); },
         &second},
        {"the first, earlier in the hierarchy, made next",
         [&] { first = &firstObject.addComponent<engine::Camera>(); }, &first},
        {"the first no longer main", [&] { first->m_isMain = false; }, &second},
        {"the first main again", [&] { first->m_isMain = true; }, &first},
        {"the first disabled", [&] { first->setEnabled(false); }, &second},
        {"the second's object deactivated", [&] { secondObject.setActive(false); }, nullptr},
        {"both back",
         [&] {
             first->setEnabled(true);
             secondObject.setActive(true);
         },
         &first},
        {"the first's destruction asked", [&] { firstObject.destroy(); }, &second},
        {"the first gone at the end of the frame", [&] { runtime->runFrame(); }, &second},
        {"the second destroyed",
         [&] {
             secondObject.destroy();
             runtime->runFrame();
         },
         nullptr},
    };
    for (const auto& s : steps) {
        s.change();
        engine::Camera* expected = s.expected ? *s.expected : nullptr;
        EXPECT_EQ(engine::Camera::main(*runtime), expected) << s.step;
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Plane, IntersectionIsTheSignedDistanceAlongTheRay) {
    const engine::Plane plane = engine::Plane::fromPoints({0, 2, 0}, {0, 2, 1}, {1, 2, 0});
    EXPECT_EQ(plane.normal, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(plane.distance, -2.0f);
    const struct {
        engine::Ray ray;
        float expected;
    } cases[] = {
        {{{0, 5, 0}, {0, -1, 0}}, 3.0f},  // in front
        {{{0, 5, 0}, {0, 1, 0}}, -3.0f},  // behind: still the signed distance
        {{{0, 5, 0}, {1, 0, 0}}, 0.0f},   // parallel
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(plane.intersect(c.ray), c.expected);
    }
}

}  // namespace
