// Debris: one small piece thrown by a hit, flying on its own for a moment.
//
// It moves itself each frame (game time) from its starting velocity under gravity, tumbles,
// shrinks and fades over `m_lifeSeconds`, then removes its object. It has no collider and no
// rigid body, so it touches nothing and no contact or ray sees it: it is only for the eye.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

namespace engine {
class MeshRenderer;
}

namespace stravo::core {

class Debris : public engine::Component {
public:
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_spinDegreesPerSecond{0.0f};
    float m_lifeSeconds = 0.5f;
    float m_gravity = 9.81f;

    void onCreated() override;
    void onFrame() override;

private:
    float age_ = 0.0f;
    glm::vec3 restScale_{1.0f};
    // The piece's renderer, found once and looked for again only while there is none.
    engine::Handle<engine::MeshRenderer> renderer_;
};

}  // namespace stravo::core
