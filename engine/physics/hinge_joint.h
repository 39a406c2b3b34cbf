// A hinge joint: turns about one axis (`m_axis`) only, between `m_lowerLimit` and
// `m_upperLimit` degrees from its rest pose; the elbows and knees of a ragdoll.
#pragma once

#include "engine/physics/joint.h"

namespace engine {

class HingeJoint : public Joint {
public:
    float m_lowerLimit = -90.0f;
    float m_upperLimit = 90.0f;

    JointLimits limits() const override;
    // Limits lie in [-180, 180] degrees, the lower one not above the upper one.
    void validate();
};

}  // namespace engine
