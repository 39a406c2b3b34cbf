/*
 * Builds rotations and alpha fades on the generic to() by wrapping the caller's accessors, so that
 * what is interpolated is plain Euler angles or a single float.
 */
#include "engine/tween/tween.h"

namespace engine::tween {

TweenBuilder<glm::vec3> rotateTo(TweenTarget target, std::function<glm::vec3()> getEulerDegrees,
                                 std::function<void(const glm::quat&)> setRotation,
                                 const glm::vec3& endEulerDegrees, float duration) {
    return to(
        target, std::move(getEulerDegrees),
        [set = std::move(setRotation)](const glm::vec3& degrees) {
            set(eulerDegreesToQuat(degrees));
        },
        endEulerDegrees, duration);
}

TweenBuilder<float> fadeTo(TweenTarget target, std::function<Color()> getColor,
                           std::function<void(const Color&)> setColor, float endAlpha,
                           float duration) {
    // Copied rather than moved, because the setter below needs the getter as well.
    auto get = [getColor] { return getColor().a; };
    auto set = [getColor, set = std::move(setColor)](float alpha) {
        // Read afresh at each step: a colour captured once would undo changes made to red, green
        // or blue during the fade.
        Color color = getColor();
        color.a = alpha;
        set(color);
    };
    return to(target, std::move(get), std::move(set), endAlpha, duration);
}

}  // namespace engine::tween
