// HealthPips: a row of pips above a character that shows the health it has left.
//
// It sits on an object below the character (the boss template puts it above the head); each
// child of that object with a mesh is one pip, in child order. Every frame pip k is drawn in
// `m_fullColor` while the character's health is above k and in `m_emptyColor` once it is not,
// and a pip that just emptied pops (grows by `m_popScale` and settles back over
// `m_popSeconds`). When the character dies the row goes away. Health above the number of
// pips fills them all.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace stravo::core {

class NPC;

class HealthPips : public engine::Component {
public:
    engine::Color m_fullColor{1.0f, 0.27f, 0.3f, 1.0f};
    engine::Color m_emptyColor{0.25f, 0.22f, 0.3f, 1.0f};
    float m_popScale = 1.6f;
    float m_popSeconds = 0.25f;

    // How many pips are full now.
    std::int32_t FullPips() const { return shown_; }

    void onCreated() override;
    void onFrame() override;

private:
    struct Pip {
        engine::Handle<engine::MeshRenderer> renderer;
        glm::vec3 restScale{1.0f};
        float popLeft = 0.0f;
    };

    void show(std::int32_t health);
    void animatePops(float dt);

    engine::Handle<NPC> owner_;
    std::vector<Pip> pips_;
    std::int32_t shown_ = -1;
};

}  // namespace stravo::core
