// An enemy that shoots back once the first of the hero's bullets has faded.
//
// It then turns on the spot towards the hero, one step per frame at its aiming speed, takes
// back any overshoot, and fires straight shots at the hero (level, at the muzzle's height)
// every shooting interval while its line of fire is clear, until it is dead or its magazine
// is empty. A blocked shot uses no bullet. It runs at most one firing routine in its life.
#pragma once

#include "core/characters/npc.h"
#include "engine/content/template.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

namespace engine {
class Transform;
}

namespace stravo::core {

class Bullet;
class EnemyBullet;
class Gun;
class Player;

class ShootingEnemy : public Enemy {
public:
    float m_aimingSpeedInAngles = 180.0f;
    engine::Handle<Gun> m_gun;
    engine::TemplateOf<EnemyBullet> m_bulletToUseForShooting;
    float m_shootingInterval = 1.0f;
    engine::Transform* m_transform = nullptr;
    bool m_isAimedToPlayer = false;
    engine::Handle<Player> m_player;

    void TrackFiredBullet(float bulletSpeed, Bullet* firedBullet);
    void TryShootMainHero();
    engine::Routine ShootMainHero();
    bool AreThereObstaclesToShot();

    void OnValidate();
    void onFirstActive() override;
    void onDestroyed() override;
};

// The signed angle in degrees from `from` to `to` about the world up axis: the unsigned angle
// between the two 3D vectors (0 to 180), negative only when the up component of from x to is.
float signedAngleAboutUp(const glm::vec3& from, const glm::vec3& to);

}  // namespace stravo::core
