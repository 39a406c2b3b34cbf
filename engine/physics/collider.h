// Colliders: the shapes that the simulation, trigger contacts, ray casts and presses see.
//
// A collider is a box, a sphere or a capsule placed at `center()` in its object's frame and
// scaled by the object's world scale. What it does depends on where it sits:
// - a solid collider on an object with a `RigidBody` is part of that body;
// - a solid collider on an object without one is static geometry that follows its object's
//   transform (moving it by code moves it, but it pushes nothing out of the way);
// - a trigger (`isTrigger()`) pushes nothing and is pushed by nothing: it reports contact
//   begins and ends with the colliders it overlaps (see physics_world.h).
// `layer()` names a layer of the world's layer table. The component's enabled flag takes the
// collider in and out of the world.
//
// Content sets the fields by their content names at load; after that, code changes them
// through the setters, which mark the collider changed: the world rebuilds it at the next
// physics step (or ray cast) and leaves every unmarked collider as it is. A change of the
// object's world scale counts as a change of the shape.
#pragma once

#include "engine/physics/bounds.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>

namespace engine {

template <class T>
class Registration;
class PhysicsWorld;
class RigidBody;
namespace physics_detail {
class Simulation;
struct ColliderRecord;
}  // namespace physics_detail

// The geometry of a collider in its object's frame, with the object's world scale applied.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    glm::vec3 center{0.0f};       // offset from the object's origin
    glm::vec3 halfExtents{0.0f};  // box
    float radius = 0.0f;          // sphere and capsule
    float halfHeight = 0.0f;      // capsule: half the distance between the centres of its caps
    int axis = 1;                 // capsule: 0 for X, 1 for Y, 2 for Z

    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    const glm::vec3& center() const { return m_center; }
    bool isTrigger() const { return m_isTrigger; }
    const std::string& layer() const { return m_layer; }
    // Each change takes effect at the next physics step or ray cast.
    void setCenter(const glm::vec3& center) { change(m_center, center); }
    void setIsTrigger(bool isTrigger) { change(m_isTrigger, isTrigger); }
    void setLayer(const std::string& layer) { change(m_layer, layer); }

    // The shape at a world scale (signs of the scale are ignored).
    virtual ColliderShape shape(const glm::vec3& scale) const = 0;
    // The world-space axis-aligned box around the collider, enabled or not.
    Bounds bounds() const;
    // The rigid body on the same object, if any.
    RigidBody* attachedBody() const;
    // The collider's id in the physics world while it is in it (ids grow in the order
    // colliders are enabled and order every report), 0 when it is not.
    std::uint32_t physicsId() const;

    void onEnabled() final;
    void onDisabled() final;

protected:
    // Sets a field the world builds the collider from; a new value marks the collider changed.
    template <class T>
    void change(T& field, const T& value) {
        if (field != value) {
            field = value;
            markChanged();
        }
    }

private:
    friend class PhysicsWorld;
    friend class physics_detail::Simulation;
    // Content sets the fields in place at load, before the collider is in the world.
    static const Registration<Collider> registration_;

    void markChanged();

    glm::vec3 m_center{0.0f};
    bool m_isTrigger = false;
    std::string m_layer = "Default";
    physics_detail::ColliderRecord* record_ = nullptr;
};

}  // namespace engine
