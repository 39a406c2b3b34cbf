// The paths the level solver tries, in the order it tries them.
//
// A path lives on the plane of the muzzle, as points (x, z) after the muzzle; the bullet flies
// it through those points, then straight on while it fades. Every point lies inside the
// drawing zone, so a finger could have drawn it. The order puts the promising paths first:
// a straight line through each standing enemy (clear lines first: those that pass no
// hostage), then bends around to each enemy, then a chain through every standing enemy,
// then a figure of eight through an enemy that takes more than one hit, then paths through
// waypoints drawn from the random source. The same layout and the same random state give
// the same list.
#pragma once

#include "engine/time/random.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <vector>

namespace stravo::core {

// What of a level the paths are planned from, on the plane of the muzzle.
struct LevelLayout {
    struct Enemy {
        glm::vec2 at{0.0f};  // (x, z)
        int health = 1;
    };
    glm::vec2 muzzle{0.0f};  // (x, z) where every path starts
    // The drawing zone on the plane: points outside it are never part of a path.
    glm::vec2 zoneMin{0.0f};
    glm::vec2 zoneMax{0.0f};
    std::vector<Enemy> enemies;       // the standing ones
    std::vector<glm::vec2> hostages;  // the standing ones
};

// Points (x, z) after the muzzle, in the order the finger passes them.
using PlanePath = std::vector<glm::vec2>;

// At most `count` paths for the next shot on `layout`, most promising first. Random waypoints
// come from `random`; none when the layout has no standing enemy.
std::vector<PlanePath> candidatePaths(const LevelLayout& layout, engine::Random& random,
                                      std::size_t count);

// The straight lines a finger can draw at the standing enemies: from the muzzle through each
// one's middle and through either side of it, on to the zone's edge; those that pass no
// hostage first, as candidatePaths orders them. What a player who never bends a path can
// try: a level that none of them wins, shot after shot, needs a curve.
std::vector<PlanePath> straightPaths(const LevelLayout& layout);

// `path` with points added along its segments, at most `spacing` apart (from the muzzle on),
// so that a drag through them is stored point by point.
PlanePath densified(const LevelLayout& layout, const PlanePath& path, float spacing);

}  // namespace stravo::core
