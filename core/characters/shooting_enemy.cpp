/*
 * Makes an enemy answer the hero's fire by turning towards the hero and then shooting at
 * intervals. Control passes through events: the hero's OnShoot reaches TrackFiredBullet, which
 * listens for that bullet's OnFade, which calls TryShootMainHero, which starts the ShootMainHero
 * routine. The routine looks up its gun and hero again after waiting and asks
 * AreThereObstaclesToShot before each shot. TryShootMainHero and the routine share
 * m_isAimedToPlayer, which marks that the turn has begun.
 */
#include "core/characters/shooting_enemy.h"

#include "core/bullets/bullet.h"
#include "core/bullets/enemy_bullet.h"
#include "core/hero/gun.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<ShootingEnemy>("ShootingEnemy")
        .inherits<Enemy>()
        .field("m_aimingSpeedInAngles", &ShootingEnemy::m_aimingSpeedInAngles)
        .field("m_gun", &ShootingEnemy::m_gun)
        .field("m_bulletToUseForShooting", &ShootingEnemy::m_bulletToUseForShooting)
        .field("m_shootingInterval", &ShootingEnemy::m_shootingInterval)
        .validate(&ShootingEnemy::OnValidate);

constexpr float kLineOfFireLength = 1000.0f;

void turnAboutOwnUp(engine::Transform& transform, float degrees) {
    // Multiplying on the right applies the turn in the transform's own frame, about its own up
    // axis rather than its parent's.
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    transform.setLocalRotation(transform.localRotation() * turn);
}

}  // namespace

float signedAngleAboutUp(const glm::vec3& from, const glm::vec3& to) {
    const float lengths = glm::length(from) * glm::length(to);
    if (lengths < 1e-12f) {
        return 0.0f;
    }
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp.
    const float angle =
        glm::degrees(std::acos(glm::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f)));
    // From (0,0,1) to (1,0,0) the cross product's y is 1, giving 90; to (-1,0,0) it is -1, giving
    // -90.
    return glm::cross(from, to).y < 0.0f ? -angle : angle;
}

void ShootingEnemy::OnValidate() {
    m_aimingSpeedInAngles = std::max(m_aimingSpeedInAngles, 0.0f);
    m_shootingInterval = std::max(m_shootingInterval, 0.0f);
}

void ShootingEnemy::onFirstActive() {
    NPC::onFirstActive();
    m_transform = &transform();
    m_player = runtime().findFirst<Player>();
    if (Player* player = m_player.get()) {
        player->OnShoot.subscribe<&ShootingEnemy::TrackFiredBullet>(this);
    } else {
        engine::log::error("the shooting enemy on \"{}\" finds no hero", object().path());
    }
    if (Gun* gun = m_gun.get(); gun && gun->Magazine) {
        gun->Magazine->Reload();
    }
}

void ShootingEnemy::onDestroyed() {
    if (Player* player = m_player.get()) {
        // Keeps the hero's event from calling into an enemy that has been destroyed.
        player->OnShoot.unsubscribe<&ShootingEnemy::TrackFiredBullet>(this);
    }
}

void ShootingEnemy::TrackFiredBullet(float, Bullet* firedBullet) {
    if (firedBullet) {
        firedBullet->OnFade.subscribe<&ShootingEnemy::TryShootMainHero>(this);
    }
}

void ShootingEnemy::TryShootMainHero() {
    if (m_health > 0 && !m_isAimedToPlayer) {
        startRoutine(ShootMainHero());
    }
}

engine::Routine ShootingEnemy::ShootMainHero() {
    for (;;) {
        Gun* gun = m_gun.get();
        Player* player = m_player.get();
        if (IsDead() || !gun || !gun->Magazine || gun->Magazine->IsEmpty() || !player) {
            co_return;
        }
        if (m_isAimedToPlayer) {
            co_await engine::waitSeconds(m_shootingInterval);
        } else {
            // Set before the turn, not after it, so a second bullet that fades meanwhile starts no
            // second routine.
            m_isAimedToPlayer = true;
            // Measured once: the turn and its correction both use this direction, while each shot
            // reads the hero's position afresh.
            glm::vec3 distanceVectorToPlayer =
                player->transform().position() - m_transform->position();
            const float angleToRotate =
                signedAngleAboutUp(m_transform->forward(), distanceVectorToPlayer);
            const float direction = angleToRotate < 0.0f ? -1.0f : 1.0f;
            float rotatedAngle = 0.0f;
            // At 180 degrees per second and 0.1 second frames a step is 18, so a level turn of 100
            // takes six steps, reaches 108, and the correction after the loop turns back 8.
            while (rotatedAngle < std::abs(angleToRotate)) {
                const float step = m_aimingSpeedInAngles * runtime().clock().frameSeconds();
                turnAboutOwnUp(*m_transform, direction * step);
                rotatedAngle += step;
                co_await engine::waitEndOfFrame();
            }
            turnAboutOwnUp(*m_transform,
                           signedAngleAboutUp(m_transform->forward(), distanceVectorToPlayer));
            distanceVectorToPlayer = glm::vec3(0.0f);
        }
        // The hero or the gun may be gone after a wait.
        gun = m_gun.get();
        player = m_player.get();
        if (!gun || !player) {
            co_return;
        }
        // A blocked pass still goes through the interval wait before the next look, as the aimed
        // flag is now set.
        if (!AreThereObstaclesToShot()) {
            const glm::vec3 hero = player->transform().position();
            gun->Shoot({hero.x, gun->MuzzlePosition().y, hero.z}, m_bulletToUseForShooting.file());
        }
    }
}

bool ShootingEnemy::AreThereObstaclesToShot() {
    Gun* gun = m_gun.get();
    Player* player = m_player.get();
    if (!gun || !player) {
        return true;
    }
    const glm::vec3 toHero = player->transform().position() - m_transform->position();
    if (glm::length(toHero) < 1e-6f) {
        return true;
    }
    auto& world = runtime().system<engine::PhysicsWorld>();
    // The ray starts at the muzzle but runs parallel to the line between the two objects'
    // positions. The way is clear only if the collider it reports sits on an object with the
    // Player component.
    const auto hit = world.raycast(gun->MuzzlePosition(), glm::normalize(toHero), kLineOfFireLength,
                                   *world.layers().mask({"Default"}));
    // Nothing hit at all counts as blocked: the shot could not reach the hero either.
    return !hit || !hit->collider->object().component<Player>();
}

}  // namespace stravo::core
