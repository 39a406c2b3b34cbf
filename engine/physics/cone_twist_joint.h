// A cone-twist joint: a ball joint whose main axis may swing inside an elliptic cone and
// twist about itself within limits; the shoulders, hips, neck and spine of a ragdoll.
//
// Limits in degrees: `m_swingLimit1` about `m_swingAxis`, `m_swingLimit2` about the axis
// perpendicular to both, `m_twistLimit` either way about `m_axis`.
#pragma once

#include "engine/physics/joint.h"

namespace engine {

class ConeTwistJoint : public Joint {
public:
    glm::vec3 m_swingAxis{0.0f, 0.0f, 1.0f};
    float m_swingLimit1 = 45.0f;
    float m_swingLimit2 = 45.0f;
    float m_twistLimit = 30.0f;

    JointLimits limits() const override;
    // Limits lie in [0, 180] degrees.
    void validate();
};

}  // namespace engine
