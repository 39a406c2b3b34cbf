// Rigid bodies: what makes the solid colliders of an object move as one under physics.
//
// A dynamic body is moved by the simulation: each physics step writes its pose back to its
// object (parents before children), so whatever sits below it follows. Setting a dynamic
// body's object position or rotation by code teleports the body there, keeping its velocity.
// A kinematic body (`isKinematic()`) follows its object's transform instead, as an animation
// moves it, and pushes dynamic bodies out of its way with the velocity of that motion.
//
// Content sets the fields by their content names at load; after that, code changes them
// through the setters, which mark the body: the world rebuilds it (mass, kinematic flag) or
// updates it in place (gravity, damping) at the next physics step, and leaves every unmarked
// body as it is.
//
// Switching `setIsKinematic` at run time takes effect at the next physics step without a jump:
// a body that becomes dynamic starts from its object's current pose with the velocity its
// kinematic motion had, one that becomes kinematic stays where it is and stops.
//
// The body's shape is made of the solid colliders on the same object (not below it); a body
// with none still moves (with gravity) but touches nothing. Its centre of mass is the middle
// of its colliders' centres.
#pragma once

#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine {

template <class T>
class Registration;
class PhysicsWorld;
namespace physics_detail {
class Simulation;
struct BodyRecord;
}  // namespace physics_detail

class RigidBody : public Component {
public:
    float mass() const { return m_mass; }
    bool isKinematic() const { return m_isKinematic; }
    bool useGravity() const { return m_useGravity; }
    // Fractions of the velocity lost per second.
    float linearDamping() const { return m_linearDamping; }
    float angularDamping() const { return m_angularDamping; }
    // Each change takes effect at the next physics step.
    void setMass(float mass) { change(m_mass, mass, Effect::Rebuild); }
    void setIsKinematic(bool isKinematic) { change(m_isKinematic, isKinematic, Effect::Rebuild); }
    void setUseGravity(bool useGravity) { change(m_useGravity, useGravity, Effect::Update); }
    void setLinearDamping(float damping) { change(m_linearDamping, damping, Effect::Update); }
    void setAngularDamping(float damping) { change(m_angularDamping, damping, Effect::Update); }

    // Velocity of the centre of mass (world units per second) and angular velocity
    // (radians per second about the world axes); zero while the body is not in the world.
    glm::vec3 velocity() const;
    glm::vec3 angularVelocity() const;
    // Sets the velocity of a dynamic body (also one not yet simulated: it starts with it, and
    // one made dynamic since the last step: it starts with this, not with its kinematic motion).
    void setVelocity(const glm::vec3& velocity);
    void setAngularVelocity(const glm::vec3& velocity);
    // A body at rest long enough stops being simulated until something touches it.
    bool isSleeping() const;
    void wakeUp();

    // The body's id in the physics world while it is in it, 0 otherwise.
    std::uint32_t physicsId() const;

    // Mass is positive; damping lies in [0, 1].
    void validate();

    void onEnabled() final;
    void onDisabled() final;

private:
    friend class PhysicsWorld;
    friend class physics_detail::Simulation;
    // Content sets the fields in place at load, before the body is in the world.
    static const Registration<RigidBody> registration_;

    // How the world takes a changed field: it rebuilds the body, or updates it in place.
    enum class Effect { Rebuild, Update };
    // Sets a field the world reads; a new value marks the body.
    template <class T>
    void change(T& field, const T& value, Effect effect) {
        if (field != value) {
            field = value;
            markChanged(effect);
        }
    }
    void markChanged(Effect effect);

    float m_mass = 1.0f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_linearDamping = 0.0f;
    float m_angularDamping = 0.05f;
    physics_detail::BodyRecord* record_ = nullptr;
    // Velocities set before the body reached the simulation.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    // Set by code on a dynamic body still built as kinematic: taken over the kept velocity.
    bool pendingVelocitySet_ = false;
    bool pendingAngularVelocitySet_ = false;
};

}  // namespace engine
