/*
 * Runs a bullet as a replaceable per-frame action. Starting a flight installs the guided step,
 * which swaps in the fading flight on arrival, which in turn clears the action and destroys the
 * object. The steps use the transform cached at creation unchecked, so onCreated must run before
 * them.
 */
#include "core/bullets/bullet.h"

#include "engine/content/registration.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace stravo::core {
namespace {

const auto registered =
    engine::registerComponent<Bullet>("Bullet")
        .field("m_timeOfFadingAfterFlightByRoute", &Bullet::m_timeOfFadingAfterFlightByRoute)
        .validate(&Bullet::OnValidate);

}  // namespace

void Bullet::OnValidate() {
    m_timeOfFadingAfterFlightByRoute = std::max(m_timeOfFadingAfterFlightByRoute, 0.0f);
}

void Bullet::onCreated() {
    m_transform = &transform();
    // Without a renderer the material stays null: the bullet still flies and ends on time, only
    // without a visible fade.
    if (auto* renderer = object().componentInChildren<engine::MeshRenderer>(true)) {
        m_material = &renderer->ownMaterial();
    }
}

void Bullet::onFrame() {
    if (m_state) {
        // Copied: an action may replace itself.
        const auto action = m_state;
        action();
    }
}

void Bullet::StartFlightToPoint(const glm::vec3& endPointOfFlight, float speed) {
    m_speed = speed;
    m_endPointOfFlight = endPointOfFlight;
    m_state = [this] { FlyToEndPointOfFlight(); };
}

void Bullet::FlyToEndPointOfFlight() {
    const float step = m_speed * runtime().clock().frameSeconds();
    const glm::vec3 toEnd = m_endPointOfFlight - m_transform->position();
    const float distance = glm::length(toEnd);
    // With a step of 0.2, a bullet 0.5 away moves to 0.3, then 0.1, then changes phase without
    // moving. This test also keeps a zero distance out of the division below.
    if (distance <= step) {
        m_state = [this] { FlyForwardAndFade(); };
        return;
    }
    m_transform->setPosition(m_transform->position() + toEnd / distance * step);
}

void Bullet::FlyForwardAndFade() {
    const float dt = runtime().clock().frameSeconds();
    // The guided flight never turns the transform, so the bullet keeps its line only if it already
    // faced the end point.
    m_transform->setPosition(m_transform->position() + m_transform->forward() * dt * m_speed);
    // A fade time of 0 completes at once (and never divides 0 by 0).
    m_progressOfFading =
        m_timeOfFadingAfterFlightByRoute > 0.0f
            ? std::clamp(m_progressOfFading + dt / m_timeOfFadingAfterFlightByRoute, 0.0f, 1.0f)
            : 1.0f;
    if (std::abs(m_progressOfFading - 1.0f) <= 1e-6f) {
        // Cleared first, so no later frame can run the fade and raise OnFade again.
        m_state = nullptr;
        OnFade.raise();
        object().destroy();
        return;
    }
    FadePartially(m_progressOfFading);
}

void Bullet::FadePartially(float progressOfFading) {
    if (m_material) {
        m_material->m_color.a = 1.0f - progressOfFading;
    }
}

}  // namespace stravo::core
