/*
 * Adds route following to the inherited chain of per-frame actions: the start method takes the
 * path and installs the route step, which consumes points from the front and then hands over to
 * the inherited fade. The step reads the front point unchecked, so it relies on the empty check at
 * the start and on the last point staying in the path.
 */
#include "core/bullets/trajectory_bullet.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<TrajectoryBullet>("TrajectoryBullet")
                            .inherits<Bullet>()
                            .field("m_rotationSmoothness", &TrajectoryBullet::m_rotationSmoothness);

}  // namespace

void TrajectoryBullet::StartFlightOnTrajectory(PathPointer path, float speed) {
    m_speed = speed;
    m_path = std::move(path);
    if (!m_path || m_path->empty()) {
        // A route always holds the muzzle; without one there is nowhere to go but ahead.
        engine::log::error("a bullet was fired without a route; it flies straight on and fades");
        m_state = [this] { FlyForwardAndFade(); };
        return;
    }
    m_state = [this] { FlyByRoute(); };
}

void TrajectoryBullet::FlyByRoute() {
    const float step = m_speed * runtime().clock().frameSeconds();
    const glm::vec3 toPoint = m_path->front() - m_transform->position();
    const float distance = glm::length(toPoint);
    if (distance > 1e-6f) {
        const glm::vec3 direction = toPoint / distance;
        const glm::vec3 turned = glm::mix(m_transform->forward(), direction, m_rotationSmoothness);
        // Opposite directions blended at 0.5 cancel to zero and give nothing to look along; the
        // bullet then keeps its rotation but still moves.
        if (glm::length(turned) > 1e-6f) {
            m_transform->setRotation(engine::lookRotation(turned));
        }
        m_transform->setPosition(m_transform->position() + direction * step);
    }
    // Uses the distance from before the move: with 0.1 left and a step of 0.2 the bullet ends 0.1
    // past the point and still drops it.
    if (distance <= step) {
        if (m_path->size() == 1) {
            m_state = [this] { FlyForwardAndFade(); };
        } else {
            m_path->pop_front();
        }
    }
}

}  // namespace stravo::core
