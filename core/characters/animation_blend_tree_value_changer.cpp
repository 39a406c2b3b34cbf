/*
 * Keeps a value within bounds and mirrors it into an animator parameter; the shake routine ramps
 * that value over several frames through the same setter. If the animator's handle comes back
 * empty, the value still changes, so a running shake can reach its end.
 */
#include "core/characters/animation_blend_tree_value_changer.h"

#include "engine/animation/animator.h"
#include "engine/scene/runtime.h"

#include <algorithm>

namespace stravo::core {

// The stored value starts at 0 and is not sent to the animator until the first SetValue.
AnimationBlendTreeValueChanger::AnimationBlendTreeValueChanger(engine::Animator& animator,
                                                               std::string nameOfValue,
                                                               float minimumValue,
                                                               float maximumValue)
    : m_animator(&animator),
      m_nameOfValue(std::move(nameOfValue)),
      m_minimumValue(minimumValue),
      m_maximumValue(maximumValue),
      runtime_(&animator.runtime()) {}

void AnimationBlendTreeValueChanger::SetValue(float value) {
    m_value = std::clamp(value, m_minimumValue, m_maximumValue);
    if (engine::Animator* animator = m_animator.get()) {
        animator->setFloat(m_nameOfValue, m_value);
    }
}

engine::Routine AnimationBlendTreeValueChanger::ShakeValue(float timeBetweenHalfShaking,
                                                           float timeOfHalfShaking) {
    m_isShakingEnded = false;
    // A half time of 0 or less would never move the value: take the smallest step instead.
    const float half = timeOfHalfShaking > 0.0f ? timeOfHalfShaking : 0.01f;
    // With bounds 0 to 1, a half time of 0.5 and frames of 0.25 s, each pass adds 0.5 and the rise
    // takes two frames. The clamp lands it exactly on the maximum, which ends the loop.
    while (m_value < m_maximumValue) {
        SetValue(m_value + runtime_->clock().frameSeconds() / half);
        // Without this wait the whole rise would happen within one frame.
        co_await engine::waitEndOfFrame();
    }
    co_await engine::waitSeconds(timeBetweenHalfShaking);
    while (m_value > m_minimumValue) {
        SetValue(m_value - runtime_->clock().frameSeconds() / half);
        co_await engine::waitEndOfFrame();
    }
    m_isShakingEnded = true;
}

}  // namespace stravo::core
