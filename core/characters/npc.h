// Characters the hero's bullets hit: animated while alive, a ragdoll once dead.
//
// When first active a character takes its configured health, enables its animator and
// makes its limbs kinematic. Dying plays the death sound, hands the limbs to physics, stops
// the animator and raises OnDeath (the health still holds its old value then).
#pragma once

#include "core/hero/creature.h"
#include "engine/scene/handle.h"
#include "engine/scene/notification.h"

#include <cstdint>
#include <memory>

namespace engine {
class Animator;
class AudioSource;
class SoundClip;
}  // namespace engine

namespace stravo::core {

class Ragdoll;

class NPC : public Creature {
public:
    std::shared_ptr<const engine::SoundClip> m_deathSound;
    std::uint32_t m_maxHealth = 1;
    engine::Handle<Ragdoll> m_ragdoll;
    engine::Handle<engine::Animator> m_animator;
    engine::Handle<engine::AudioSource> m_audioSource;
    engine::Notification<> OnDeath{"NPC.OnDeath"};

    void Die() override;
    void onFirstActive() override;
};

// Enemies must all die for the level to be won.
class Enemy : public NPC {};

// Hostages must not die: the first hostage death loses the level.
class Hostage : public NPC {};

}  // namespace stravo::core
