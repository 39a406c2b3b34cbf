/*
 * Maps raw 64-bit generator output onto integer and float ranges; an empty integer range consumes
 * no draw.
 */
#include "engine/time/random.h"

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened first, because INT_MAX minus INT_MIN would overflow int.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t draw = generator_();
    // The limit is a multiple of the span, so discarding draws from there up leaves each remainder
    // equally frequent.
    while (draw >= limit) {
        draw = generator_();
    }
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    const std::uint64_t bits = generator_() >> 40;
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

}  // namespace engine
