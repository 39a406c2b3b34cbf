/*
 * Registers the light's fields under their names in scene content and keeps its strengths within
 * range.
 */
#include "engine/render/directional_light.h"

#include "engine/content/registration.h"

#include <algorithm>

namespace engine {
namespace {

const auto registered = registerComponent<DirectionalLight>("DirectionalLight")
                            .field("color", &DirectionalLight::m_color)
                            .field("intensity", &DirectionalLight::m_intensity)
                            .field("ambient", &DirectionalLight::m_ambient)
                            .field("shadows", &DirectionalLight::m_shadows)
                            .field("shadowStrength", &DirectionalLight::m_shadowStrength)
                            .validate(&DirectionalLight::validate);

}  // namespace

void DirectionalLight::validate() {
    // Negative intensity becomes 0 and has no upper bound; shadow strength is a fraction, so 1.5
    // becomes 1. The colours are left as given.
    m_intensity = std::max(m_intensity, 0.0f);
    m_shadowStrength = std::clamp(m_shadowStrength, 0.0f, 1.0f);
}

}  // namespace engine
