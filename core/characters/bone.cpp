/*
 * Switches one limb's rigid body between kinematic and simulated, doing nothing when the handle
 * yields no body. The ragdoll that adopts the limb attaches itself here and later calls BeWhole or
 * BeBroken on it.
 */
#include "core/characters/bone.h"

#include "core/characters/ragdoll.h"
#include "engine/content/registration.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Bone>("Bone");

}  // namespace

void Bone::onCreated() {
    m_rigidbody = object().component<engine::RigidBody>();
}

void Bone::AttachToRagdoll(Ragdoll& ragdoll) {
    m_ragdoll = &ragdoll;
}

void Bone::BeBroken() {
    if (engine::RigidBody* body = m_rigidbody.get()) {
        body->setIsKinematic(false);
    }
}

void Bone::BeWhole() {
    if (engine::RigidBody* body = m_rigidbody.get()) {
        body->setIsKinematic(true);
    }
}

}  // namespace stravo::core
