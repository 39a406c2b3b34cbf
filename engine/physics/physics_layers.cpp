#include "engine/physics/physics_layers.h"

#include "engine/log/log.h"

namespace engine {

PhysicsLayers::PhysicsLayers() : names_{"Default"} {
    matrix_.fill(kAll);
}

int PhysicsLayers::add(std::string_view name) {
    if (const int existing = indexOf(name); existing >= 0) {
        return existing;
    }
    if (name.empty()) {
        log::error("a physics layer needs a name");
        return -1;
    }
    if (count() >= kMaxLayers) {
        log::error("the physics layer \"{}\" does not fit: the table holds {} layers", name,
                   kMaxLayers);
        return -1;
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

std::uint32_t PhysicsLayers::mask(std::initializer_list<std::string_view> names) const {
    std::uint32_t bits = 0;
    for (std::string_view name : names) {
        const int layer = indexOf(name);
        if (layer < 0) {
            log::error("the physics layer \"{}\" is not in the layer table", name);
            continue;
        }
        bits |= 1u << layer;
    }
    return bits;
}

void PhysicsLayers::setCollides(int a, int b, bool collides) {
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

bool PhysicsLayers::setCollides(std::string_view a, std::string_view b, bool collides) {
    const int first = indexOf(a);
    const int second = indexOf(b);
    if (first < 0 || second < 0) {
        log::error("the physics layer \"{}\" is not in the layer table", first < 0 ? a : b);
        return false;
    }
    setCollides(first, second, collides);
    return true;
}

}  // namespace engine
