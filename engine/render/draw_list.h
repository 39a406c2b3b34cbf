// The draw list of one frame: what to draw and in which order.
//
// Opaque meshes are drawn first, nearest first (a software rasteriser then skips hidden
// pixels early); transparent meshes and trails follow, farthest first, so that each blends
// over what lies behind it. Depth is the distance of an item's centre along the camera's
// forward axis; equal depths keep the order in which the items were given.
#pragma once

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class MeshRenderer;
class TrailRenderer;

struct DrawItem {
    const MeshRenderer* mesh = nullptr;  // one of these two is set
    const TrailRenderer* trail = nullptr;
    PrimitiveMesh shape = PrimitiveMesh::Box;
    glm::mat4 model{1.0f};
    Material material;
    bool castShadow = false;
    float depth = 0.0f;
    // World-space bounds (meshes only).
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

struct DrawList {
    std::vector<DrawItem> opaque;       // nearest first
    std::vector<DrawItem> transparent;  // farthest first
};

// Sorts the given renderers for a camera with this view matrix (world to view, +Z forward).
// Renderers that are not active and enabled, or whose layer's bit is not in `layerMask`, are
// left out.
DrawList buildDrawList(const std::vector<MeshRenderer*>& meshes,
                       const std::vector<TrailRenderer*>& trails, const glm::mat4& view,
                       std::uint32_t layerMask = 0xFFFFFFFFu);

// The world-space box around a local box under a transform.
void transformBounds(const glm::mat4& model, const glm::vec3& localMin, const glm::vec3& localMax,
                     glm::vec3& worldMin, glm::vec3& worldMax);

}  // namespace engine
