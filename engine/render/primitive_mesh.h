// The primitive meshes every renderer draws: box, sphere, capsule, cylinder and plane.
//
// Sizes in local units, centred on the origin:
//   Box       a cube of side 1
//   Sphere    diameter 1
//   Capsule   diameter 1, height 2 along Y (two half spheres joined by a cylinder)
//   Cylinder  diameter 1, height 2 along Y, closed by flat caps
//   Plane     10 x 10 in XZ, facing +Y (seen from above only)
// The object's scale stretches them. Triangles wind so that the cross product of their
// first two edges points out of the surface, along the vertex normals.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };
inline constexpr std::size_t kPrimitiveMeshCount = 5;

// Round shapes come in two levels of detail: full for what the camera sees, coarse for the
// shadow map, where a few facets do not show (and each vertex costs time on a software
// rasteriser).
enum class MeshDetail { Full, Coarse };

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
};

// The geometry of a primitive, built once and kept.
const MeshData& primitiveMesh(PrimitiveMesh kind, MeshDetail detail = MeshDetail::Full);

}  // namespace engine
