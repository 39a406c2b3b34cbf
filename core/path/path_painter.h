// PathPainter: the trail that follows the finger while the hero aims.
//
// Hidden at the muzzle (width 0, lifetime 0) until aiming starts; then it rides on the
// finger point with width 1 and an endless lifetime, so the whole drawn line stays; at the
// shot the drawn trail is erased, and once the path is chosen it is hidden again and moved
// back to the muzzle.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <functional>

namespace engine {
class TrailRenderer;
class Transform;
}  // namespace engine

namespace stravo::core {

class Bullet;
class PathChooser;
class Player;

class PathPainter : public engine::Component {
public:
    engine::Handle<PathChooser> m_pathChooser;
    engine::Handle<Player> m_player;
    engine::Handle<engine::TrailRenderer> m_trailRenderer;
    std::function<void()> m_state;
    engine::Transform* m_transform = nullptr;

    void ReturnToStartPoint();
    void StartFollowingEndOfCurrentPath();
    void FollowEndOfCurrentPath();
    void StopFollowingEndOfCurrentPath(float speedOfBullet, Bullet* firedBullet);

    void onFirstActive() override;
    void onFrame() override;
    void onDestroyed() override;
};

}  // namespace stravo::core
