/*
 * Runs the hero's aim-and-fire cycle through one stored callback, m_state: a press on the hero
 * sets it, the physics step calls it, and Shoot clears it through Idle. The cycle ends when the
 * path chooser raises OnPathChoosed, so onCreated subscribes Shoot there and onDestroyed takes it
 * off again. Gun and chooser are held as handles, looked up at each use and checked for null.
 */
#include "core/hero/player.h"

#include "core/bullets/player_bullet.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player_gun.h"
#include "core/path/path_chooser.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <cmath>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Player>("Player")
                            .inherits<Creature>()
                            .field("m_gun", &Player::m_gun)
                            .field("m_pathChooser", &Player::m_pathChooser)
                            .field("m_bulletToUseForShooting", &Player::m_bulletToUseForShooting)
                            .field("m_rotationSmoothness", &Player::m_rotationSmoothness)
                            .field("_fingerTip", &Player::_fingerTip);

}  // namespace

// Rotates `from` by a share of the angle between the two, about the axis perpendicular to both.
// From (0,0,1) to (1,0,0) with fraction 0.3, the angle is 90 degrees and the axis (0,1,0), so the
// result is turned 27 degrees.
glm::vec3 slerpDirection(const glm::vec3& from, const glm::vec3& to, float fraction) {
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const float cosine = glm::clamp(glm::dot(from, to), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-5f) {
        return to;
    }
    glm::vec3 axis = glm::cross(from, to);
    if (glm::length(axis) < 1e-6f) {
        axis = glm::vec3(0, 1, 0);  // opposite directions: turn about the vertical
    }
    return glm::angleAxis(angle * fraction, glm::normalize(axis)) * from;
}

void Player::onCreated() {
    if (PathChooser* chooser = m_pathChooser.get()) {
        chooser->OnPathChoosed.subscribe<&Player::Shoot>(this);
    } else {
        engine::log::error("the hero on \"{}\" has no path chooser", object().path());
    }
    m_transform = &transform();
    m_health = 2;
}

void Player::onDestroyed() {
    if (PathChooser* chooser = m_pathChooser.get()) {
        chooser->OnPathChoosed.unsubscribe<&Player::Shoot>(this);
    }
}

void Player::onFirstActive() {
    if (PlayerGun* gun = m_gun.get(); gun && gun->Magazine) {
        gun->Magazine->Reload();
    }
}

void Player::onPhysicsStep() {
    if (m_state) {
        // Runs a copy, so the callable stays alive even if the action assigns m_state.
        const auto action = m_state;
        action();
    }
}

glm::vec3 Player::StartOfBulletPath() const {
    const PlayerGun* gun = m_gun.get();
    return gun ? gun->MuzzlePosition() : transform().position();
}

void Player::Die() {
    engine::log::info("Player is dead");
}

void Player::onPressed(const engine::PointerEvent& event) {
    PlayerGun* gun = m_gun.get();
    PathChooser* chooser = m_pathChooser.get();
    // Tested before anything changes, so a refused press leaves the hint, the chooser and m_state
    // as they were.
    if (!gun || !gun->Magazine || gun->Magazine->IsEmpty() || !chooser) {
        return;
    }
    if (engine::SceneObject* hint = _fingerTip.get()) {
        hint->setActive(false);
    }
    chooser->StartChoosingPath(StartOfBulletPath(), event.pointerId);
    m_state = [this] { LookOnLastPointOfPath(); };
    OnAimingStarted.raise();
}

void Player::LookOnLastPointOfPath() {
    const PathChooser* chooser = m_pathChooser.get();
    if (!chooser) {
        return;
    }
    glm::vec3 toFinger = chooser->GetNotApproximatedPeekOfCurrentPath() - m_transform->position();
    toFinger.y = 0.0f;
    if (glm::length(toFinger) < 1e-6f) {
        return;  // the finger is right above or below: no direction to turn to
    }
    // The fraction applies to the angle still left, once per physics step: at 0.3, 90 degrees
    // become 63, then about 44, so the turn slows as it nears the finger.
    const glm::vec3 forward =
        slerpDirection(m_transform->forward(), glm::normalize(toFinger), m_rotationSmoothness);
    m_transform->setRotation(engine::lookRotation(forward));
}

void Player::Idle() {
    m_state = nullptr;
    m_transform->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Player::Shoot() {
    // Comes before the checks, so aiming ends even when no bullet can be fired.
    Idle();
    PathChooser* chooser = m_pathChooser.get();
    PlayerGun* gun = m_gun.get();
    if (!chooser || !gun) {
        return;
    }
    PathPointer path = chooser->GivePathBufferAndPrepareForChoosingNextPath();
    if (!path) {
        return;
    }
    PlayerBullet* fired = gun->Shoot(std::move(path), m_bulletToUseForShooting.file());
    if (fired) {
        OnShoot.raise(gun->ShootingAcceleration(), fired);
    }
}

}  // namespace stravo::core
