/*
 * Connects widget alpha and anchored coordinates to the generic to(), with the widget itself as
 * the tween's owner and captured by reference.
 */
#include "engine/tween/ui_tweens.h"

#include "engine/ui/group_control.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/visual.h"

namespace engine::tween {

TweenBuilder<float> fadeTo(GroupControl& group, float endAlpha, float duration) {
    // The getter runs when the tween starts, not here, so an alpha changed during the delay
    // becomes the start value.
    return to(
        group, [&group] { return group.alpha(); }, [&group](float a) { group.setAlpha(a); },
        endAlpha, duration);
}

TweenBuilder<float> fadeTo(Visual& visual, float endAlpha, float duration) {
    return to(
        visual, [&visual] { return visual.alpha(); }, [&visual](float a) { visual.setAlpha(a); },
        endAlpha, duration);
}

TweenBuilder<float> moveAnchoredXTo(LayoutRect& rect, float endX, float duration) {
    return to(
        rect, [&rect] { return rect.anchoredPosition().x; },
        [&rect](float x) { rect.setAnchoredX(x); }, endX, duration);
}

// A second call does not replace a running tween: both keep writing, and the one created later
// writes last in each frame.
TweenBuilder<float> moveAnchoredYTo(LayoutRect& rect, float endY, float duration) {
    return to(
        rect, [&rect] { return rect.anchoredPosition().y; },
        [&rect](float y) { rect.setAnchoredY(y); }, endY, duration);
}

}  // namespace engine::tween
