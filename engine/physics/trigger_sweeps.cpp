#include "engine/physics/trigger_sweeps.h"

#include <BulletCollision/CollisionShapes/btMinkowskiSumShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {

std::optional<RoundCore> roundCore(const btConvexShape& shape, const btTransform& at) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE:
            return RoundCore{at.getOrigin(), at.getOrigin(), shape.getMarginNonVirtual()};
        case CAPSULE_SHAPE_PROXYTYPE: {
            // The core GJK sees: the segment between the centres of the two caps.
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            btVector3 half(0, 0, 0);
            half[capsule.getUpAxis()] = capsule.getHalfHeight();
            return RoundCore{at(-half), at(half), shape.getMarginNonVirtual()};
        }
        default:
            return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------
// Closed form

namespace {

using Point = glm::dvec3;

Point toPoint(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// An open interval of fractions along a path; empty unless `low < high`.
struct Span {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool empty() const { return !(low < high); }
};

Span everywhere() {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
}

Span common(const Span& a, const Span& b) {
    return {std::max(a.low, b.low), std::min(a.high, b.high)};
}

// The smallest interval holding both (their union, where the two meet or overlap).
Span hull(const Span& a, const Span& b) {
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

// Where a t^2 + 2 b t + c < 0, for a >= 0 (a = 0 only with b = 0: a path that stands still).
Span below(double a, double b, double c) {
    if (a <= 0) {
        return c < 0 ? everywhere() : Span{};
    }
    const double discriminant = b * b - a * c;
    if (discriminant <= 0) {
        return {};  // the line passes no closer than the margins: touching is not overlapping
    }
    // The two roots without cancellation: q is never 0 here.
    const double q = b >= 0 ? -(b + std::sqrt(discriminant)) : -(b - std::sqrt(discriminant));
    const double first = q / a;
    const double second = c / q;
    return {std::min(first, second), std::max(first, second)};
}

// Where the point s + t d lies closer than `reach` to `centre`.
Span insideBall(const Point& s, const Point& d, const Point& centre, double reach) {
    const Point w = s - centre;
    return below(glm::dot(d, d), glm::dot(d, w), glm::dot(w, w) - reach * reach);
}

// Where the point s + t d lies closer than `reach` to the line through `base` along the unit
// `axis`, with its projection strictly between `base` and `base + length * axis`.
Span insideTube(const Point& s, const Point& d, const Point& base, const Point& axis, double length,
                double reach) {
    const Point w = s - base;
    const double along = glm::dot(w, axis);
    const double speed = glm::dot(d, axis);
    const Point across = w - along * axis;
    const Point drift = d - speed * axis;
    const Span tube = below(glm::dot(drift, drift), glm::dot(drift, across),
                            glm::dot(across, across) - reach * reach);
    Span slab;
    if (speed == 0) {
        slab = along > 0 && along < length ? everywhere() : Span{};
    } else {
        const double first = -along / speed;
        const double second = (length - along) / speed;
        slab = {std::min(first, second), std::max(first, second)};
    }
    return common(tube, slab);
}

// Where along the line s + t d a sphere of margin `margin` overlaps `other`: the line inside
// the other's core grown by both margins, the union of the tube and the two end balls. Both
// shapes are convex, so the points form one interval, and the union is their hull.
Span overlapSpan(const Point& s, const Point& d, double margin, const RoundCore& other) {
    const double reach = margin + double(other.margin);
    const Point a = toPoint(other.from);
    const Point b = toPoint(other.to);
    Span span = insideBall(s, d, a, reach);
    const Point core = b - a;
    const double length = std::sqrt(glm::dot(core, core));
    if (length > 0) {
        span = hull(span, insideBall(s, d, b, reach));
        span = hull(span, insideTube(s, d, a, core / length, length, reach));
    }
    return span;
}

// The fraction along a -> b of the point closest to p.
double closestFraction(const Point& p, const Point& a, const Point& b) {
    const Point core = b - a;
    const double length2 = glm::dot(core, core);
    return length2 > 0 ? std::clamp(glm::dot(p - a, core) / length2, 0.0, 1.0) : 0.0;
}

double distance2(const Point& a, const Point& b) {
    return glm::dot(a - b, a - b);
}

// The closest points of the segments p1 -> q1 and p2 -> q2: their fractions along each, and
// the squared distance between them. Parallel segments take any closest pair.
struct Closest {
    double first = 0;
    double second = 0;
    double distance2 = 0;
};

Closest closestBetween(const Point& p1, const Point& q1, const Point& p2, const Point& q2) {
    const Point d1 = q1 - p1;
    const Point d2 = q2 - p2;
    const Point r = p1 - p2;
    const double a = glm::dot(d1, d1);
    const double e = glm::dot(d2, d2);
    const double f = glm::dot(d2, r);
    Closest closest;
    if (a <= 0) {
        closest.second = e > 0 ? std::clamp(f / e, 0.0, 1.0) : 0.0;
    } else if (e <= 0) {
        closest.first = std::clamp(-glm::dot(d1, r) / a, 0.0, 1.0);
    } else {
        const double c = glm::dot(d1, r);
        const double b = glm::dot(d1, d2);
        const double denominator = a * e - b * b;
        closest.first = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
        closest.second = (b * closest.first + f) / e;
        if (closest.second < 0) {
            closest.second = 0;
            closest.first = std::clamp(-c / a, 0.0, 1.0);
        } else if (closest.second > 1) {
            closest.second = 1;
            closest.first = std::clamp((b - c) / a, 0.0, 1.0);
        }
    }
    closest.distance2 = distance2(p1 + closest.first * d1, p2 + closest.second * d2);
    return closest;
}

Closest closestToPath(const btVector3& from, const btVector3& to, const RoundCore& other) {
    return closestBetween(toPoint(from), toPoint(to), toPoint(other.from), toPoint(other.to));
}

double reach2(btScalar margin, const RoundCore& other) {
    const double reach = double(margin) + double(other.margin);
    return reach * reach;
}

}  // namespace

namespace closed_form {

bool overlaps(const btVector3& centre, btScalar margin, const RoundCore& other) {
    const Point p = toPoint(centre);
    const Point a = toPoint(other.from);
    const Point b = toPoint(other.to);
    return distance2(p, a + closestFraction(p, a, b) * (b - a)) < reach2(margin, other);
}

bool sweepTouches(const btVector3& from, const btVector3& to, btScalar margin,
                  const RoundCore& other) {
    return closestToPath(from, to, other).distance2 < reach2(margin, other);
}

float boundaryAlong(const btVector3& start, const btVector3& end, btScalar margin,
                    const RoundCore& other, bool entry) {
    if (overlaps(entry ? start : end, margin, other)) {
        return entry ? 0.0f : 1.0f;
    }
    const Point s = toPoint(start);
    const Span span = common(overlapSpan(s, toPoint(end) - s, margin, other), Span{0.0, 1.0});
    if (!span.empty()) {
        return float(entry ? span.low : span.high);
    }
    // A path that only grazes the other, by less than the rounding of the quadratics: it
    // enters and leaves where it comes closest.
    const Closest closest = closestToPath(start, end, other);
    if (closest.distance2 < reach2(margin, other)) {
        return float(closest.first);
    }
    return entry ? 1.0f : 0.0f;
}

}  // namespace closed_form

// ---------------------------------------------------------------------------------------
// GJK

namespace {

constexpr int kBisections = 14;

// A shape swept along a straight path: the shape placed at the path's middle, summed with the
// segment from minus half the path to plus half of it (symmetric, so the sum is the same
// whichever way the sum shape combines its two parts).
class Sweep {
public:
    Sweep(const btConvexShape& shape, const btTransform& from, const btVector3& to)
        : sum_(&shape, &segment_), at_(from) {
        const btVector3 half = (to - from.getOrigin()) * btScalar(0.5);
        const btVector3 local = from.getBasis().transpose() * half;
        segment_.addPoint(local);
        segment_.addPoint(-local);
        segment_.setMargin(0);
        at_.setOrigin(from.getOrigin() + half);
    }
    bool touches(const btConvexShape& other, const btTransform& otherAt) const {
        return gjk::overlaps(sum_, at_, other, otherAt);
    }

private:
    btConvexHullShape segment_;
    btMinkowskiSumShape sum_;
    btTransform at_;
};

btTransform along(const btTransform& start, const btTransform& end, btScalar fraction) {
    btTransform at = end;
    at.setOrigin(start.getOrigin().lerp(end.getOrigin(), fraction));
    return at;
}

}  // namespace

namespace gjk {

// GJK on the cores answers "closer than the two margins" without measuring how deep.
bool overlaps(const btConvexShape& a, const btTransform& atA, const btConvexShape& b,
              const btTransform& atB) {
    btGjkEpaSolver2::sResults results;
    btVector3 guess = atB.getOrigin() - atA.getOrigin();
    if (guess.fuzzyZero()) {
        guess = btVector3(1, 0, 0);
    }
    if (btGjkEpaSolver2::Distance(&a, atA, &b, atB, guess, results)) {
        return results.distance < a.getMarginNonVirtual() + b.getMarginNonVirtual();
    }
    return results.status == btGjkEpaSolver2::sResults::Penetrating;
}

bool sweepTouches(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btConvexShape& other, const btTransform& otherAt) {
    if ((to.getOrigin() - from.getOrigin()).length2() < btScalar(1e-12)) {
        return overlaps(shape, to, other, otherAt);
    }
    return Sweep(shape, from, to.getOrigin()).touches(other, otherAt);
}

// The point where "the sweep from the start to here touches" turns true (entry), or where
// "the sweep from here to the end touches" turns false.
float boundaryAlong(const btConvexShape& shape, const btTransform& start, const btTransform& end,
                    const btConvexShape& other, const btTransform& otherAt, bool entry) {
    if (overlaps(shape, entry ? start : end, other, otherAt)) {
        return entry ? 0.0f : 1.0f;
    }
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < kBisections; ++i) {
        const float middle = 0.5f * (low + high);
        const btTransform at = along(start, end, middle);
        const bool touches = entry ? sweepTouches(shape, start, at, other, otherAt)
                                   : sweepTouches(shape, at, end, other, otherAt);
        (touches == entry ? high : low) = middle;
    }
    return entry ? high : low;
}

}  // namespace gjk

}  // namespace engine::physics_detail
