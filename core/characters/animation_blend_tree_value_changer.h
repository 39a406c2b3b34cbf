// Drives one float parameter of an animator between two bounds, and its shake routine:
// rise to the maximum, hold, fall back to the minimum, each half at 1 / timeOfHalfShaking
// value units per second, continuing from the value last set.
#pragma once

#include "engine/scene/handle.h"
#include "engine/time/routine.h"

#include <string>

namespace engine {
class Animator;
class Runtime;
}  // namespace engine

namespace stravo::core {

class AnimationBlendTreeValueChanger {
public:
    AnimationBlendTreeValueChanger(engine::Animator& animator, std::string nameOfValue,
                                   float minimumValue, float maximumValue);

    // Clamps to the bounds, stores, and sets the animator's parameter.
    void SetValue(float value);
    // The shake, as a routine for the owner to run (the changer must outlive it).
    engine::Routine ShakeValue(float timeBetweenHalfShaking, float timeOfHalfShaking);
    bool IsShakingEnded() const { return m_isShakingEnded; }
    float Value() const { return m_value; }

    engine::Handle<engine::Animator> m_animator;
    std::string m_nameOfValue;
    float m_value = 0.0f;
    float m_minimumValue = 0.0f;
    float m_maximumValue = 1.0f;
    bool m_isShakingEnded = true;

private:
    engine::Runtime* runtime_;
};

}  // namespace stravo::core
