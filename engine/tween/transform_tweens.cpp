/*
 * Connects a transform's local scale, rotation and position to the generic to() through lambdas
 * that capture the transform by reference, so it must live until the tween ends.
 */
#include "engine/tween/transform_tweens.h"

namespace engine::tween {

// Reads x alone but writes all three axes: a scale of (1, 2, 1) is set to (1, 1, 1) at progress 0.
TweenBuilder<float> scaleTo(Transform& transform, float endScale, float duration) {
    return to(
        transform, [&transform] { return transform.localScale().x; },
        [&transform](float scale) { transform.setLocalScale(glm::vec3(scale)); }, endScale,
        duration);
}

TweenBuilder<glm::vec3> rotateLocalTo(Transform& transform, const glm::vec3& endEulerDegrees,
                                      float duration) {
    // A quaternion keeps no count of turns: after a tween to 720 degrees the angle reads about 0
    // again.
    return rotateTo(
        transform, [&transform] { return quatToEulerDegrees(transform.localRotation()); },
        [&transform](const glm::quat& rotation) { transform.setLocalRotation(rotation); },
        endEulerDegrees, duration);
}

TweenBuilder<glm::vec3> moveLocalTo(Transform& transform, const glm::vec3& endPosition,
                                    float duration) {
    return to(
        transform, [&transform] { return transform.localPosition(); },
        [&transform](const glm::vec3& position) { transform.setLocalPosition(position); },
        endPosition, duration);
}

}  // namespace engine::tween
