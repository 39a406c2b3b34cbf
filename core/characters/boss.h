// A boss: an enemy that takes several hits and plays a hit reaction on each one that does
// not kill it ("IsHitted" on, the "HitAnimationBlend" rising, held, falling). A hit during a
// reaction still costs health but starts no new reaction.
#pragma once

#include "core/characters/animation_blend_tree_value_changer.h"
#include "core/characters/npc.h"

#include <memory>
#include <string_view>

namespace stravo::core {

class Boss : public Enemy {
public:
    static constexpr std::string_view m_nameOfIsHittedAnimatorValue = "IsHitted";
    static constexpr std::string_view m_nameOfHitAnimationBlendValue = "HitAnimationBlend";

    float m_timeOfHalfShakingOfAnimationBlendValue = 0.15f;
    float m_timeOfDefending = 0.3f;
    bool m_isHittedByBullet = false;
    std::unique_ptr<AnimationBlendTreeValueChanger> m_animationBlendTreeValueChanger;

    void GetDamage(std::uint32_t damageAmount) override;
    engine::Routine MakeHitImpact();

    void OnValidate();
    void onFirstActive() override;
};

}  // namespace stravo::core
