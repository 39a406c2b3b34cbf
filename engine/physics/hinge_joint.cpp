/*
 * Publishes the hinge's two angle limits to content and hands them to the world in radians.
 * validate() keeps them bounded and ordered in degrees, and limits() relies on that order, since
 * it only converts.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/content/registration.h"

#include <utility>

namespace engine {
namespace {

const auto registered = registerComponent<HingeJoint>("HingeJoint")
                            .inherits<Joint>()
                            .field("lowerLimit", &HingeJoint::m_lowerLimit)
                            .field("upperLimit", &HingeJoint::m_upperLimit)
                            .validate(&HingeJoint::validate);

}  // namespace

JointLimits HingeJoint::limits() const {
    JointLimits limits;
    limits.kind = JointLimits::Kind::Hinge;
    limits.axis = m_axis;
    limits.lower = glm::radians(m_lowerLimit);
    limits.upper = glm::radians(m_upperLimit);
    return limits;
}

void HingeJoint::validate() {
    m_lowerLimit = glm::clamp(m_lowerLimit, -180.0f, 180.0f);
    m_upperLimit = glm::clamp(m_upperLimit, -180.0f, 180.0f);
    // Limits given the wrong way round are exchanged: 60 and -30 become -30 and 60.
    if (m_lowerLimit > m_upperLimit) {
        std::swap(m_lowerLimit, m_upperLimit);
    }
}

}  // namespace engine
