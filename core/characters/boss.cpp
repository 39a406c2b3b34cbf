/*
 * Lowers a boss's health until a hit takes all that is left, and runs a timed reaction after hits
 * it survives. GetDamage starts the MakeHitImpact routine, which drives the blend value through a
 * changer built in onFirstActive and keeps a shared flag set until the shake ends. Without an
 * animator there is no changer, so hits then cost health but show no reaction.
 */
#include "core/characters/boss.h"

#include "engine/animation/animator.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Boss>("Boss")
                            .inherits<Enemy>()
                            .field("m_timeOfHalfShakingOfAnimationBlendValue",
                                   &Boss::m_timeOfHalfShakingOfAnimationBlendValue)
                            .field("m_timeOfDefending", &Boss::m_timeOfDefending)
                            .validate(&Boss::OnValidate);

}  // namespace

void Boss::OnValidate() {
    if (m_timeOfHalfShakingOfAnimationBlendValue <= 0.0f) {
        m_timeOfHalfShakingOfAnimationBlendValue = 0.01f;
    }
    m_timeOfDefending = std::max(m_timeOfDefending, 0.0f);
}

void Boss::onFirstActive() {
    // The base call comes first because it fills m_animator, which the next lines read.
    NPC::onFirstActive();
    if (engine::Animator* animator = m_animator.get()) {
        m_animationBlendTreeValueChanger = std::make_unique<AnimationBlendTreeValueChanger>(
            *animator, std::string(m_nameOfHitAnimationBlendValue), 0.0f, 1.0f);
        m_animationBlendTreeValueChanger->SetValue(0.0f);
    } else {
        engine::log::error("the boss on \"{}\" has no animator for its hit reaction",
                           object().path());
    }
}

void Boss::GetDamage(std::uint32_t damageAmount) {
    // Both counts are widened to 64 bits so that damage above the signed 32-bit range still
    // compares correctly: health 3 against 3000000000 goes on to Die.
    const std::int64_t health = m_health;
    const std::int64_t damage = damageAmount;
    if (health > damage) {
        m_health = static_cast<std::int32_t>(health - damage);
        if (m_health >= 1 && !m_isHittedByBullet && m_animationBlendTreeValueChanger) {
            startRoutine(MakeHitImpact());
        }
        return;
    }
    // A hit at health 0 skips Die, so OnDeath is not raised again.
    if (health >= 1) {
        Die();
    }
    m_health = 0;
}

engine::Routine Boss::MakeHitImpact() {
    m_isHittedByBullet = true;
    engine::Animator* animator = m_animator.get();
    if (animator) {
        animator->setBool(m_nameOfIsHittedAnimatorValue, true);
    }
    startRoutine(m_animationBlendTreeValueChanger->ShakeValue(
        m_timeOfDefending, m_timeOfHalfShakingOfAnimationBlendValue));
    while (!m_animationBlendTreeValueChanger->IsShakingEnded()) {
        co_await engine::waitNextFrame();
    }
    // Looked up again, since the animator may have gone during the wait.
    if ((animator = m_animator.get())) {
        animator->setBool(m_nameOfIsHittedAnimatorValue, false);
    }
    m_isHittedByBullet = false;
}

}  // namespace stravo::core
