// The screen size without a window: what a headless run given --size lays out and casts
// rays by. The camera and the interface must agree with it, or a scripted touch lands on
// something other than what a window of that size would show there.
#include "engine/render/screen.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Counts the presses that reach its object.
class PressCounter : public engine::Component {
public:
    void onPressed(const engine::PointerEvent&) override { ++presses; }
    int presses = 0;
};

struct HeadlessScreen {
    std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime();
    // First, as the headless app makes it: ahead of the input system's stage.
    engine::Screen& screen = runtime->system<engine::Screen>();
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    PressCounter* target = nullptr;

    explicit HeadlessScreen(std::optional<glm::ivec2> size) {
        if (size) {
            screen.setSize(*size);
        }
        engine::SceneObject& eye = runtime->createObject("Camera");
        camera = &eye.addComponent<engine::Camera>();
        // A small box straight ahead: under the middle of the screen, whatever its shape.
        engine::SceneObject& box = runtime->createObject("Box");
        box.transform().setLocalPosition({0, 0, 10});
        box.addComponent<engine::BoxCollider>();
        target = &box.addComponent<PressCounter>();
        canvas = &runtime->createObject("Canvas").addComponent<engine::Canvas>();
    }
    ~HeadlessScreen() { testing_support::tearDownAndExpectNoHandlers(runtime); }
};

TEST(Screen, HeadlessTheCameraAndTheInterfaceSeeTheSizeGiven) {
    const struct {
        const char* name;
        std::optional<glm::ivec2> given;
        glm::ivec2 expected;
        float canvasScale;  // by the short side of a 1080x1920 reference
    } cases[] = {
        {"none given: portrait 540x960", std::nullopt, {540, 960}, 0.5f},
        {"landscape", glm::ivec2{1600, 900}, {1600, 900}, 900.0f / 1920.0f},
        {"square", glm::ivec2{900, 900}, {900, 900}, 900.0f / 1920.0f},
        {"tall portrait", glm::ivec2{1080, 2400}, {1080, 2400}, 1.0f},
        {"no size: one pixel a side", glm::ivec2{0, -5}, {1, 1}, 1.0f / 1920.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessScreen s(c.given);
        s.runtime->runFrame();
        EXPECT_EQ(s.screen.size(), c.expected);
        EXPECT_EQ(s.camera->viewportSize(), c.expected);
        EXPECT_EQ(s.runtime->system<engine::UiSystem>().screenSize(), glm::vec2(c.expected));
        EXPECT_EQ(s.canvas->screenSize(), glm::vec2(c.expected));
        EXPECT_NEAR(s.canvas->scaleFactor(), c.canvasScale, 1e-6f);
    }
}

TEST(Screen, APressInTheFirstFrameCastsItsRayThroughTheScreenGiven) {
    // The middle of a 1600x900 screen is off the right edge of the camera's own default
    // (540x960) viewport: the press reaches the box only if the camera has the screen's
    // size before the input stage of the very first frame.
    HeadlessScreen s(glm::ivec2{1600, 900});
    auto& input = s.runtime->system<engine::InputSystem>();
    input.press(0, {800, 450});
    s.runtime->runFrame();
    EXPECT_EQ(s.target->presses, 1);
    EXPECT_EQ(input.pick({800, 450}), s.target->object().component<engine::BoxCollider>());
    EXPECT_EQ(input.pick({1590, 450}), nullptr) << "the right edge shows no box";
}

TEST(Screen, TheInterfaceSettingTheSizeSetsTheScreensSize) {
    auto runtime = testing_support::makeRuntime();
    auto& ui = runtime->system<engine::UiSystem>();
    ui.setScreenSize({1599.6f, 900.2f});
    EXPECT_EQ(runtime->system<engine::Screen>().size(), glm::ivec2(1600, 900)) << "whole pixels";
    ui.setScreenSize({NAN, 10});
    EXPECT_EQ(runtime->system<engine::Screen>().size(), glm::ivec2(1600, 900))
        << "a size that is not a number is ignored";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

}  // namespace
