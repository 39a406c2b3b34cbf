// The level solver: proves a level winnable by finding drawn paths that win it.
//
// It plays candidate paths (candidate_paths.h) through the real simulation, each trial on a
// fresh runtime (level_trial.h), one shot at a time. For the next shot it tries the
// candidates in order from the level as the shots chosen so far left it, and keeps the first
// that wins the level, or else the first that takes at least its share of the enemies'
// remaining health (health left over bullets left, rounded up) without harming a hostage, or
// else the one that took the most. A candidate that kills a hostage is never kept. It stops
// at the first win, when the magazine is spent, when no candidate of a shot hurt an enemy,
// or when the level's budget of candidates is used up. The winning set is then played once
// more as the one touch script it prints, from a fresh runtime, and counts only if that wins
// as well.
//
// Same level, same options (the seed among them): same trials in the same order, same answer.
#pragma once

#include "engine/log/result.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace stravo::core {

struct SolverOptions {
    // Seed of the random waypoints of the later candidates.
    std::uint64_t seed = 5489u;
    // Candidates tried for one shot, and for a whole level.
    std::size_t candidatesPerShot = 40;
    std::size_t candidatesPerLevel = 400;
    // Only straight lines (straightPaths), as a player who never bends a path draws them:
    // a level meant to teach a curve must not be won this way.
    bool straightOnly = false;
};

// What the solver found for one level.
struct LevelProof {
    struct Shot {
        std::string drag;      // the touch script of the drag
        std::size_t wait = 0;  // frames after it before the next shot
    };

    std::string level;
    bool won = false;
    std::string reason;  // why it was not won
    // Candidate paths played, and how many of them did their shot's job: won the level, or
    // hurt an enemy without harming a hostage. Their share is the level's difficulty figure:
    // the lower, the harder a path that works is to find.
    std::size_t tried = 0;
    // The level is marked as one that teaches a curve (its LevelStage says so).
    bool teachesCurve = false;
    std::size_t good = 0;
    int magazine = 0;
    glm::ivec2 screen{0};
    std::vector<Shot> shots;  // the winning set, in order (what was kept when not won)

    double goodShare() const { return tried ? static_cast<double>(good) / tried : 0.0; }
    // The shots as one touch script for `stravo --headless --scene LEVEL --script`, from the
    // start tap to the frames the referee takes to report the outcome.
    std::string script() const;
};

// A fresh runtime for one trial, headless, on a fixed frame step, its screen sized.
using RuntimeFactory = std::function<std::unique_ptr<engine::Runtime>()>;

// Searches for a winning set of paths for `level`. The reason only when the level cannot be
// played at all (it does not load, or has no hero); an unwinnable level is a proof whose
// `won` is false.
engine::Result<LevelProof> proveLevel(const RuntimeFactory& makeRuntime, std::string_view level,
                                      const SolverOptions& options = {});

}  // namespace stravo::core
