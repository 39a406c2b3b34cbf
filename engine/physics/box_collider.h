// A box collider: `m_size` is the full size along the object's X, Y and Z.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    glm::vec3 m_size{1.0f};

    ColliderShape shape(const glm::vec3& scale) const override;
    // Sizes are never negative.
    void validate();
};

}  // namespace engine
