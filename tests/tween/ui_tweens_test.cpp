// Tweens of interface elements: they move the widget's value and die with the widget.
#include "engine/tween/ui_tweens.h"
#include "engine/ui/group_control.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace tween = engine::tween;

TEST(UiTweens, FadesAndSlidesReachTheirEndValues) {
    auto runtime = testing_support::makeRuntime(0.25);
    engine::SceneObject& panel = runtime->createObject("Panel");
    auto& group = panel.addComponent<engine::GroupControl>();
    auto& rect = panel.addComponent<engine::LayoutRect>();
    auto& image = panel.addComponent<engine::Image>();
    group.setAlpha(0.0f);
    // At 0.25 s a frame the fade is half done after one frame, hence 0.5 below.
    tween::fadeTo(group, 1.0f, 0.5f).ease(tween::Ease::Linear).realTime();
    tween::fadeTo(image, 0.25f, 0.5f);
    tween::moveAnchoredXTo(rect, 120.5f, 0.5f);
    tween::moveAnchoredYTo(rect, -40.25f, 0.5f);
    // Set after the tweens are made but before any frame: what counts is the speed while a frame
    // runs, not the one at creation.
    runtime->clock().setGameSpeed(0.0f);
    runtime->runFrame();
    EXPECT_FLOAT_EQ(group.alpha(), 0.5f) << "a real-time fade runs at game speed 0";
    EXPECT_FLOAT_EQ(image.alpha(), 1.0f) << "a game-time fade stands still";
    runtime->clock().setGameSpeed(1.0f);
    // Two frames finish the 0.5 s tweens; the third shows that they rest on their end values.
    runtime->runFrames(3);
    EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(image.alpha(), 0.25f);
    EXPECT_EQ(rect.anchoredPosition(), glm::vec2(120.5f, -40.25f)) << "no snapping to pixels";
}

TEST(UiTweens, AGroupFadeDiesWithItsScreen) {
    auto runtime = testing_support::makeRuntime(0.25);
    engine::SceneObject& screen = runtime->createObject("Screen");
    auto& group = screen.addComponent<engine::GroupControl>();
    bool completed = false;
    const auto handle = tween::fadeTo(group, 0.0f, 1.0f).onComplete([&] { completed = true; });
    runtime->runFrame();
    EXPECT_TRUE(handle.isPlaying());
    screen.destroy();
    // Eight frames are 2 s, twice the duration, so a fade that had survived would have completed
    // and set the flag.
    runtime->runFrames(8);
    EXPECT_FALSE(handle.isPlaying());
    EXPECT_FALSE(completed);
}

}  // namespace
