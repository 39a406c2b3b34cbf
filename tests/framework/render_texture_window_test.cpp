// The camera preview and the screenshot key in a real window (under Xvfb where there is no
// display): the off-screen camera's picture reaches the interface image, cycles of the
// preview leave no OpenGL object behind, and G writes numbered screenshots.
#include "engine/input/input_system.h"
#include "engine/platform/preferences.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/take_screen_shot.h"
#include "tests/framework/preview_scene.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/window_run.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <glm/gtx/component_wise.hpp>

#include <optional>
#include <set>

namespace {

using engine::Color;

// A bit position, not a mask: 1u << 8 is 256, the mask of this layer alone, and its complement
// lets a camera see the other layers.
constexpr int kPreviewLayer = 8;

class PreviewWindow : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RuntimeOptions options;
        options.dataDirectory = data_.path();
        engine::Result<testing_support::WindowRun> opened =
            testing_support::openWindowRun(std::move(options));
        // A failed ASSERT in SetUp skips the test body but not TearDown, so TearDown has to cope
        // with a runtime_ that was not opened.
        ASSERT_TRUE(opened) << opened.reason();
        window_ = std::move(opened->window);
        runtime_ = std::move(opened->runtime);
        render_ = opened->render;
        render_->addOverlay(runtime_->system<engine::UiSystem>());
    }
    void TearDown() override {
        if (runtime_) {
            // OpenGL calls act on the current context, so the window's context must be current
            // before the interface gives up its graphics. The overlay is removed first, so that
            // the render system no longer refers to an interface without graphics.
            window_->makeCurrent();
            auto& ui = runtime_->system<engine::UiSystem>();
            render_->removeOverlay(ui);
            ui.releaseGraphics();
        }
        runtime_.reset();  // before the window: its teardown releases what the driver holds
        window_.reset();
        // Read after both resets, so an error logged while the runtime or the window is being
        // destroyed fails the test too.
        for (const auto& line : log_.sink().lines()) {
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }

    engine::RenderTargets& pool() { return runtime_->system<engine::RenderTargets>(); }

    // The callback writes to a local variable, so it has to run within the one frame below, before
    // this method returns. If it does not, the expectation fails and an empty frame is returned,
    // which the caller must not sample.
    engine::CapturedFrame capture() {
        std::optional<engine::CapturedFrame> picture;
        render_->captureNextFrame(
            [&picture](engine::CapturedFrame frame) { picture = std::move(frame); });
        runtime_->runFrame();
        EXPECT_TRUE(picture.has_value());
        return picture.value_or(engine::CapturedFrame{});
    }
    // The pixel at a screen point (bottom-left origin).
    static glm::ivec3 at(const engine::CapturedFrame& frame, glm::ivec2 screen) {
        // The frame stores its top row first, so y is turned round: in a frame 300 pixels high,
        // screen y 5 is row 294.
        const std::uint8_t* p = frame.pixel(screen.x, frame.height - 1 - screen.y);
        return {p[0], p[1], p[2]};
    }
    // Compares the largest of the three channel differences, so a single channel off by more than
    // 2 of 255 is enough to fail.
    static void expectNear(glm::ivec3 actual, glm::ivec3 expected, const char* what) {
        EXPECT_LE(glm::compMax(glm::abs(actual - expected)), 2)
            << what << ": (" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
            << expected.r << ", " << expected.g << ", " << expected.b << ")";
    }

    // Declared first and so destroyed last: the log and the data folder outlive the window and the
    // runtime that use them.
    engine::ScopedLogCapture log_;
    testing_support::TemporaryFolder data_{"preview-window"};
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Runtime> runtime_;
    engine::RenderSystem* render_ = nullptr;
};

TEST_F(PreviewWindow, TheOffScreenCamerasPictureShowsInTheImageAndNowhereElse) {
    // Both cameras at the origin looking along +Z at a red box on the preview's layer: the
    // main camera leaves that layer out and shows blue; the preview shows the box over green.
    auto& main = runtime_->createObject("Camera").addComponent<engine::Camera>();
    main.m_backgroundBottom = main.m_backgroundTop = {0.0f, 0.0f, 1.0f, 1.0f};
    main.m_cullingMask = ~(1u << kPreviewLayer);
    auto& box = runtime_->createObject("Figure").addComponent<engine::MeshRenderer>();
    box.transform().setLocalPosition({0, 0, 5});
    box.m_color = {1.0f, 0.0f, 0.0f, 1.0f};
    // Unlit, so that the red arrives as given; shading would move it outside the tolerance of 2.
    box.m_lit = false;
    box.m_layer = kPreviewLayer;

    testing_support::PreviewScene preview(*runtime_, {100.0f, 100.0f});
    // The points sampled below depend on this scale: the image covers 100x100 pixels from the
    // bottom-left corner, so (50, 50) is its middle and (150, 50) lies 50 pixels to its right.
    preview.canvas->m_referenceResolution = glm::vec2(window_->drawableSize());  // 1 unit a pixel
    preview.camera->m_cullingMask = 1u << kPreviewLayer;
    preview.camera->m_backgroundBottom = preview.camera->m_backgroundTop = {0.0f, 1.0f, 0.0f, 1.0f};
    preview.start();
    runtime_->runFrames(3);

    ASSERT_NE(preview.consumer->CurrentTarget().get(), nullptr);
    EXPECT_EQ(preview.consumer->CurrentTarget()->size(), glm::ivec2(100, 100));
    const engine::CapturedFrame frame = capture();
    EXPECT_EQ(render_->lastFrame().cameraTargets, 1);
    expectNear(at(frame, {50, 50}), {255, 0, 0}, "the box in the image's middle");
    expectNear(at(frame, {5, 5}), {0, 255, 0}, "the preview's background in its corner");
    expectNear(at(frame, {5, 95}), {0, 255, 0}, "the top of the image: the picture is upright");
    expectNear(at(frame, {frame.width / 2, frame.height / 2}), {0, 0, 255},
               "the main camera does not see the preview's layer");
    expectNear(at(frame, {150, 50}), {0, 0, 255}, "beside the image");
}

TEST_F(PreviewWindow, AHundredEnableDisableCyclesLeaveNoOpenGlObjectBehind) {
    testing_support::PreviewScene preview(*runtime_, {120.0f, 90.0f});
    preview.start();
    // The driver may hand out a released name again in a later cycle. Sets keep each name once,
    // and the question whether it is still alive is put after the last release.
    std::set<GLuint> framebuffers, renderbuffers, textures;
    for (int cycle = 0; cycle < 100; ++cycle) {
        preview.consumer->setEnabled(true);
        runtime_->runFrames(2);
        // Good for this cycle only: the disable at the end of the loop releases the target, so its
        // names are copied into the sets before that.
        const engine::RenderTarget* target = preview.consumer->CurrentTarget().get();
        ASSERT_NE(target, nullptr) << "cycle " << cycle;
        ASSERT_TRUE(target->hasStorage());
        const engine::RenderTargetStorage& storage = target->storage();
        framebuffers.insert({storage.framebuffer, storage.resolveFramebuffer});
        renderbuffers.insert({storage.colorBuffer, storage.depthBuffer});
        textures.insert(storage.colorTexture);
        ASSERT_EQ(pool().liveCount(), 1u);
        preview.consumer->setEnabled(false);
    }
    EXPECT_EQ(pool().liveCount(), 0u);
    // The glIs functions answer for the current context; without this line they could not be
    // relied on to speak of the preview's objects.
    window_->makeCurrent();
    int live = 0;
    for (GLuint name : framebuffers) {
        // Name 0 does not belong to a generated object, so a storage field holding 0 is passed
        // over.
        live += name && glIsFramebuffer(name) ? 1 : 0;
    }
    for (GLuint name : renderbuffers) {
        live += name && glIsRenderbuffer(name) ? 1 : 0;
    }
    for (GLuint name : textures) {
        live += name && glIsTexture(name) ? 1 : 0;
    }
    EXPECT_EQ(live, 0) << "names of released targets the driver still holds";
    EXPECT_FALSE(preview.camera->enabled());
}

TEST_F(PreviewWindow, TheGKeyWritesScreenshotsNumberedFromZeroAtTheAskedSize) {
    runtime_->createObject("Camera").addComponent<engine::Camera>();
    auto& tool = runtime_->createObject("Tools").addComponent<takeScreenShot>();
    tool.width = 200;
    tool.height = 300;
    // The tool disables itself in its first active frame. Enabling it before this frame would be
    // undone, and G would then do nothing.
    runtime_->runFrame();
    tool.setEnabled(true);
    auto& input = runtime_->system<engine::InputSystem>();
    for (int shot = 0; shot < 2; ++shot) {
        input.keyDown(engine::Key::G);
        runtime_->runFrame();
        input.keyUp(engine::Key::G);
        runtime_->runFrame();
    }
    // Read after the shots, because the tool resizes the window to the width and height it was
    // given.
    const glm::ivec2 size = window_->drawableSize();
    EXPECT_EQ(size, glm::ivec2(200, 300)) << "the window takes the asked size";
    for (int number : {0, 1}) {
        const auto file = data_.path() / "screenshots" /
                          ("ScreenShot-200X300-" + std::to_string(number) + ".png");
        int width = 0, height = 0, channels = 0;
        // The 4 asks for four channels whatever the file holds. The pixels are not looked at: a
        // successful decode and the right size are the test, so the buffer is freed at once.
        stbi_uc* png = stbi_load(file.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(png, nullptr) << file;
        stbi_image_free(png);
        EXPECT_EQ(glm::ivec2(width, height), size) << file;
    }
    EXPECT_EQ(runtime_->system<engine::Preferences>().getInt(takeScreenShot::kNumberKey), 2);
}

}  // namespace
