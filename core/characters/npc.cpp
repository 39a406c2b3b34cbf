/*
 * Sets a character up when it first becomes active and carries out its death. onFirstActive fills
 * the handles to the animator, ragdoll and audio source that Die later uses, so it must have run
 * before a death can be seen or heard. Each of the three may be absent, and its step is then
 * skipped.
 */
#include "core/characters/npc.h"

#include "core/characters/ragdoll.h"
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registeredNpc = engine::registerComponent<NPC>("NPC")
                               .inherits<Creature>()
                               .field("m_deathSound", &NPC::m_deathSound)
                               .field("m_maxHealth", &NPC::m_maxHealth);
const auto registeredEnemy = engine::registerComponent<Enemy>("Enemy").inherits<NPC>();
const auto registeredHostage = engine::registerComponent<Hostage>("Hostage").inherits<NPC>();

}  // namespace

void NPC::onFirstActive() {
    // A health beyond the largest signed count is held as that count.
    m_health = static_cast<std::int32_t>(std::min<std::uint32_t>(m_maxHealth, INT32_MAX));
    m_animator = object().component<engine::Animator>();
    if (engine::Animator* animator = m_animator.get()) {
        animator->setEnabled(true);
    }
    m_ragdoll = object().component<Ragdoll>();
    if (Ragdoll* ragdoll = m_ragdoll.get()) {
        ragdoll->BeAlive();
    }
    m_audioSource = object().component<engine::AudioSource>();
}

void NPC::Die() {
    if (engine::AudioSource* source = m_audioSource.get(); source && m_deathSound) {
        source->playOneShot(m_deathSound);
    }
    if (Ragdoll* ragdoll = m_ragdoll.get()) {
        ragdoll->BeDead();
    }
    if (engine::Animator* animator = m_animator.get()) {
        animator->setEnabled(false);
    }
    // Raised last, so listeners find the limbs already handed to physics and the animator off.
    OnDeath.raise();
}

}  // namespace stravo::core
