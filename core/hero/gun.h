// Guns: make bullets at their muzzle, each shot spending one bullet of the magazine on the
// same object and playing the shot sound over whatever the gun's audio source plays.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class AudioSource;
class SceneObject;
class SoundClip;
class Template;
}  // namespace engine

namespace stravo::core {

class Bullet;
class GunMagazine;

class Gun : public engine::Component {
public:
    float m_shootingAcceleration = 12.0f;
    std::shared_ptr<const engine::SoundClip> m_shootSound;
    engine::Handle<engine::SceneObject> m_startTransformOfShooting;
    engine::Handle<engine::AudioSource> m_audioSource;
    engine::Handle<GunMagazine> Magazine;

    float ShootingAcceleration() const { return m_shootingAcceleration; }
    // The muzzle's world position (the gun's own when no muzzle is set).
    glm::vec3 MuzzlePosition() const;

    // A straight shot: the new bullet faces `endPointOfFlightOfBullet` and flies to it.
    Bullet* Shoot(const glm::vec3& endPointOfFlightOfBullet,
                  const std::shared_ptr<const engine::Template>& bullet);

    void onCreated() override;

protected:
    // Spends a bullet, plays the shot and makes a copy of the template at the muzzle, with
    // no rotation, at the scene's top level; none when the template cannot be copied.
    Bullet* MakeBullet(const std::shared_ptr<const engine::Template>& bullet);
};

}  // namespace stravo::core
