// A level of the real content, played by scripted touches, one pointer event per frame.
#pragma once

#include "core/hero/player.h"
#include "core/path/path_chooser.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/physics/camera.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support {

class LevelTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = makeRuntime(1.0 / 60.0);

    // Loads a scene of the manifest and lets every component start.
    void load(const std::string& scene) {
        ASSERT_TRUE(engine::loadManifestScenes(*runtime).has_value());
        ASSERT_TRUE(runtime->loadScene(scene));
        runtime->runFrames(2);
        ASSERT_EQ(runtime->currentScene().name(), scene);
        ASSERT_NE(runtime->findFirst<stravo::core::Player>(), nullptr);
        if (tapToStart) {
            // The start overlay catches the first tap; the hero can be pressed after it.
            const glm::vec2 centre(270.0f, 480.0f);
            press(centre);
            release(centre);
        }
    }
    bool tapToStart = true;

    stravo::core::Player& hero() { return *runtime->findFirst<stravo::core::Player>(); }
    stravo::core::PathChooser& chooser() {
        return *runtime->findFirst<stravo::core::PathChooser>();
    }
    engine::Camera& camera() { return *engine::Camera::main(*runtime); }
    engine::InputSystem& input() { return runtime->system<engine::InputSystem>(); }

    glm::vec2 screenOf(const glm::vec3& world) {
        const glm::vec3 screen = camera().worldToScreen(world);
        return {screen.x, screen.y};
    }
    // The screen point of the hero's chest: a press there lands on the hero.
    glm::vec2 heroOnScreen() {
        return screenOf(hero().transform().position() + glm::vec3(0, 1.0f, 0));
    }
    // The screen point over a spot of the muzzle's plane.
    glm::vec2 onMuzzlePlane(float x, float z) {
        return screenOf({x, hero().StartOfBulletPath().y, z});
    }

    // One event of pointer `pointer` (0, the mouse, unless told), then a frame.
    void press(const glm::vec2& at, int pointer = 0) {
        input().press(pointer, at);
        runtime->runFrame();
    }
    void moveTo(const glm::vec2& at, int pointer = 0) {
        input().move(pointer, at);
        runtime->runFrame();
    }
    void release(const glm::vec2& at, int pointer = 0) {
        input().release(pointer, at);
        runtime->runFrame();
    }
    // Presses the hero, drags through the points of the muzzle's plane (x, z), lets go there.
    void drawPath(const std::vector<glm::vec2>& spots) {
        press(heroOnScreen());
        glm::vec2 last = heroOnScreen();
        for (const glm::vec2& spot : spots) {
            last = onMuzzlePlane(spot.x, spot.y);
            moveTo(last);
        }
        release(last);
    }
};

}  // namespace testing_support
