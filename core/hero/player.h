// The hero: pressed to aim, turns after the finger, fires the drawn path.
//
// One shot: press on the hero -> the chooser starts a path at the muzzle and the hero aims
// (each physics step it turns a fraction of the way towards the finger point, about the
// vertical only) -> the drag ends -> Shoot: rotation reset to identity, the path handed to
// the gun, which spends a bullet and fires it -> OnShoot. With an empty magazine presses do
// nothing. The hero's death is only logged.
#pragma once

#include "core/hero/creature.h"
#include "engine/content/template.h"
#include "engine/scene/handle.h"
#include "engine/scene/notification.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace stravo::core {

class Bullet;
class PathChooser;
class PlayerBullet;
class PlayerGun;

class Player : public Creature {
public:
    engine::Handle<PlayerGun> m_gun;
    engine::Handle<PathChooser> m_pathChooser;
    engine::TemplateOf<PlayerBullet> m_bulletToUseForShooting;
    float m_rotationSmoothness = 0.3f;
    std::function<void()> m_state;
    engine::Transform* m_transform = nullptr;
    engine::Notification<> OnAimingStarted{"Player.OnAimingStarted"};
    // The gun's speed and the bullet just fired.
    engine::Notification<float, Bullet*> OnShoot{"Player.OnShoot"};
    engine::Handle<engine::SceneObject> _fingerTip;

    glm::vec3 StartOfBulletPath() const;
    void Die() override;

    void LookOnLastPointOfPath();
    void Idle();
    void Shoot();

    void onCreated() override;
    void onFirstActive() override;
    void onPhysicsStep() override;
    void onPressed(const engine::PointerEvent& event) override;
    void onDestroyed() override;
};

// The unit direction spherically `fraction` of the way from `from` to `to` (both unit).
glm::vec3 slerpDirection(const glm::vec3& from, const glm::vec3& to, float fraction);

}  // namespace stravo::core
