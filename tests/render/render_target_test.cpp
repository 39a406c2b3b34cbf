// Render targets without a window: sizes, life cycle, the backend's storage, and the layers
// that keep a preview figure off the main camera.
#include "engine/render/render_target.h"
#include "engine/physics/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "tests/support/journal_render_backend.h"
#include "tests/support/runtime_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

using JournalBackend = testing_support::JournalRenderBackend;

// Exercises the render target pool, the camera that draws into a target, and the draw list's layer
// filter. Each pool test creates targets through the fixture's pool, then watches them through
// handles, the live count and a backend that journals its allocations and frees. A target and its
// storage are separate: storage comes and goes with the backend, while the target lives until it
// is released or the runtime ends. A backend set by a test is a local that dies before the
// fixture, so it must be detached, or the runtime reset, before the test body ends.
engine::RenderTargetFormat format(int width, int height) {
    engine::RenderTargetFormat f;
    f.size = {width, height};
    return f;
}

class RenderTargetPool : public ::testing::Test {
protected:
    // Declared before the pool reference because members initialise in declaration order, and the
    // pool is fetched from this runtime.
    std::unique_ptr<engine::Runtime> runtime_ = testing_support::makeRuntime();
    // Refers to a system the runtime owns, so it must not be used once the runtime has been reset.
    engine::RenderTargets& pool_ = runtime_->system<engine::RenderTargets>();
};

TEST_F(RenderTargetPool, SizesOutsideOneToTheLargestSideAreRefusedAndNothingIsMade) {
    const int largest = engine::RenderTargets::kMaxSide;
    // Each side breaks each limit on its own, so a check that forgot width or height would show up
    // here.
    for (const glm::ivec2 size : {glm::ivec2(0, 10), glm::ivec2(10, 0), glm::ivec2(-4, 10),
                                  glm::ivec2(largest + 1, 10), glm::ivec2(10, largest + 1)}) {
        const auto made = pool_.create(format(size.x, size.y));
        ASSERT_FALSE(made) << size.x << "x" << size.y;
        // The reason must quote the size asked for, such as "-4x10".
        EXPECT_THAT(made.reason(),
                    testing::HasSubstr(std::to_string(size.x) + "x" + std::to_string(size.y)));
    }
    EXPECT_EQ(pool_.liveCount(), 0u);
    // Both ends of the range are inclusive. With no backend set, even the largest square takes no
    // storage.
    for (const glm::ivec2 size : {glm::ivec2(1, 1), glm::ivec2(largest, largest)}) {
        EXPECT_TRUE(pool_.create(format(size.x, size.y))) << size.x << "x" << size.y;
    }
}

TEST_F(RenderTargetPool, HeadlessTargetsKeepTheirFormatAndLifeWithoutStorage) {
    engine::RenderTargetFormat asked = format(300, 200);
    asked.samples = 4;
    const auto made = pool_.create(asked);
    ASSERT_TRUE(made) << made.reason();
    const engine::Handle<engine::RenderTarget> target = *made;
    EXPECT_EQ(target->size(), glm::ivec2(300, 200));
    EXPECT_EQ(target->format().samples, 4);
    // The helper fills in only the size, so 16 is the format's default depth.
    EXPECT_EQ(target->format().depthBits, 16);
    EXPECT_FALSE(target->hasStorage());
    EXPECT_EQ(pool_.liveCount(), 1u);

    pool_.release(target);
    EXPECT_FALSE(target) << "a released target reads as none";
    EXPECT_EQ(pool_.liveCount(), 0u);
    pool_.release(target);  // a second release of the same handle is nothing
}

TEST_F(RenderTargetPool, TheBackendStoresTargetsMadeBeforeAndAfterItAndTakesItAllBack) {
    const engine::Handle<engine::RenderTarget> early = *pool_.create(format(10, 10));
    JournalBackend backend;
    // Attaching a backend gives storage to targets that already exist, which is why "allocate
    // 10x10" leads the journal.
    pool_.setBackend(&backend);
    EXPECT_TRUE(early->hasStorage());
    const engine::Handle<engine::RenderTarget> late = *pool_.create(format(20, 20));
    pool_.release(early);
    // Detaching frees the storage still held: "free 1" came from releasing the early target, "free
    // 3" comes from here.
    pool_.setBackend(nullptr);
    EXPECT_FALSE(late->hasStorage()) << "a target outlives its storage";
    EXPECT_THAT(backend.journal,
                ElementsAre("allocate 10x10", "allocate 20x20", "free 1", "free 3"));

    backend.refuse = true;
    pool_.setBackend(&backend);
    EXPECT_FALSE(pool_.create(format(30, 30))) << "a refused storage makes no target";
    // The one still counted is the late target: the refused one adds nothing, and the refusing
    // backend does not end a target already alive.
    EXPECT_EQ(pool_.liveCount(), 1u);
    pool_.setBackend(nullptr);
}

TEST_F(RenderTargetPool, TeardownReleasesEveryTargetThroughTheBackend) {
    JournalBackend backend;
    pool_.setBackend(&backend);
    const engine::Handle<engine::RenderTarget> a = *pool_.create(format(8, 8));
    const engine::Handle<engine::RenderTarget> b = *pool_.create(format(9, 9));
    // Reset by hand while the local backend still exists, since teardown calls into it to free
    // both storages.
    runtime_.reset();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_THAT(backend.journal, ElementsAre("allocate 8x8", "allocate 9x9", "free 1", "free 3"));
}

TEST_F(RenderTargetPool, ACameraDrawingIntoATargetTakesItsSizeAndIsNeverTheMainCamera) {
    engine::Camera& screen = runtime_->createObject("Screen").addComponent<engine::Camera>();
    engine::Camera& preview = runtime_->createObject("Preview").addComponent<engine::Camera>();
    screen.setEnabled(false);  // the preview camera comes first only once the other is off
    EXPECT_EQ(engine::Camera::main(*runtime_), &preview);

    const engine::Handle<engine::RenderTarget> target = *pool_.create(format(64, 32));
    preview.setTargetTexture(target);
    runtime_->runFrame();  // the screen's size goes to the main camera only
    EXPECT_EQ(preview.viewportSize(), glm::ivec2(64, 32));
    // One camera is disabled and the other draws into a target, so none is left to be main.
    EXPECT_EQ(engine::Camera::main(*runtime_), nullptr);
    screen.setEnabled(true);
    EXPECT_EQ(engine::Camera::main(*runtime_), &screen);

    // The camera still holds this handle; releasing the target is enough to end its off-screen
    // drawing, with no call on the camera.
    pool_.release(target);
    EXPECT_FALSE(preview.drawsOffScreen()) << "a released target leaves the camera";
}

// A camera sees the renderers whose layer's bit is in its culling mask.
TEST(RenderLayers, ACullingMaskKeepsTheRenderersOfItsLayersOnly) {
    auto runtime = testing_support::makeRuntime();
    std::vector<engine::MeshRenderer*> meshes;
    // The lowest bit, one in the middle and the highest of a 32-bit mask.
    for (const int layer : {0, 5, 31}) {
        auto& renderer = runtime->createObject("Layer" + std::to_string(layer))
                             .addComponent<engine::MeshRenderer>();
        renderer.m_layer = layer;
        meshes.push_back(&renderer);
    }
    const glm::mat4 view = glm::lookAtLH(glm::vec3(0, 0, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    struct Case {
        std::uint32_t mask;
        std::vector<std::string> seen;
    };
    // The masks take in all layers, all but one, a single one, the top bit and none. For example,
    // ~(1u << 5) is 0xFFFFFFDF, which drops only layer 5. The shifts are unsigned so that bit 31
    // stays clear of the sign.
    for (const Case& c : std::vector<Case>{{0xFFFFFFFFu, {"Layer0", "Layer5", "Layer31"}},
                                           {~(1u << 5), {"Layer0", "Layer31"}},
                                           {1u << 5, {"Layer5"}},
                                           {1u << 31, {"Layer31"}},
                                           {0u, {}}}) {
        std::vector<std::string> seen;
        for (const engine::DrawItem& item :
             engine::buildDrawList(meshes, {}, view, c.mask).opaque) {
            seen.push_back(item.mesh->name());
        }
        // Compares order as well as content, so the draw list must keep these renderers in the
        // order they were passed.
        EXPECT_EQ(seen, c.seen) << "mask 0x" << std::hex << c.mask;
    }
}

}  // namespace
