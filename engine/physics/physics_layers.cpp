/*
 * Keeps the layer names and a matrix with one 32-bit row per layer, where bit b of row a says
 * whether a and b may collide. A layer's position in `names_` is its index, its row and its bit,
 * so names are only ever appended. Both halves of the matrix are written together, which keeps it
 * symmetric.
 */
#include "engine/physics/physics_layers.h"

#include <fmt/format.h>

namespace engine {

PhysicsLayers::PhysicsLayers() : names_{"Default"} {
    // Rows of layers not yet named are filled too, so a new layer needs no setup in add().
    matrix_.fill(kAll);
}

Result<int> PhysicsLayers::add(std::string_view name) {
    // Looked up before the capacity check, so a known name still succeeds in a full table.
    if (const int existing = indexOf(name); existing >= 0) {
        return existing;
    }
    if (name.empty()) {
        return fail("a physics layer needs a name");
    }
    if (count() >= kMaxLayers) {
        return fail(fmt::format("the physics layer \"{}\" does not fit: the table holds {} layers",
                                name, kMaxLayers));
    }
    names_.emplace_back(name);
    ++version_;
    return count() - 1;
}

int PhysicsLayers::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Names at indices 0 and 3 give 1 | 8 = 9. Repeated names change nothing, and an empty list gives
// 0, which selects no layer.
Result<std::uint32_t> PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t bits = 0;
    for (std::string_view name : names) {
        const int layer = indexOf(name);
        if (layer < 0) {
            return notInTable(name);
        }
        bits |= 1u << layer;
    }
    return bits;
}

void PhysicsLayers::setCollides(int a, int b, bool collides) {
    // index() keeps the low five bits, so the shift stays below 32. For layers 1 and 3, row 1
    // changes bit 3 and row 3 changes bit 1.
    const std::uint32_t bitA = 1u << index(a);
    const std::uint32_t bitB = 1u << index(b);
    if (collides) {
        matrix_[index(a)] |= bitB;
        matrix_[index(b)] |= bitA;
    } else {
        matrix_[index(a)] &= ~bitB;
        matrix_[index(b)] &= ~bitA;
    }
    ++version_;
}

Status PhysicsLayers::setCollides(std::string_view a, std::string_view b, bool collides) {
    const int first = indexOf(a);
    const int second = indexOf(b);
    if (first < 0 || second < 0) {
        return notInTable(first < 0 ? a : b);
    }
    setCollides(first, second, collides);
    return {};
}

Failure PhysicsLayers::notInTable(std::string_view name) {
    return fail(fmt::format("the physics layer \"{}\" is not in the layer table", name));
}

}  // namespace engine
