// A capsule collider: a cylinder with half-sphere caps along `axis()` of its object.
//
// `height()` is the full length from cap tip to cap tip; a height below twice the radius makes
// a sphere. Under a scale, the height follows the scale of the axis and the radius the larger
// scale of the two other axes.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return m_radius; }
    float height() const { return m_height; }
    Axis axis() const { return m_axis; }
    void setRadius(float radius) { change(m_radius, radius); }
    void setHeight(float height) { change(m_height, height); }
    void setAxis(Axis axis) { change(m_axis, axis); }

    ColliderShape shape(const glm::vec3& scale) const override;
    // Radius and height are never negative.
    void validate();

private:
    static const Registration<CapsuleCollider> registration_;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    Axis m_axis = Axis::Y;
};

}  // namespace engine
