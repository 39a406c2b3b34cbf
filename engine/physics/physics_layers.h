// The layer table: named layers and which pairs of them may collide.
//
// Every collider sits on one layer, named by its `m_layer`. Layer 0 is "Default" and is always
// there; up to 32 layers in all. Each pair of layers may collide or not (all pairs may, until
// told otherwise); the pairs that may not neither push each other nor report trigger
// contacts. Ray casts take a mask of layers (bit i for layer i) and see only those.
//
// The table belongs to the physics world of a runtime. Code sets it up through
// `PhysicsWorld::layers()`; content sets it up with a `PhysicsSettings` component in a scene.
// A change takes effect for every collider at the next physics step.
#pragma once

#include "engine/log/result.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr int kDefault = 0;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    PhysicsLayers();

    // The index of a new layer, or of the existing one of that name; a failure when the
    // table is full or the name is empty.
    Result<int> add(std::string_view name);
    // The index of a layer, or -1 when there is none of that name.
    int indexOf(std::string_view name) const;
    const std::string& name(int index) const { return names_.at(static_cast<std::size_t>(index)); }
    int count() const { return static_cast<int>(names_.size()); }

    // The mask of the named layers; a failure naming the first name not in the table.
    Result<std::uint32_t> mask(std::initializer_list<std::string_view> names) const;

    void setCollides(int a, int b, bool collides);
    // By name; a failure, changing nothing, when either name is not in the table.
    Status setCollides(std::string_view a, std::string_view b, bool collides);
    bool collides(int a, int b) const { return (matrix_[index(a)] >> index(b)) & 1u; }
    // The layers that layer `layer` may collide with.
    std::uint32_t collisionMask(int layer) const { return matrix_[index(layer)]; }

    // Counts every change, so that the world knows when to look at its colliders again.
    std::uint64_t version() const { return version_; }

private:
    static std::size_t index(int layer) { return static_cast<std::size_t>(layer) & 31u; }
    static Failure notInTable(std::string_view name);

    std::vector<std::string> names_;
    std::array<std::uint32_t, kMaxLayers> matrix_;
    std::uint64_t version_ = 0;
};

}  // namespace engine
