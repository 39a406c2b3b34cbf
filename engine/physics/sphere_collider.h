// A sphere collider of radius `m_radius`; under a non-uniform scale it takes the largest axis.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float m_radius = 0.5f;

    ColliderShape shape(const glm::vec3& scale) const override;
    // The radius is never negative.
    void validate();
};

}  // namespace engine
