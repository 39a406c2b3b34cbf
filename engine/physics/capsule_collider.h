// A capsule collider: a cylinder with half-sphere caps along `m_axis` of its object.
//
// `m_height` is the full length from cap tip to cap tip; a height below twice the radius makes
// a sphere. Under a scale, the height follows the scale of the axis and the radius the larger
// scale of the two other axes.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_axis = Axis::Y;

    ColliderShape shape(const glm::vec3& scale) const override;
    // Radius and height are never negative.
    void validate();
};

}  // namespace engine
