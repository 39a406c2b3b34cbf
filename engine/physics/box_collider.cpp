/*
 * Turns a box's size and centre into the scaled shape that the physics code reads.
 */
#include "engine/physics/box_collider.h"

#include "engine/content/registration.h"

namespace engine {

const Registration<BoxCollider> BoxCollider::registration_ =
    registerComponent<BoxCollider>("BoxCollider")
        .inherits<Collider>()
        .field("size", &BoxCollider::m_size, NumberRule::NotNegative)
        .validate(&BoxCollider::validate);

ColliderShape BoxCollider::shape(const glm::vec3& scale) const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center() * scale;
    // A mirroring scale still gives positive extents: size 2 at scale -3 gives 3, while the centre
    // keeps the sign.
    s.halfExtents = glm::abs(m_size * scale) * 0.5f;
    return s;
}

void BoxCollider::validate() {
    m_size = glm::abs(m_size);
}

}  // namespace engine
