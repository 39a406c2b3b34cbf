/*
 * Registers the sphere collider with its radius field and builds its scaled collision shape.
 */
#include "engine/physics/sphere_collider.h"

#include "engine/content/registration.h"

namespace engine {

const Registration<SphereCollider> SphereCollider::registration_ =
    registerComponent<SphereCollider>("SphereCollider")
        .inherits<Collider>()
        .field("radius", &SphereCollider::m_radius, NumberRule::NotNegative)
        .validate(&SphereCollider::validate);

ColliderShape SphereCollider::shape(const glm::vec3& scale) const {
    // Mirrored axes count by size: radius 0.5 at scale (1, -3, 2) gives 1.5, not 1.
    const glm::vec3 s = glm::abs(scale);
    ColliderShape out;
    out.kind = ColliderShape::Kind::Sphere;
    // The signed scale mirrors the offset too.
    out.center = center() * scale;
    out.radius = glm::abs(m_radius) * glm::max(s.x, glm::max(s.y, s.z));
    return out;
}

void SphereCollider::validate() {
    // A negative radius is flipped, not clamped to zero: -2 becomes 2.
    m_radius = glm::abs(m_radius);
}

}  // namespace engine
