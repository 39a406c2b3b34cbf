// A box collider: `size()` is the full size along the object's X, Y and Z.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return m_size; }
    void setSize(const glm::vec3& size) { change(m_size, size); }

    ColliderShape shape(const glm::vec3& scale) const override;
    // Sizes are never negative.
    void validate();

private:
    static const Registration<BoxCollider> registration_;
    glm::vec3 m_size{1.0f};
};

}  // namespace engine
