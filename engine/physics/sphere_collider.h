// A sphere collider of radius `radius()`; under a non-uniform scale it takes the largest axis.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius() const { return m_radius; }
    void setRadius(float radius) { change(m_radius, radius); }

    ColliderShape shape(const glm::vec3& scale) const override;
    // The radius is never negative.
    void validate();

private:
    static const Registration<SphereCollider> registration_;
    float m_radius = 0.5f;
};

}  // namespace engine
