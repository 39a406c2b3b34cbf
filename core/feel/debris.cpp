#include "core/feel/debris.h"

#include "engine/content/registration.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Debris>("Debris")
                            .field("m_velocity", &Debris::m_velocity)
                            .field("m_spinDegreesPerSecond", &Debris::m_spinDegreesPerSecond)
                            .field("m_lifeSeconds", &Debris::m_lifeSeconds)
                            .field("m_gravity", &Debris::m_gravity);

}  // namespace

void Debris::onCreated() {
    restScale_ = transform().localScale();
}

void Debris::onFrame() {
    const float dt = runtime().clock().frameSeconds();
    age_ += dt;
    if (age_ >= m_lifeSeconds) {
        object().destroy();
        return;
    }
    m_velocity.y -= m_gravity * dt;
    engine::Transform& at = transform();
    // A piece thrown by a hit is a root, whose world position is its local one: read that
    // rather than bring its whole world pose up to date for one value.
    const glm::vec3 from = at.parent() ? at.position() : at.localPosition();
    at.setPosition(from + m_velocity * dt);
    at.setLocalRotation(glm::quat(glm::radians(m_spinDegreesPerSecond * dt)) * at.localRotation());
    const float left = 1.0f - age_ / std::max(m_lifeSeconds, 1e-4f);
    at.setLocalScale(restScale_ * (0.4f + 0.6f * left));
    if (!renderer_) {
        renderer_ = object().component<engine::MeshRenderer>();
    }
    if (engine::MeshRenderer* renderer = renderer_.get()) {
        renderer->ownMaterial().m_color.a = std::min(1.0f, 2.0f * left);
    }
}

}  // namespace stravo::core
