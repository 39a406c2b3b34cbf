// Materials: how a surface looks. A base colour with alpha, lit by the scene's light or
// drawn flat (unlit).
//
// A material is a plain value. Content gives one either inline on a mesh renderer or as a
// shared record file ({"record": "Material", "fields": {...}}) that every renderer naming
// the path shares, read-only. A renderer that must change its look alone (a bullet
// that fades) takes its own copy with MeshRenderer::ownMaterial().
#pragma once

#include "engine/scene/color.h"

namespace engine {

struct Material {
    Color m_color;
    bool m_lit = true;

    // Drawn after the opaque scene, blended, back to front.
    bool transparent() const { return m_color.a < 1.0f; }
    bool operator==(const Material&) const = default;
};

}  // namespace engine
