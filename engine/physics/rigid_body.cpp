/*
 * Connects a rigid body's fields and velocities to its Bullet counterpart. The body has a
 * `record_` while it is in the world, and `record_->rigid` once Bullet's object exists; until then
 * velocities are kept in the pending fields. Setters pass through markChanged(), which leaves the
 * actual rebuild or update to the world.
 */
#include "engine/physics/rigid_body.h"

#include "engine/content/registration.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/simulation.h"

namespace engine {
namespace {

using physics_detail::toBt;
using physics_detail::toGlm;

}  // namespace

// A static member rather than a file-level constant like the other components' registrations,
// since it needs access to private fields.
const Registration<RigidBody> RigidBody::registration_ =
    registerComponent<RigidBody>("RigidBody")
        .field("mass", &RigidBody::m_mass)
        .field("isKinematic", &RigidBody::m_isKinematic)
        .field("useGravity", &RigidBody::m_useGravity)
        .field("linearDamping", &RigidBody::m_linearDamping)
        .field("angularDamping", &RigidBody::m_angularDamping)
        .validate(&RigidBody::validate);

void RigidBody::markChanged(Effect effect) {
    // Without a record the world holds nothing to mark; the new value simply stays in the field.
    if (record_) {
        runtime().system<PhysicsWorld>().changed(*this, effect == Effect::Rebuild);
    }
}

glm::vec3 RigidBody::velocity() const {
    return record_ && record_->rigid ? toGlm(record_->rigid->getLinearVelocity())
                                     : pendingVelocity_;
}

glm::vec3 RigidBody::angularVelocity() const {
    return record_ && record_->rigid ? toGlm(record_->rigid->getAngularVelocity())
                                     : pendingAngularVelocity_;
}

void RigidBody::setVelocity(const glm::vec3& velocity) {
    // `record_->kinematic` is how the body was last built, `m_isKinematic` what is wanted now.
    // After setIsKinematic(false) the two differ until the next step, so a velocity set in between
    // takes the pending branch with its flag set.
    if (record_ && record_->rigid && !record_->kinematic) {
        record_->rigid->setLinearVelocity(toBt(velocity));
        // Bullet does not move a sleeping body, so a new velocity would have no effect without
        // waking it.
        record_->rigid->activate(true);
    } else {
        pendingVelocity_ = velocity;
        // A body made dynamic since the last step still has its kinematic build: the velocity
        // set now must win over the one its kinematic motion hands on at the rebuild.
        pendingVelocitySet_ = !m_isKinematic;
    }
}

void RigidBody::setAngularVelocity(const glm::vec3& velocity) {
    if (record_ && record_->rigid && !record_->kinematic) {
        record_->rigid->setAngularVelocity(toBt(velocity));
        record_->rigid->activate(true);
    } else {
        pendingAngularVelocity_ = velocity;
        pendingAngularVelocitySet_ = !m_isKinematic;
    }
}

// A body that is not in the simulation counts as awake.
bool RigidBody::isSleeping() const {
    return record_ && record_->rigid && record_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (record_ && record_->rigid) {
        record_->rigid->activate(true);
    }
}

std::uint32_t RigidBody::physicsId() const {
    return record_ ? record_->id : 0;
}

void RigidBody::validate() {
    // Bullet takes a mass of zero to mean a static body, so zero and negative masses are raised to
    // 0.0001.
    m_mass = glm::max(m_mass, 1e-4f);
    m_linearDamping = glm::clamp(m_linearDamping, 0.0f, 1.0f);
    m_angularDamping = glm::clamp(m_angularDamping, 0.0f, 1.0f);
}

void RigidBody::onEnabled() {
    runtime().system<PhysicsWorld>().add(*this);
}

void RigidBody::onDisabled() {
    // Looked up with findSystem, as the world may be absent by the time the body is disabled.
    if (PhysicsWorld* world = runtime().findSystem<PhysicsWorld>()) {
        world->remove(*this);
    }
}

}  // namespace engine
