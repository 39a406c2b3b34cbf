// Bullets: scene objects that move themselves once per frame and fade out at the end.
//
// A bullet goes through at most three phases, each a per-frame action (`m_state`): a guided
// flight (straight at a point here, along a route in TrajectoryBullet), a flight straight
// ahead while it fades, then `OnFade` and its removal. Fading changes only the alpha of the
// bullet's own copy of its material. Hits do not change the flight: targets react to the
// bullet's trigger contacts (see PlayerBullet and EnemyBullet).
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/notification.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
struct Material;
class Transform;
}  // namespace engine

namespace stravo::core {

class Bullet : public engine::Component {
public:
    float m_timeOfFadingAfterFlightByRoute = 0.3f;
    float m_speed = 0.0f;
    float m_progressOfFading = 0.0f;
    engine::Transform* m_transform = nullptr;
    std::function<void()> m_state;
    engine::Material* m_material = nullptr;
    glm::vec3 m_endPointOfFlight{0.0f};
    // Raised once, when the fade completes, just before the bullet is removed.
    engine::Notification<> OnFade{"Bullet.OnFade"};

    virtual void StartFlightToPoint(const glm::vec3& endPointOfFlight, float speed);

    void OnValidate();
    void onCreated() override;
    void onFrame() override;

protected:
    void FlyToEndPointOfFlight();
    void FlyForwardAndFade();
    void FadePartially(float progressOfFading);
};

}  // namespace stravo::core
