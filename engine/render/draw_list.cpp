/*
 * Turns the frame's renderers into two sorted lists of items to draw. Each renderer is first
 * tested for being present, running and on a visible layer, then given a depth from the centre of
 * its world bounds. Meshes go to the opaque or the transparent list by their material, trails to
 * the transparent one, and sorting comes last.
 */
#include "engine/render/draw_list.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/transform.h"

#include <algorithm>

namespace engine {

void transformBounds(const glm::mat4& model, const glm::vec3& localMin, const glm::vec3& localMax,
                     glm::vec3& worldMin, glm::vec3& worldMax) {
    // The centre moves with the matrix; the half extents grow by the absolute rotation.
    const glm::vec3 centre = (localMin + localMax) * 0.5f;
    const glm::vec3 half = (localMax - localMin) * 0.5f;
    const glm::vec3 worldCentre = glm::vec3(model * glm::vec4(centre, 1.0f));
    glm::vec3 worldHalf(0.0f);
    // Taking absolute values covers every corner without transforming all eight: a box of half
    // extents 1 turned 45 degrees about Z gets about 1.41 in x and y, and 1 in z.
    for (int column = 0; column < 3; ++column) {
        worldHalf += glm::abs(glm::vec3(model[column])) * half[column];
    }
    worldMin = worldCentre - worldHalf;
    worldMax = worldCentre + worldHalf;
}

DrawList buildDrawList(const std::vector<MeshRenderer*>& meshes,
                       const std::vector<TrailRenderer*>& trails, const glm::mat4& view,
                       std::uint32_t layerMask) {
    DrawList list;
    // The mask keeps the shift below 32, beyond which it would be undefined; layer 33 thus shares
    // bit 1.
    auto seen = [layerMask](int layer) { return ((layerMask >> (layer & 31)) & 1u) != 0; };
    auto depthOf = [&view](const glm::vec3& world) { return (view * glm::vec4(world, 1.0f)).z; };
    for (const MeshRenderer* renderer : meshes) {
        if (!renderer || !renderer->isRunning() || !seen(renderer->m_layer)) {
            continue;
        }
        DrawItem item;
        item.mesh = renderer;
        item.shape = renderer->m_mesh;
        item.model = renderer->transform().localToWorld();
        item.material = renderer->material();
        const MeshData& data = primitiveMesh(item.shape);
        transformBounds(item.model, data.boundsMin, data.boundsMax, item.boundsMin, item.boundsMax);
        item.depth = depthOf((item.boundsMin + item.boundsMax) * 0.5f);
        if (item.material.transparent()) {
            // A mesh with zero alpha would leave no mark, so it is dropped. Transparent items also
            // keep castShadow false.
            if (item.material.m_color.a > 0.0f) {
                list.transparent.push_back(item);
            }
        } else {
            item.castShadow = renderer->m_castShadow;
            list.opaque.push_back(item);
        }
    }
    for (const TrailRenderer* trail : trails) {
        if (!trail || !trail->isRunning() || trail->points().empty() || !seen(trail->m_layer)) {
            continue;
        }
        // The box starts at the object's own position, so that counts towards the trail's centre
        // along with its points.
        glm::vec3 low = trail->transform().position(), high = low;
        for (const auto& point : trail->points()) {
            low = glm::min(low, point.position);
            high = glm::max(high, point.position);
        }
        DrawItem item;
        item.trail = trail;
        item.depth = depthOf((low + high) * 0.5f);
        list.transparent.push_back(item);
    }
    std::stable_sort(list.opaque.begin(), list.opaque.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth < b.depth; });
    std::stable_sort(list.transparent.begin(), list.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
    return list;
}

}  // namespace engine
