/*
 * Registers the mesh renderer's fields for content and settles which material it draws with at the
 * moment it is asked.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/content/registration.h"

#include <algorithm>

namespace engine {
namespace {

const auto registered = registerComponent<MeshRenderer>("MeshRenderer")
                            .field("mesh", &MeshRenderer::m_mesh)
                            .field("material", &MeshRenderer::m_material)
                            .field("color", &MeshRenderer::m_color)
                            .field("lit", &MeshRenderer::m_lit)
                            .field("castShadow", &MeshRenderer::m_castShadow)
                            .field("layer", &MeshRenderer::m_layer)
                            .validate(&MeshRenderer::validate);

}  // namespace

void MeshRenderer::validate() {
    // Pulls a layer outside the range to the nearer end: 40 becomes 31 and -3 becomes 0.
    m_layer = std::clamp(m_layer, 0, 31);
}

Material MeshRenderer::material() const {
    if (own_) {
        return *own_;
    }
    if (m_material) {
        return *m_material;
    }
    return Material{m_color, m_lit};
}

Material& MeshRenderer::ownMaterial() {
    if (!own_) {
        // Once this copy exists, material() answers it first, so later changes to m_material,
        // m_color or m_lit no longer show.
        own_ = std::make_unique<Material>(material());
    }
    return *own_;
}

}  // namespace engine
