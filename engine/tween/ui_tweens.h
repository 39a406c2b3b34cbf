// Tweens of interface elements: group and element alpha, anchored x and y.
//
// Each is tied to the widget component it moves, so it dies with that widget. Anchored
// positions are written as they are, without snapping to whole pixels.
#pragma once

#include "engine/tween/tween.h"

namespace engine {
class GroupControl;
class LayoutRect;
class Visual;
}  // namespace engine

namespace engine::tween {

TweenBuilder<float> fadeTo(GroupControl& group, float endAlpha, float duration);
// An image's or a text label's own alpha.
TweenBuilder<float> fadeTo(Visual& visual, float endAlpha, float duration);
TweenBuilder<float> moveAnchoredXTo(LayoutRect& rect, float endX, float duration);
TweenBuilder<float> moveAnchoredYTo(LayoutRect& rect, float endY, float duration);

}  // namespace engine::tween
