// MeshRenderer: draws one primitive mesh at its object's transform, with a material.
//
// The material is, in this order of preference: the renderer's own copy (made by
// `ownMaterial()`), the shared material asset `m_material`, or the inline `m_color` and
// `m_lit`. Shared materials are read-only, so a change made through `ownMaterial()` shows
// on this renderer alone: a bullet fades without fading the others.
#pragma once

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/scene/color.h"
#include "engine/scene/component.h"

#include <memory>

namespace engine {

class MeshRenderer : public Component {
public:
    PrimitiveMesh m_mesh = PrimitiveMesh::Box;
    // A shared material file (a Material record), or none to use the inline colour.
    std::shared_ptr<const Material> m_material;
    Color m_color;
    bool m_lit = true;
    // Whether it darkens what lies beyond it from the light. Opaque renderers only: a
    // transparent one never casts. Turn it off on the ground, which has nothing under it.
    bool m_castShadow = true;
    // The render layer, 0 to 31: cameras whose culling mask leaves it out do not draw it.
    int m_layer = 0;

    // What it draws with now.
    Material material() const;
    // This renderer's own copy of its material, made from the current one on first call;
    // later calls answer the same copy.
    Material& ownMaterial();
    bool hasOwnMaterial() const { return own_ != nullptr; }

    void validate();

private:
    std::unique_ptr<Material> own_;
};

}  // namespace engine
