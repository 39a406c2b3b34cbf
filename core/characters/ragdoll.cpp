/*
 * Gathers the rigid bodies under a character as bones when created, then switches them all
 * together. NPC calls BeAlive on first activation and BeDead on death, and both pass over bones
 * whose handle yields nothing.
 */
#include "core/characters/ragdoll.h"

#include "core/characters/bone.h"
#include "core/characters/npc.h"
#include "engine/content/registration.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Ragdoll>("Ragdoll");

}  // namespace

void Ragdoll::onCreated() {
    m_owner = object().component<NPC>();
    const auto bodies = object().componentsInChildren<engine::RigidBody>();
    // Starting from an empty list keeps a repeated call from listing a limb twice.
    m_bones.clear();
    m_bones.reserve(bodies.size());
    for (engine::RigidBody* body : bodies) {
        // A limb may carry a bone already (a template saved with one): reuse it.
        Bone* bone = body->object().component<Bone>();
        if (!bone) {
            bone = &body->object().addComponent<Bone>();
        }
        // Set for reused bones too, so the bone drives exactly the body it was found through.
        bone->m_rigidbody = body;
        bone->AttachToRagdoll(*this);
        m_bones.emplace_back(bone);
    }
}

void Ragdoll::BeAlive() {
    for (const auto& bone : m_bones) {
        if (Bone* limb = bone.get()) {
            limb->BeWhole();
        }
    }
}

void Ragdoll::BeDead() {
    for (const auto& bone : m_bones) {
        if (Bone* limb = bone.get()) {
            limb->BeBroken();
        }
    }
}

}  // namespace stravo::core
