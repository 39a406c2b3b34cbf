// The physics settings of a scene, as content sets them: extra layers, the pairs of layers
// that never collide, and gravity. Applied to the runtime's physics world once, when the
// component is created; colliders created earlier in the same scene pick the layers up too,
// since layers are looked up when colliders first enter the simulation.
#pragma once

#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {

// Two layers, by name.
struct LayerPair {
    std::string m_first;
    std::string m_second;
};

class PhysicsSettings : public Component {
public:
    // Layers added after "Default", in this order.
    std::vector<std::string> m_layers;
    std::vector<LayerPair> m_ignoredLayerPairs;
    glm::vec3 m_gravity{0.0f, -9.81f, 0.0f};

    void onCreated() override;
};

}  // namespace engine
