/*
 * Adds damage to the plain bullet: each contact begin looks for a Player on the touched collider's
 * object, and contacts with anything else are ignored.
 */
#include "core/bullets/enemy_bullet.h"

#include "core/hero/player.h"
#include "engine/content/registration.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<EnemyBullet>("EnemyBullet").inherits<Bullet>();

}  // namespace

void EnemyBullet::onContactBegin(engine::Collider& other) {
    if (Player* player = other.object().component<Player>()) {
        player->GetDamage(1);
    }
}

}  // namespace stravo::core
