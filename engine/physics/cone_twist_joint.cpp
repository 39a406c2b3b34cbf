/*
 * Publishes the cone-twist joint's fields to content and turns them into the limits the world
 * builds its constraint from. The fields stay in degrees, and validate() bounds them in that unit;
 * limits() then converts to radians without checking ranges itself.
 */
#include "engine/physics/cone_twist_joint.h"

#include "engine/content/registration.h"

namespace engine {
namespace {

const auto registered = registerComponent<ConeTwistJoint>("ConeTwistJoint")
                            .inherits<Joint>()
                            .field("swingAxis", &ConeTwistJoint::m_swingAxis)
                            .field("swingLimit1", &ConeTwistJoint::m_swingLimit1)
                            .field("swingLimit2", &ConeTwistJoint::m_swingLimit2)
                            .field("twistLimit", &ConeTwistJoint::m_twistLimit)
                            .validate(&ConeTwistJoint::validate);

}  // namespace

// The hinge fields `lower` and `upper` keep their default 0; `kind` tells the reader which fields
// count. A swing limit of 45 degrees leaves here as about 0.785.
JointLimits ConeTwistJoint::limits() const {
    JointLimits limits;
    limits.kind = JointLimits::Kind::ConeTwist;
    limits.axis = m_axis;
    limits.swingAxis = m_swingAxis;
    limits.swing1 = glm::radians(m_swingLimit1);
    limits.swing2 = glm::radians(m_swingLimit2);
    limits.twist = glm::radians(m_twistLimit);
    return limits;
}

// A negative limit becomes 0 and 200 becomes 180.
void ConeTwistJoint::validate() {
    m_swingLimit1 = glm::clamp(m_swingLimit1, 0.0f, 180.0f);
    m_swingLimit2 = glm::clamp(m_swingLimit2, 0.0f, 180.0f);
    m_twistLimit = glm::clamp(m_twistLimit, 0.0f, 180.0f);
}

}  // namespace engine
