// Tweens of a transform's local pose: uniform scale, rotation and position.
//
// Each is tied to the transform's object, so it dies with it.
#pragma once

#include "engine/scene/transform.h"
#include "engine/tween/tween.h"

#include <glm/glm.hpp>

namespace engine::tween {

// The local scale to `endScale` on all three axes, from the x of the present scale.
TweenBuilder<float> scaleTo(Transform& transform, float endScale, float duration);
// The local rotation to Euler angles in degrees (applied Z, then X, then Y), from the
// present rotation read as Euler angles; the change is taken literally, turns beyond 360
// degrees included.
TweenBuilder<glm::vec3> rotateLocalTo(Transform& transform, const glm::vec3& endEulerDegrees,
                                      float duration);
TweenBuilder<glm::vec3> moveLocalTo(Transform& transform, const glm::vec3& endPosition,
                                    float duration);

}  // namespace engine::tween
