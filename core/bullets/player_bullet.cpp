#include "core/bullets/player_bullet.h"

#include "core/characters/bone.h"
#include "core/characters/npc.h"
#include "core/characters/ragdoll.h"
#include "core/feel/hit_feedback.h"
#include "engine/content/registration.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<PlayerBullet>("PlayerBullet").inherits<TrajectoryBullet>();

}  // namespace

void PlayerBullet::onContactBegin(engine::Collider& other) {
    Bone* bone = other.object().component<Bone>();
    if (!bone) {
        return;
    }
    if (m_hittedBonesOfCurrentEnemyCount == 0) {
        if (Ragdoll* ragdoll = bone->AttachedRagdoll()) {
            if (NPC* owner = ragdoll->Owner()) {
                const bool wasAlive = !owner->IsDead();
                owner->GetDamage(1);
                showHit(*owner, *bone, wasAlive);
            }
        }
    }
    ++m_hittedBonesOfCurrentEnemyCount;
}

void PlayerBullet::showHit(NPC& owner, Bone& bone, bool wasAlive) {
    // Hitting a dead body changes nothing, and shows nothing either.
    if (!wasAlive) {
        return;
    }
    if (HitFeedback* feedback = owner.object().component<HitFeedback>()) {
        feedback->OnBulletHit(m_transform->forward(), m_transform->position(), bone,
                              owner.IsDead());
    }
}

void PlayerBullet::onContactEnd(engine::Collider& other) {
    // Never below 0: an end without its begin (a limb that became a bone meanwhile) must not
    // wrap the count around and make the bullet harmless.
    if (other.object().component<Bone>() && m_hittedBonesOfCurrentEnemyCount > 0) {
        --m_hittedBonesOfCurrentEnemyCount;
    }
}

}  // namespace stravo::core
