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
#include <vector>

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

    // Asks for the triangles until a call makes nothing new; answers how many calls did.
    int settle() {
        for (int i = 0; i < 10; ++i) {
            const std::uint64_t layouts = ui().layoutCount();
            const std::uint64_t meshes = ui().meshCount();
            ui().buildMesh();
            if (ui().layoutCount() == layouts && ui().meshCount() == meshes) {
                return i;
            }
        }
        ADD_FAILURE() << "the interface never settles";
        return 10;
    }

    // The kept frame and mesh against a new layout and a new build of everything; the new
    // layout moves nothing the kept one read (nothing is laid out after it).
    void expectKeptIsFresh(const std::string& what) {
        const engine::UiMesh kept = ui().buildMesh();
        const engine::UiFrame& frame = ui().currentFrame();
        const std::vector<engine::UiElement> keptElements = frame.elements();
        const engine::UiFrame fresh = ui().buildFrame();
        ASSERT_EQ(keptElements.size(), fresh.elements().size()) << what;
        for (std::size_t i = 0; i < keptElements.size(); ++i) {
            const engine::UiElement& a = keptElements[i];
            const engine::UiElement& b = fresh.elements()[i];
            ASSERT_EQ(a.visual, b.visual) << what << ", element " << i;
            EXPECT_EQ(a.geometry.rect, b.geometry.rect) << what << ", element " << i;
            EXPECT_EQ(a.geometry.toScreen, b.geometry.toScreen) << what << ", element " << i;
            EXPECT_EQ(a.alpha, b.alpha) << what << ", element " << i;
            EXPECT_EQ(a.blocksInput, b.blocksInput) << what << ", element " << i;
            EXPECT_EQ(a.interactable, b.interactable) << what << ", element " << i;
            EXPECT_EQ(a.clipped, b.clipped) << what << ", element " << i;
            EXPECT_EQ(a.clip, b.clip) << what << ", element " << i;
        }
        const engine::UiMesh built = ui().buildFreshMesh();
        ASSERT_EQ(kept.vertices.size(), built.vertices.size()) << what;
        for (std::size_t i = 0; i < built.vertices.size(); ++i) {
            const engine::UiVertex& a = kept.vertices[i];
            const engine::UiVertex& b = built.vertices[i];
            ASSERT_TRUE(a.position == b.position && a.uv == b.uv && a.color == b.color &&
                        a.glyph == b.glyph)
                << what << ", vertex " << i;
        }
        ASSERT_EQ(kept.runs.size(), built.runs.size()) << what;
        for (std::size_t i = 0; i < built.runs.size(); ++i) {
            const engine::UiDrawRun& a = kept.runs[i];
            const engine::UiDrawRun& b = built.runs[i];
            EXPECT_TRUE(a.picture == b.picture && a.first == b.first && a.count == b.count &&
                        a.clipped == b.clipped && a.clip == b.clip)
                << what << ", run " << i;
        }
        const std::uint64_t layouts = ui().layoutCount();
        ui().buildMesh();
        EXPECT_EQ(ui().layoutCount(), layouts) << what << ": a new layout moved what it read";
    }
};

}  // namespace testing_support
