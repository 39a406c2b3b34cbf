// Primitive meshes: outward winding (the renderer culls by it), unit normals, documented sizes.
#include "engine/render/primitive_mesh.h"

#include <gtest/gtest.h>

namespace {

// Checks the geometry of each listed primitive at both levels of detail: the stored bounds, unit
// normals, indices that form whole triangles within the vertex list, and a winding that agrees
// with the normals. The bounds are checked twice, once as stored and once as measured from the
// vertices, so a mesh that is too small for its stated size fails as well.
TEST(PrimitiveMesh, TrianglesFaceOutwardsAndFitTheirBounds) {
    const struct {
        engine::PrimitiveMesh kind;
        const char* name;
        glm::vec3 low, high;
    } cases[] = {
        {engine::PrimitiveMesh::Box, "box", glm::vec3(-0.5f), glm::vec3(0.5f)},
        {engine::PrimitiveMesh::Sphere, "sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
        {engine::PrimitiveMesh::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {engine::PrimitiveMesh::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {engine::PrimitiveMesh::Plane, "plane", {-5, 0, -5}, {5, 0, 5}},
    };
    for (const auto& c : cases) {
        for (const auto detail : {engine::MeshDetail::Full, engine::MeshDetail::Coarse}) {
            SCOPED_TRACE(std::string(c.name) +
                         (detail == engine::MeshDetail::Full ? ", full" : ", coarse"));
            const engine::MeshData& mesh = engine::primitiveMesh(c.kind, detail);
            EXPECT_EQ(mesh.boundsMin, c.low);
            EXPECT_EQ(mesh.boundsMax, c.high);
            ASSERT_FALSE(mesh.indices.empty());
            ASSERT_EQ(mesh.indices.size() % 3, 0u);
            // Started the wrong way round, so that the first vertex replaces both corners.
            glm::vec3 low(1e9f), high(-1e9f);
            for (const engine::MeshVertex& v : mesh.vertices) {
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
                low = glm::min(low, v.position);
                high = glm::max(high, v.position);
            }
            EXPECT_LT(glm::distance(low, c.low), 1e-5f) << "the mesh fills its bounds";
            EXPECT_LT(glm::distance(high, c.high), 1e-5f);
            int inward = 0, faces = 0;
            for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
                // Checked before the vertices are fetched, because an index out of range would
                // read beyond the array.
                ASSERT_LT(std::max({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]}),
                          mesh.vertices.size());
                const engine::MeshVertex& a = mesh.vertices[mesh.indices[i]];
                const engine::MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
                const engine::MeshVertex& c2 = mesh.vertices[mesh.indices[i + 2]];
                // The cross product of two edges points to the side from which the triangle counts
                // as front. Edges (1, 0, 0) and (0, 1, 0) give (0, 0, 1), and with three normals
                // of (0, 0, 1) the dot product is 3, so that face is outward.
                const glm::vec3 face =
                    glm::cross(b.position - a.position, c2.position - a.position);
                // A triangle without area has no direction. Its dot product of about 0 would be
                // counted as inward below.
                if (glm::length(face) < 1e-7f) {
                    continue;  // the collapsed triangles at a pole
                }
                ++faces;
                inward += glm::dot(face, a.normal + b.normal + c2.normal) <= 0.0f ? 1 : 0;
            }
            // Without this, a mesh made only of collapsed triangles would pass with no inward
            // faces.
            EXPECT_GT(faces, 0);
            EXPECT_EQ(inward, 0) << "triangles wound against their normals";
        }
    }
}

}  // namespace
