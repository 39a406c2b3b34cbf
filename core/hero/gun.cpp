/*
 * Fires in two steps: MakeBullet deals with the magazine, the sound and the copy, then Shoot turns
 * the copy towards its target and launches it. The magazine and audio source are looked up once in
 * onCreated, and a gun lacking either one skips that part of the shot.
 */
#include "core/hero/gun.h"

#include "core/bullets/bullet.h"
#include "core/hero/gun_magazine.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registration.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Gun>("Gun")
                            .field("m_shootingAcceleration", &Gun::m_shootingAcceleration)
                            .field("m_shootSound", &Gun::m_shootSound)
                            .field("m_startTransformOfShooting", &Gun::m_startTransformOfShooting);

}  // namespace

void Gun::onCreated() {
    m_audioSource = object().component<engine::AudioSource>();
    Magazine = object().component<GunMagazine>();
}

glm::vec3 Gun::MuzzlePosition() const {
    const engine::SceneObject* muzzle = m_startTransformOfShooting.get();
    return muzzle ? muzzle->transform().position() : transform().position();
}

Bullet* Gun::MakeBullet(const std::shared_ptr<const engine::Template>& bullet) {
    if (GunMagazine* magazine = Magazine.get()) {
        magazine->RemoveBullet();
    }
    if (engine::AudioSource* source = m_audioSource.get(); source && m_shootSound) {
        source->playOneShot(m_shootSound);
    }
    if (!bullet) {
        engine::log::error("the gun on \"{}\" has no bullet to fire", object().path());
        return nullptr;
    }
    // glm's quaternion constructor takes w first, so this is the identity rotation; Shoot sets the
    // real one.
    return bullet->makeCopy<Bullet>(runtime(), nullptr, MuzzlePosition(),
                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

Bullet* Gun::Shoot(const glm::vec3& endPointOfFlightOfBullet,
                   const std::shared_ptr<const engine::Template>& bullet) {
    Bullet* fired = MakeBullet(bullet);
    // Without a copy there is nothing to aim, and the caller gets null, so it must test the
    // result.
    if (!fired) {
        return nullptr;
    }
    // Target minus muzzle gives the direction: from (0, 1, 0) to (0, 1, 5) it is (0, 0, 5). The
    // turn comes before the launch, so the bullet already faces its target when the flight starts.
    fired->transform().setRotation(
        engine::lookRotation(endPointOfFlightOfBullet - MuzzlePosition()));
    fired->StartFlightToPoint(endPointOfFlightOfBullet, m_shootingAcceleration);
    return fired;
}

}  // namespace stravo::core
