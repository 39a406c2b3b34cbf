/*
 * Fires by letting MakeBullet create the bullet, then starts its flight along the given path if it
 * proves to be a PlayerBullet.
 */
#include "core/hero/player_gun.h"

#include "core/bullets/player_bullet.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<PlayerGun>("PlayerGun").inherits<Gun>();

}  // namespace

PlayerBullet* PlayerGun::Shoot(PathPointer path,
                               const std::shared_ptr<const engine::Template>& bullet) {
    Bullet* made = MakeBullet(bullet);
    auto* fired = dynamic_cast<PlayerBullet*>(made);
    // The object already exists here, so one of the wrong kind is destroyed, not left in the
    // scene. A null from MakeBullet skips both branches and is returned as null.
    if (made && !fired) {
        engine::log::error("the hero's gun on \"{}\" fired a bullet that is not a hero's bullet",
                           object().path());
        made->object().destroy();
        return nullptr;
    }
    if (fired) {
        fired->StartFlightOnTrajectory(std::move(path), m_shootingAcceleration);
    }
    return fired;
}

}  // namespace stravo::core
