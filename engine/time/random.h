// The one seedable uniform random source of the runtime.
//
// Draws are ours (not the standard distributions, whose results differ between library
// versions), so a seed gives the same sequence everywhere.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 5489u) : generator_(seed) {}

    void seed(std::uint64_t value) { generator_.seed(value); }
    // A whole number in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive].
    float range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 generator_;
};

}  // namespace engine
