/*
 * Takes damage off a health count and calls the subclass's Die when a hit uses it up.
 */
#include "core/hero/creature.h"

#include "engine/content/registration.h"

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<Creature>("Creature").field("m_health", &Creature::m_health);

}  // namespace

void Creature::GetDamage(std::uint32_t damageAmount) {
    const std::int64_t health = m_health;
    const std::int64_t damage = damageAmount;
    // Equal is deadly: health 3 survives damage 2 with 1 left, but dies at damage 3.
    if (health > damage) {
        m_health = static_cast<std::int32_t>(health - damage);
        return;
    }
    if (health > 0) {
        Die();
    }
    m_health = 0;
}

}  // namespace stravo::core
