// A runtime with one canvas whose units are screen pixels (1080x1920 at scale 1), and
// helpers to build elements and send pointers.
#pragma once

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class UiTest : public ::testing::Test {
protected:
    std::unique_ptr<engine::Runtime> runtime = makeRuntime();
    engine::SceneObject* root = nullptr;
    engine::Canvas* canvas = nullptr;

    UiTest() {
        runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
        root = &runtime->createObject("Canvas");
        canvas = &root->addComponent<engine::Canvas>();
    }
    ~UiTest() override { tearDownAndExpectNoHandlers(runtime); }

    engine::UiSystem& ui() { return runtime->system<engine::UiSystem>(); }
    engine::EventSystem& events() { return runtime->system<engine::EventSystem>(); }

    // An element with a layout rectangle placed by its bottom-left corner in the parent
    // (anchored at the parent's bottom-left corner, pivot at its own).
    engine::SceneObject& element(const std::string& name, engine::SceneObject* parent,
                                 glm::vec2 position, glm::vec2 size) {
        engine::SceneObject& object = runtime->createObject(name, parent ? parent : root);
        auto& rect = object.addComponent<engine::LayoutRect>();
        rect.m_anchorMin = rect.m_anchorMax = rect.m_pivot = glm::vec2(0.0f);
        rect.m_anchoredPosition = position;
        rect.m_size = size;
        return object;
    }
    // The same with an image that catches pointers.
    engine::SceneObject& imageElement(const std::string& name, engine::SceneObject* parent,
                                      glm::vec2 position, glm::vec2 size) {
        engine::SceneObject& object = element(name, parent, position, size);
        object.addComponent<engine::Image>();
        return object;
    }

    void send(engine::PointerPhase phase, glm::vec2 at, int id = 0) {
        events().deliver(engine::PointerEvent{id, phase, at});
    }
    void press(glm::vec2 at, int id = 0) { send(engine::PointerPhase::Press, at, id); }
    void move(glm::vec2 at, int id = 0) { send(engine::PointerPhase::Move, at, id); }
    void release(glm::vec2 at, int id = 0) { send(engine::PointerPhase::Release, at, id); }
    void tap(glm::vec2 at, int id = 0) {
        press(at, id);
        release(at, id);
    }
};

}  // namespace testing_support
