/*
 * Turns a capsule's radius, height and axis into the scaled shape, with the length between the
 * caps worked out from the full height.
 */
#include "engine/physics/capsule_collider.h"

#include "engine/content/registration.h"

namespace engine {
namespace {

// Defined above the component's registration so that it runs first, and the axis names exist when
// the "axis" field is registered.
const bool axisNames = [] {
    registerEnum<CapsuleCollider::Axis>("CapsuleAxis", {{"X", CapsuleCollider::Axis::X},
                                                        {"Y", CapsuleCollider::Axis::Y},
                                                        {"Z", CapsuleCollider::Axis::Z}});
    return true;
}();

}  // namespace

const Registration<CapsuleCollider> CapsuleCollider::registration_ =
    registerComponent<CapsuleCollider>("CapsuleCollider")
        .inherits<Collider>()
        .field("radius", &CapsuleCollider::m_radius, NumberRule::NotNegative)
        .field("height", &CapsuleCollider::m_height, NumberRule::NotNegative)
        .field("axis", &CapsuleCollider::m_axis)
        .validate(&CapsuleCollider::validate);

ColliderShape CapsuleCollider::shape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    const int axis = glm::clamp(static_cast<int>(m_axis), 0, 2);
    ColliderShape out;
    out.kind = ColliderShape::Kind::Capsule;
    out.center = center() * scale;
    out.axis = axis;
    // With radius 0.5, height 2, axis Y and scale (1, 3, 2), the radius is 0.5 * 2 = 1 and the
    // half height 3 - 1 = 2. A height too short for its caps gives 0, a sphere.
    out.radius = glm::abs(m_radius) * glm::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    out.halfHeight = glm::max(glm::abs(m_height) * s[axis] * 0.5f - out.radius, 0.0f);
    return out;
}

void CapsuleCollider::validate() {
    m_radius = glm::abs(m_radius);
    m_height = glm::abs(m_height);
}

}  // namespace engine
