// The camera preview's logic without a window: the target follows the image's pixels, comes
// 0.01 s after a change, is released before the next one and when the preview is disabled.
// The screenshot key's naming and counting, headless.
#include "engine/input/input_system.h"
#include "engine/platform/preferences.h"
#include "engine/render/render_target.h"
#include "engine/ui/ui_system.h"
#include "framework/utils/take_screen_shot.h"
#include "tests/framework/preview_scene.h"
#include "tests/support/journal_render_backend.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The error lines logged, in order.
std::vector<std::string> errors(engine::ScopedLogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.sink().lines()) {
        if (line.level == engine::LogLevel::Error) {
            out.push_back(line.text);
        }
    }
    return out;
}

class RenderTextureConsumerTest : public ::testing::Test {
protected:
    // The members exist before this body runs, so the preview is built before the screen size and
    // the backend are set. That works because PreviewScene leaves the image object inactive: no
    // target is asked for until start().
    RenderTextureConsumerTest() {
        // A 540x960 screen under the default 1080x1920 reference: half a pixel a unit.
        ui().setScreenSize({540.0f, 960.0f});
        pool().setBackend(&backend_);
    }
    // The teardown has to happen in this body. Members are destroyed in reverse order of
    // declaration, so backend_ would otherwise be gone before the runtime whose pool was given its
    // address.
    ~RenderTextureConsumerTest() override {
        testing_support::tearDownAndExpectNoHandlers(runtime_);
    }

    engine::UiSystem& ui() { return runtime_->system<engine::UiSystem>(); }
    engine::RenderTargets& pool() { return runtime_->system<engine::RenderTargets>(); }
    engine::RenderTarget* target() const { return preview_.consumer->CurrentTarget().get(); }
    // Two frames: more than the consumer's 0.01 s delay.
    void settle() { runtime_->runFrames(2); }

    // Declared before preview_, whose initializer creates its objects in this runtime.
    std::unique_ptr<engine::Runtime> runtime_ = testing_support::makeRuntime();
    testing_support::JournalRenderBackend backend_;
    // Odd sizes on purpose: at half a pixel a unit they come to 150.5 x 75.5 pixels, so truncation
    // to 150x75 can be told from rounding to 151x76.
    testing_support::PreviewScene preview_{*runtime_, {301.0f, 151.0f}};
};

TEST_F(RenderTextureConsumerTest, TheTargetComesAfterTheDelayAtTheImagesPixelsTruncated) {
    struct Case {
        glm::vec2 screen;
        glm::vec2 rectSize;
        glm::ivec2 pixels;
    };
    // The scale is 0.5, 1 and 2 pixels a unit in turn. In the last case 100.3 x 50.26 units become
    // 200.6 x 100.52 pixels and are cut to 200x100; cutting the units before scaling would give
    // the same there, but 301 x 0.5 in the first case shows that the product is truncated too.
    for (const Case& c : std::vector<Case>{{{540, 960}, {301, 151}, {150, 75}},
                                           {{1080, 1920}, {333.9f, 10.99f}, {333, 10}},
                                           {{2160, 3840}, {100.3f, 50.26f}, {200, 100}}}) {
        // Switching the image off first drops the target of the previous case. Without it the
        // check for no target right after start() would meet the old one.
        preview_.imageObject->setActive(false);
        ui().setScreenSize(c.screen);
        preview_.rect->m_size = c.rectSize;
        preview_.start();
        EXPECT_EQ(target(), nullptr) << "not before 0.01 s";
        EXPECT_FALSE(preview_.camera->enabled());
        settle();
        ASSERT_NE(target(), nullptr);
        EXPECT_EQ(target()->size(), c.pixels) << c.rectSize.x << "x" << c.rectSize.y;
        EXPECT_EQ(target()->format().depthBits, 16);
        EXPECT_EQ(target()->format().samples, 1) << "no renderer: no anti-aliasing";
        EXPECT_TRUE(preview_.camera->enabled());
        EXPECT_EQ(preview_.camera->targetTexture().get(), target());
        EXPECT_EQ(preview_.image->texture().get(), target());
        EXPECT_EQ(pool().liveCount(), 1u);
    }
}

TEST_F(RenderTextureConsumerTest, AResizeReleasesTheOldTargetBeforeTheNewOneIsMade) {
    preview_.start();
    settle();
    // This handle is kept to watch the target: it has to turn false on release, so holding one
    // must not keep the target alive.
    const engine::Handle<engine::RenderTarget> first = preview_.consumer->CurrentTarget();
    // 401 units at half a pixel each are 200.5, hence the 200x75 in the journal below.
    preview_.rect->m_size = {401.0f, 151.0f};
    runtime_->runFrame();  // the change is seen: the old target goes at once
    EXPECT_FALSE(first);
    EXPECT_EQ(pool().liveCount(), 0u);
    settle();
    ui().setScreenSize({1080.0f, 1920.0f});  // the canvas's scale counts too
    settle();
    // The order is the point here: each free stands before the next allocate, so two targets do
    // not exist side by side during a resize. The last size is 401x151 because the larger screen
    // makes one unit one pixel.
    EXPECT_THAT(backend_.journal, ElementsAre("allocate 150x75", "free 1", "allocate 200x75",
                                              "free 3", "allocate 401x151"));
    EXPECT_EQ(pool().liveCount(), 1u);
    settle();
    EXPECT_EQ(backend_.journal.size(), 5u) << "no new target while nothing changes";
}

TEST_F(RenderTextureConsumerTest, TwoChangesWithinTheDelayStillLeaveOneTarget) {
    preview_.start();
    // start() has already asked for a target through the delay, so two delayed calls are now
    // waiting. Both run: the second releases what the first made and allocates the same size
    // again, which is the sequence the journal must show.
    preview_.consumer->UpdateSize();  // a second change before the first call came
    settle();
    EXPECT_EQ(pool().liveCount(), 1u);
    EXPECT_THAT(backend_.journal, ElementsAre("allocate 150x75", "free 1", "allocate 150x75"));
    EXPECT_EQ(preview_.camera->targetTexture().get(), target());
}

TEST_F(RenderTextureConsumerTest, DisablingReleasesTheTargetAndEnablingMakesAFreshOne) {
    preview_.start();
    settle();
    const engine::Handle<engine::RenderTarget> first = preview_.consumer->CurrentTarget();
    // The checks below follow without a frame in between, so the release must happen inside
    // setEnabled. The camera has to let go of the target as well, or it would go on pointing at a
    // released one.
    preview_.consumer->setEnabled(false);
    EXPECT_FALSE(first);
    EXPECT_EQ(target(), nullptr);
    EXPECT_FALSE(preview_.camera->enabled());
    EXPECT_FALSE(preview_.camera->drawsOffScreen());
    preview_.consumer->setEnabled(true);
    settle();
    ASSERT_NE(target(), nullptr);
    EXPECT_TRUE(preview_.camera->enabled());
    EXPECT_THAT(backend_.journal, ElementsAre("allocate 150x75", "free 1", "allocate 150x75"));
}

TEST_F(RenderTextureConsumerTest, ADisableWithinTheDelayLeavesNoTargetBehind) {
    preview_.start();
    // The delayed call is still waiting at this moment. If it survived the disable, it would make
    // a target that no later disable releases. The empty journal says more than a live count of 0,
    // which would also pass for a target made and freed again.
    preview_.consumer->setEnabled(false);
    settle();
    EXPECT_EQ(pool().liveCount(), 0u);
    EXPECT_FALSE(preview_.camera->enabled());
    EXPECT_THAT(backend_.journal, IsEmpty());
}

TEST_F(RenderTextureConsumerTest, AHundredEnableDisableCyclesLeaveNoTarget) {
    preview_.start();
    for (int cycle = 0; cycle < 100; ++cycle) {
        // In cycle 0 the consumer is already enabled by start(), and enabling it again must not
        // ask for another target. That is why the journal ends with exactly 100 allocations and
        // 100 frees, not 101.
        preview_.consumer->setEnabled(true);
        settle();
        ASSERT_EQ(pool().liveCount(), 1u) << "cycle " << cycle;
        preview_.consumer->setEnabled(false);
    }
    EXPECT_EQ(pool().liveCount(), 0u);
    const auto count = [this](const char* word) {
        return std::count_if(backend_.journal.begin(), backend_.journal.end(),
                             [word](const std::string& line) { return line.starts_with(word); });
    };
    EXPECT_EQ(count("allocate"), 100);
    EXPECT_EQ(count("free"), 100);
}

TEST_F(RenderTextureConsumerTest, WhatIsMissingIsFoundOnTheObjectOrLeavesThePreviewEmpty) {
    // breakIt changes a complete scene before it starts; errors holds the exact error lines
    // expected afterwards, and an empty list means the preview stays empty without a word.
    struct Case {
        const char* what;
        void (*breakIt)(testing_support::PreviewScene&);
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases{
        {"no camera", [](auto& p) { p.consumer->m_OffscreenCam = nullptr; }, {}},
        {"no image", [](auto& p) { p.image->destroy(); }, {}},
        {"an empty rectangle",
         [](auto& p) {
             // One zero side is enough to refuse the target. At half a pixel a unit, 0 x 80 units
             // give the 0x40 pixels named in the message.
             p.rect->m_size = {0.0f, 80.0f};
         },
         {"\"Canvas/Preview\" shows no camera picture: a render target of 0x40 pixels cannot be "
          "made: each side must be 1 to 8192"}},
        {"no canvas",
         [](auto& p) { p.canvas->destroy(); },
         {"\"Canvas/Preview\" has no canvas above it: no target is made for its camera"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a runtime of its own, apart from the fixture's, because breakIt destroys
        // parts of the scene for good.
        auto runtime = testing_support::makeRuntime();
        runtime->system<engine::UiSystem>().setScreenSize({540.0f, 960.0f});
        testing_support::PreviewScene scene(*runtime, {100.0f, 80.0f});
        c.breakIt(scene);
        // destroy() takes effect here, before the start, so the consumer searches a scene from
        // which the component is really gone. The object itself stays, which is why the message
        // can still name "Canvas/Preview".
        runtime->processDestruction();
        engine::ScopedLogCapture log;
        scene.start();
        runtime->runFrames(2);
        EXPECT_EQ(scene.consumer->CurrentTarget().get(), nullptr);
        EXPECT_EQ(runtime->system<engine::RenderTargets>().liveCount(), 0u);
        EXPECT_EQ(errors(log), c.errors);
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST_F(RenderTextureConsumerTest, TheImageRectangleAndCanvasAreFoundWhenNotGiven) {
    preview_.start();
    settle();
    // PreviewScene fills in just m_OffscreenCam, so these three fields can have been set by the
    // consumer alone.
    EXPECT_EQ(preview_.consumer->m_Image.get(), preview_.image);
    EXPECT_EQ(preview_.consumer->m_Rect.get(), preview_.rect);
    EXPECT_EQ(preview_.consumer->m_Canvas.get(), preview_.canvas);
}

// The screenshot key without a window: the names and the counter; no picture to write.
class ScreenShotKey : public ::testing::Test {
protected:
    // The order of these members matters: the runtime is built on the folder's path, and input_ is
    // a reference into the runtime.
    testing_support::TemporaryFolder data_{"screenshot"};
    std::unique_ptr<engine::Runtime> runtime_ = testing_support::makeRuntimeWithData(data_.path());
    engine::InputSystem& input_ = runtime_->system<engine::InputSystem>();
    engine::ScopedLogCapture log_;

    // One frame sees the key down and the next sees it up. Without the second frame the following
    // call would look like a key still held, not a new press.
    void pressG() {
        input_.keyDown(engine::Key::G);
        runtime_->runFrame();
        input_.keyUp(engine::Key::G);
        runtime_->runFrame();
    }
};

TEST_F(ScreenShotKey, ItWaitsDisabledUntilEnabledThenNumbersEachShotFromTheStoredCounter) {
    auto& tool = runtime_->createObject("Tools").addComponent<takeScreenShot>();
    tool.width = 200;
    tool.height = 300;
    runtime_->runFrame();
    EXPECT_FALSE(tool.enabled()) << "it disables itself when first active";
    pressG();
    EXPECT_THAT(errors(log_), IsEmpty()) << "disabled, G does nothing";

    tool.setEnabled(true);
    pressG();
    pressG();
    const auto notTaken = [this](const char* name) {
        return "no window draws a picture: the screenshot \"" +
               (data_.path() / "screenshots" / name).string() + "\" is not taken";
    };
    // The counter moves on although no picture could be taken: two presses give the numbers 0 and
    // 1 and leave 2 in the store.
    EXPECT_THAT(errors(log_), ElementsAre(notTaken("ScreenShot-200X300-0.png"),
                                          notTaken("ScreenShot-200X300-1.png")));
    EXPECT_EQ(runtime_->system<engine::Preferences>().getInt(takeScreenShot::kNumberKey), 2);
    EXPECT_TRUE(std::filesystem::is_directory(data_.path() / takeScreenShot::kFolder));

    // Written behind the tool's back, so the next shot gets number 41 only if the tool reads the
    // store at each press and keeps no count of its own.
    runtime_->system<engine::Preferences>().setInt(takeScreenShot::kNumberKey, 41);
    pressG();
    EXPECT_EQ(errors(log_).back(), notTaken("ScreenShot-200X300-41.png"))
        << "the stored number goes on";
}

}  // namespace
