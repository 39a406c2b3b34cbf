// Geometry of the primitive meshes, built on the CPU once.
//
// Round shapes are rings of vertices stacked from top to bottom; each ring joins the next
// with two triangles per slice, wound (a, d, c), (a, c, b) so that they face outwards.
#include "engine/render/primitive_mesh.h"

#include "engine/content/field_codec.h"

#include <glm/gtc/constants.hpp>

#include <array>

namespace engine {
namespace {

// Rings of a round shape: slices around the Y axis (a multiple of 4, so that vertices reach
// the bounds on X and Z), stacks from pole to pole (even, so that a capsule splits at the
// equator).
struct Tessellation {
    int slices;
    int stacks;
};
constexpr Tessellation kFull{20, 10};
constexpr Tessellation kCoarse{12, 6};

const bool enumRegistered = [] {
    registerEnum<PrimitiveMesh>("PrimitiveMesh", {{"Box", PrimitiveMesh::Box},
                                                  {"Sphere", PrimitiveMesh::Sphere},
                                                  {"Capsule", PrimitiveMesh::Capsule},
                                                  {"Cylinder", PrimitiveMesh::Cylinder},
                                                  {"Plane", PrimitiveMesh::Plane}});
    return true;
}();

std::uint32_t addVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.vertices.push_back({position, normal});
    return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

void addTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A ring of `slices` + 1 vertices (the seam is doubled) at height `y` with the given radius;
// normals from the polar angle `theta` (0 at the top, pi at the bottom).
std::uint32_t addRing(MeshData& mesh, int slices, float theta, float y, float radius) {
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int j = 0; j <= slices; ++j) {
        const float phi = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(slices);
        const glm::vec3 around(std::cos(phi), 0.0f, std::sin(phi));
        const glm::vec3 normal = around * std::sin(theta) + glm::vec3(0, std::cos(theta), 0);
        addVertex(mesh, around * radius + glm::vec3(0, y, 0), normal);
    }
    return first;
}

// Joins a ring to the ring below it.
void joinRings(MeshData& mesh, int slices, std::uint32_t upper, std::uint32_t lower) {
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(slices); ++j) {
        const std::uint32_t a = upper + j, b = lower + j, c = lower + j + 1, d = upper + j + 1;
        addTriangle(mesh, a, d, c);
        addTriangle(mesh, a, c, b);
    }
}

// Rings of a sphere of radius 0.5 from polar angle index `from` to `to` (of the stacks),
// lifted by `lift`; answers the first vertex of each ring.
std::vector<std::uint32_t> addSphereRings(MeshData& mesh, Tessellation t, int from, int to,
                                          float lift) {
    std::vector<std::uint32_t> rings;
    for (int i = from; i <= to; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(t.stacks);
        rings.push_back(
            addRing(mesh, t.slices, theta, 0.5f * std::cos(theta) + lift, 0.5f * std::sin(theta)));
    }
    return rings;
}

void joinAll(MeshData& mesh, int slices, const std::vector<std::uint32_t>& rings) {
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        joinRings(mesh, slices, rings[i], rings[i + 1]);
    }
}

MeshData makeBox() {
    MeshData mesh;
    // Each face: its normal n and two edge directions u, v with cross(u, v) = n.
    const std::array<std::array<glm::vec3, 3>, 6> faces = {{
        {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)},
        {glm::vec3(0, -1, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)},
        {glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)},
        {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)},
    }};
    for (const auto& [n, u, v] : faces) {
        const glm::vec3 centre = n * 0.5f;
        const std::uint32_t a = addVertex(mesh, centre + (-u - v) * 0.5f, n);
        const std::uint32_t b = addVertex(mesh, centre + (u - v) * 0.5f, n);
        const std::uint32_t c = addVertex(mesh, centre + (u + v) * 0.5f, n);
        const std::uint32_t d = addVertex(mesh, centre + (-u + v) * 0.5f, n);
        addTriangle(mesh, a, b, c);
        addTriangle(mesh, a, c, d);
    }
    mesh.boundsMin = glm::vec3(-0.5f);
    mesh.boundsMax = glm::vec3(0.5f);
    return mesh;
}

MeshData makeSphere(Tessellation t) {
    MeshData mesh;
    joinAll(mesh, t.slices, addSphereRings(mesh, t, 0, t.stacks, 0.0f));
    mesh.boundsMin = glm::vec3(-0.5f);
    mesh.boundsMax = glm::vec3(0.5f);
    return mesh;
}

MeshData makeCapsule(Tessellation t) {
    MeshData mesh;
    // The upper half sphere ends with an equator ring at +0.5, the lower one starts with an
    // equator ring at -0.5; joining those two rings makes the straight part.
    std::vector<std::uint32_t> rings = addSphereRings(mesh, t, 0, t.stacks / 2, 0.5f);
    const std::vector<std::uint32_t> lower = addSphereRings(mesh, t, t.stacks / 2, t.stacks, -0.5f);
    rings.insert(rings.end(), lower.begin(), lower.end());
    joinAll(mesh, t.slices, rings);
    mesh.boundsMin = {-0.5f, -1.0f, -0.5f};
    mesh.boundsMax = {0.5f, 1.0f, 0.5f};
    return mesh;
}

MeshData makeCylinder(Tessellation t) {
    MeshData mesh;
    const float side = glm::half_pi<float>();
    joinRings(mesh, t.slices, addRing(mesh, t.slices, side, 1.0f, 0.5f),
              addRing(mesh, t.slices, side, -1.0f, 0.5f));
    // Caps: a fan around a centre, with flat normals.
    for (const float y : {1.0f, -1.0f}) {
        const glm::vec3 normal(0, y, 0);
        const std::uint32_t centre = addVertex(mesh, {0, y, 0}, normal);
        const std::uint32_t ring = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int j = 0; j <= t.slices; ++j) {
            const float phi =
                glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(t.slices);
            addVertex(mesh, {0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, normal);
        }
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(t.slices); ++j) {
            if (y > 0) {
                addTriangle(mesh, centre, ring + j + 1, ring + j);
            } else {
                addTriangle(mesh, centre, ring + j, ring + j + 1);
            }
        }
    }
    mesh.boundsMin = {-0.5f, -1.0f, -0.5f};
    mesh.boundsMax = {0.5f, 1.0f, 0.5f};
    return mesh;
}

MeshData makePlane() {
    MeshData mesh;
    const glm::vec3 up(0, 1, 0);
    const std::uint32_t a = addVertex(mesh, {-5, 0, -5}, up);
    const std::uint32_t b = addVertex(mesh, {5, 0, -5}, up);
    const std::uint32_t c = addVertex(mesh, {5, 0, 5}, up);
    const std::uint32_t d = addVertex(mesh, {-5, 0, 5}, up);
    addTriangle(mesh, a, c, b);
    addTriangle(mesh, a, d, c);
    mesh.boundsMin = {-5, 0, -5};
    mesh.boundsMax = {5, 0, 5};
    return mesh;
}

}  // namespace

const MeshData& primitiveMesh(PrimitiveMesh kind, MeshDetail detail) {
    using Set = std::array<MeshData, kPrimitiveMeshCount>;
    auto make = [](Tessellation t) {
        return Set{makeBox(), makeSphere(t), makeCapsule(t), makeCylinder(t), makePlane()};
    };
    static const Set full = make(kFull);
    static const Set coarse = make(kCoarse);
    const Set& set = detail == MeshDetail::Coarse ? coarse : full;
    const auto index = static_cast<std::size_t>(kind);
    return set[index < set.size() ? index : 0];
}

}  // namespace engine
