// DirectionalLight: the scene's sun. Its light travels along its object's forward (+Z)
// axis; `m_ambient` is the light that reaches every surface, so shaded sides stay readable.
// The first active one lights the scene; without any, a soft light from above and behind
// the viewer stands in.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

namespace engine {

class DirectionalLight : public Component {
public:
    Color m_color{1.0f, 0.98f, 0.94f, 1.0f};
    float m_intensity = 0.6f;
    Color m_ambient{0.5f, 0.53f, 0.6f, 1.0f};
    bool m_shadows = true;
    // How much of the direct light a shadow takes away, from 0 (none) to 1 (all).
    float m_shadowStrength = 0.7f;

    void validate();
};

}  // namespace engine
