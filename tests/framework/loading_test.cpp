// The loading screen as the build packages it: its animations on real time, its fake
// progress on game time, and the one load of build number 0 at the end.
#include "engine/content/manifest.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_label.h"
#include "framework/loading/loading_controller.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

using torvin::loading::LoadingController;

class LoadingScreen : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = testing_support::makeRuntime(kFrame);
        manifest_ = engine::loadManifestScenes(*runtime_);
        ASSERT_TRUE(manifest_.has_value());
        ASSERT_TRUE(runtime_->loadScene("Loading"));
        runtime_->runFrame();  // the load happens at the end of this frame
        controller_ = runtime_->findFirst<LoadingController>();
        ASSERT_NE(controller_, nullptr);
        // The timings below are those of the default duration; the authored scene picks a
        // shorter one, which the frames have not read yet.
        controller_->maxDuration = LoadingController{}.maxDuration;
        firstScene_ = runtime_->scenes().find(0)->name;
    }
    void TearDown() override { testing_support::tearDownAndExpectNoHandlers(runtime_); }

    std::string percent() const { return controller_->progressText->text(); }
    std::string sceneName() { return runtime_->currentScene().name(); }

    static constexpr double kFrame = 1.0 / 60.0;
    std::unique_ptr<engine::Runtime> runtime_;
    std::optional<engine::ContentManifest> manifest_;
    LoadingController* controller_ = nullptr;
    std::string firstScene_;
};

TEST_F(LoadingScreen, FillsOverFiveSecondsThenLoadsBuildNumberZeroOnce) {
    ASSERT_NE(firstScene_, "Loading") << "the loading screen must not load itself";
    runtime_->runFor(0.5);
    EXPECT_TRUE(percent() == "9%" || percent() == "10%") << percent();
    // No promotion service: the authored cover stays.
    EXPECT_NE(controller_->coverImage->picture(), nullptr);

    // Just under five seconds: almost full, still here.
    runtime_->runFor(4.3);
    EXPECT_EQ(sceneName(), "Loading");
    EXPECT_NEAR(controller_->progressSlider->value(), 0.96f, 0.01f);
    EXPECT_FALSE(controller_->isDone);

    // Past five seconds the next scene is asked for, once, and arrives at the frame's end.
    int frames = 0;
    while (sceneName() == "Loading" && frames < 30) {
        runtime_->runFrame();
        ++frames;
    }
    EXPECT_EQ(sceneName(), firstScene_);
    EXPECT_EQ(runtime_->findFirst<LoadingController>(), nullptr);
}

TEST_F(LoadingScreen, TheLabelStartsAtZeroAndEndsAtAHundred) {
    EXPECT_EQ(percent(), "0%");  // written by the first frame, before any time passed
    // Frame by frame to the end, reading the label while the screen is still there.
    const engine::Handle<LoadingController> controller(controller_);
    std::string last;
    float lastValue = 0.0f;
    int frames = 0;
    while (controller && frames < 400) {
        last = percent();
        lastValue = controller->progressSlider->value();
        runtime_->runFrame();
        ++frames;
    }
    EXPECT_FALSE(controller) << "still loading after " << frames << " frames";
    // The frame before the one that loaded the next scene showed 99% or 100%.
    EXPECT_TRUE(last == "99%" || last == "100%") << last;
    EXPECT_GT(lastValue, 0.99f);
}

TEST_F(LoadingScreen, TheAnimationsRunOnRealTimeAndTheProgressOnGameTime) {
    runtime_->clock().setGameSpeed(0.0f);
    engine::Transform& cover = controller_->coverImage->object().transform();
    runtime_->runFrame();
    EXPECT_LT(cover.localScale().x, 0.75f);  // popping in from half size

    runtime_->runFor(1.5);  // the pop-in (0.35 s) and both slides (0.5 s) are over
    EXPECT_FLOAT_EQ(cover.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(controller_->topObject->anchoredPosition().y,
                    LoadingController::kTopObjectEndY);
    const auto* bar = controller_->progressSlider->object().component<engine::LayoutRect>();
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, LoadingController::kProgressEndY);
    // With the game's time stopped the bar has not moved and nothing was loaded.
    EXPECT_EQ(percent(), "0%");
    EXPECT_EQ(sceneName(), "Loading");
}

}  // namespace
