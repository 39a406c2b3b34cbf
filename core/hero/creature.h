// Living things of a level: the two capabilities and the base with health.
//
// The damage rule compares as 64-bit signed numbers, so no configured health or damage can
// overflow it: above the damage, health drops by it; otherwise a creature that was alive
// dies (still holding its old health while `Die` runs) and its health becomes 0. A creature
// already at 0 or below is set to 0 and does not die again.
#pragma once

#include "engine/scene/component.h"

#include <cstdint>

namespace stravo::core {

class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void GetDamage(std::uint32_t damageAmount) = 0;
};

class IDieable {
public:
    virtual ~IDieable() = default;
    virtual void Die() = 0;
};

class Creature : public engine::Component, public IDamageable, public IDieable {
public:
    std::int32_t m_health = 0;

    bool IsDead() const { return m_health <= 0; }
    void GetDamage(std::uint32_t damageAmount) override;
    void Die() override = 0;
};

}  // namespace stravo::core
