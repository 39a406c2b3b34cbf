#include "core/solver/candidate_paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stravo::core {
namespace {

// How far inside the zone's faces planned points stay, so that the float error of a screen
// round trip never puts one outside.
constexpr float kZoneInset = 0.1f;
// How close a straight line may pass a hostage and still count as clear.
constexpr float kHostageClearance = 0.8f;
// The sideways offsets of the bends, in world units, nearest first.
constexpr float kBendOffsets[] = {1.5f, -1.5f, 3.0f, -3.0f};
// Half the width of a figure of eight through an enemy, and half its depth.
constexpr float kWeaveWidths[] = {1.4f, -1.4f, 2.0f};
constexpr float kWeaveDepth = 0.6f;
// Where the straight lines pass an enemy, sideways from its middle: a body is about a metre
// wide with its arms.
constexpr float kStraightSideOffsets[] = {0.0f, 0.4f, -0.4f};

glm::vec2 perpendicular(const glm::vec2& v) {
    return {-v.y, v.x};
}

glm::vec2 directionOf(const glm::vec2& from, const glm::vec2& to) {
    const glm::vec2 d = to - from;
    const float length = glm::length(d);
    return length > 1e-5f ? d / length : glm::vec2(0.0f, 1.0f);
}

class Planner {
public:
    explicit Planner(const LevelLayout& layout)
        : layout_(layout),
          min_(layout.zoneMin + glm::vec2(kZoneInset)),
          max_(layout.zoneMax - glm::vec2(kZoneInset)) {}

    glm::vec2 clamp(const glm::vec2& p) const { return glm::clamp(p, min_, max_); }

    // Where the ray from `from` through `through` leaves the zone (`through` itself when the
    // two points meet).
    glm::vec2 exitPoint(const glm::vec2& from, const glm::vec2& through) const {
        const glm::vec2 d = through - from;
        if (glm::length(d) < 1e-5f) {
            return clamp(through);
        }
        const glm::vec2 dir = glm::normalize(d);
        float t = std::numeric_limits<float>::max();
        for (int axis = 0; axis < 2; ++axis) {
            if (dir[axis] > 1e-6f) {
                t = std::min(t, (max_[axis] - from[axis]) / dir[axis]);
            } else if (dir[axis] < -1e-6f) {
                t = std::min(t, (min_[axis] - from[axis]) / dir[axis]);
            }
        }
        return clamp(from + dir * std::max(t, 0.0f));
    }

    bool passesHostage(const glm::vec2& a, const glm::vec2& b) const {
        for (const glm::vec2& hostage : layout_.hostages) {
            const glm::vec2 ab = b - a;
            const float span = glm::dot(ab, ab);
            const float t =
                span > 0.0f ? std::clamp(glm::dot(hostage - a, ab) / span, 0.0f, 1.0f) : 0.0f;
            if (glm::distance(a + ab * t, hostage) < kHostageClearance) {
                return true;
            }
        }
        return false;
    }

    PlanePath straight(const glm::vec2& target) const {
        return {exitPoint(layout_.muzzle, target)};
    }

    PlanePath bend(const glm::vec2& target, float offset) const {
        const glm::vec2 dir = directionOf(layout_.muzzle, target);
        const glm::vec2 waypoint =
            clamp((layout_.muzzle + target) * 0.5f + perpendicular(dir) * offset);
        return {waypoint, exitPoint(waypoint, target)};
    }

    // Through every target in turn, then on to the zone's edge.
    PlanePath chain(const std::vector<glm::vec2>& targets) const {
        PlanePath path;
        glm::vec2 last = layout_.muzzle;
        for (const glm::vec2& target : targets) {
            path.push_back(clamp(target));
            last = target;
        }
        const glm::vec2 before = targets.size() > 1 ? targets[targets.size() - 2] : layout_.muzzle;
        path.push_back(exitPoint(before, last));
        return path;
    }

    // A figure of eight whose crossing strokes each pass through the target: `passes` of them.
    PlanePath weave(const glm::vec2& target, int passes, float width) const {
        const glm::vec2 forward = directionOf(layout_.muzzle, target);
        const glm::vec2 side = perpendicular(forward) * width;
        const glm::vec2 ahead = forward * kWeaveDepth;
        const glm::vec2 corners[] = {target + side + ahead, target - side - ahead,
                                     target - side + ahead, target + side - ahead};
        PlanePath path{clamp(corners[0])};
        for (int pass = 0; pass < passes; ++pass) {
            // Stroke `pass` runs from corner 2k to corner 2k + 1, through the target.
            const int from = (2 * pass) % 4;
            if (pass > 0) {
                path.push_back(clamp(corners[from]));
            }
            path.push_back(clamp(corners[from + 1]));
        }
        path.push_back(exitPoint(path[path.size() - 2], path.back()));
        return path;
    }

    PlanePath wander(engine::Random& random, const glm::vec2& target) const {
        PlanePath path;
        const int waypoints = random.range(1, 4);
        const float nearest = std::min(layout_.muzzle.y + 0.5f, max_.y);
        for (int k = 0; k < waypoints; ++k) {
            path.push_back(
                {random.range(min_.x, max_.x), random.range(std::max(min_.y, nearest), max_.y)});
        }
        path.push_back(exitPoint(path.back(), target));
        return path;
    }

private:
    const LevelLayout& layout_;
    glm::vec2 min_;
    glm::vec2 max_;
};

// The standing enemies' positions: clear straight lines first, then nearest first.
std::vector<glm::vec2> targetsInOrder(const LevelLayout& layout, const Planner& planner) {
    std::vector<glm::vec2> targets;
    for (const LevelLayout::Enemy& enemy : layout.enemies) {
        targets.push_back(enemy.at);
    }
    std::stable_sort(targets.begin(), targets.end(), [&](const glm::vec2& a, const glm::vec2& b) {
        const bool aBlocked =
            planner.passesHostage(layout.muzzle, planner.exitPoint(layout.muzzle, a));
        const bool bBlocked =
            planner.passesHostage(layout.muzzle, planner.exitPoint(layout.muzzle, b));
        if (aBlocked != bBlocked) {
            return !aBlocked;
        }
        return glm::distance(layout.muzzle, a) < glm::distance(layout.muzzle, b);
    });
    return targets;
}

// Every target, each next one the nearest to the one before.
std::vector<glm::vec2> nearestNeighbourTour(const glm::vec2& start, std::vector<glm::vec2> left) {
    std::vector<glm::vec2> tour;
    glm::vec2 at = start;
    while (!left.empty()) {
        const auto next =
            std::min_element(left.begin(), left.end(), [&](const auto& a, const auto& b) {
                return glm::distance(at, a) < glm::distance(at, b);
            });
        at = *next;
        tour.push_back(at);
        left.erase(next);
    }
    return tour;
}

}  // namespace

std::vector<PlanePath> candidatePaths(const LevelLayout& layout, engine::Random& random,
                                      std::size_t count) {
    std::vector<PlanePath> paths;
    if (layout.enemies.empty() || count == 0) {
        return paths;
    }
    const Planner planner(layout);
    const std::vector<glm::vec2> targets = targetsInOrder(layout, planner);
    for (const glm::vec2& target : targets) {
        paths.push_back(planner.straight(target));
    }
    for (const float offset : kBendOffsets) {
        for (const glm::vec2& target : targets) {
            paths.push_back(planner.bend(target, offset));
        }
    }
    if (targets.size() > 1) {
        paths.push_back(planner.chain(nearestNeighbourTour(layout.muzzle, targets)));
        std::vector<glm::vec2> byDepth = targets;
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const glm::vec2& a, const glm::vec2& b) { return a.y < b.y; });
        paths.push_back(planner.chain(byDepth));
    }
    for (const float width : kWeaveWidths) {
        for (const LevelLayout::Enemy& enemy : layout.enemies) {
            if (enemy.health > 1) {
                paths.push_back(planner.weave(enemy.at, enemy.health, width));
            }
        }
    }
    while (paths.size() < count) {
        const glm::vec2 target =
            targets[static_cast<std::size_t>(random.range(0, static_cast<int>(targets.size())))];
        paths.push_back(planner.wander(random, target));
    }
    paths.resize(std::min(paths.size(), count));
    return paths;
}

std::vector<PlanePath> straightPaths(const LevelLayout& layout) {
    std::vector<PlanePath> paths;
    const Planner planner(layout);
    for (const float offset : kStraightSideOffsets) {
        for (const glm::vec2& target : targetsInOrder(layout, planner)) {
            const glm::vec2 side = perpendicular(directionOf(layout.muzzle, target)) * offset;
            paths.push_back(planner.straight(target + side));
        }
    }
    return paths;
}

PlanePath densified(const LevelLayout& layout, const PlanePath& path, float spacing) {
    PlanePath dense;
    glm::vec2 from = layout.muzzle;
    for (const glm::vec2& to : path) {
        const float length = glm::distance(from, to);
        if (length < 1e-3f) {
            continue;
        }
        const int steps = std::max(1, static_cast<int>(std::ceil(length / spacing)));
        for (int k = 1; k <= steps; ++k) {
            dense.push_back(from + (to - from) * (static_cast<float>(k) / steps));
        }
        from = to;
    }
    return dense;
}

}  // namespace stravo::core
