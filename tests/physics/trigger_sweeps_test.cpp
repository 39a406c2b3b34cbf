// The exact tests of trigger contacts: the closed form of a sphere against a sphere or a
// capsule on cases with known answers, and the same against GJK on seeded random pairs.
#include "engine/physics/trigger_sweeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace physics = engine::physics_detail;

namespace {

// The bisection's step along a path.
constexpr float kBisectionStep = 1.0f / 16384.0f;

// The letter is the capsule's own axis, before the pair's transform turns it.
enum class Kind { Sphere, CapsuleX, CapsuleY, CapsuleZ };

// Bullet's capsules take the distance between the centres of their caps, hence twice halfHeight;
// the whole length is that plus two radii. A sphere ignores halfHeight.
std::unique_ptr<btConvexShape> makeShape(Kind kind, float radius, float halfHeight) {
    switch (kind) {
        case Kind::Sphere:
            return std::make_unique<btSphereShape>(radius);
        case Kind::CapsuleX:
            return std::make_unique<btCapsuleShapeX>(radius, 2 * halfHeight);
        case Kind::CapsuleY:
            return std::make_unique<btCapsuleShape>(radius, 2 * halfHeight);
        case Kind::CapsuleZ:
            return std::make_unique<btCapsuleShapeZ>(radius, 2 * halfHeight);
    }
    // Reached only by a value outside the enum, as the switch returns for each Kind.
    return nullptr;
}

// A moving sphere and the shape it meets, with what both implementations answer.
struct Pair {
    // Owned here, and passed by reference to both implementations on each call. It also makes a
    // Pair movable but not copyable.
    std::unique_ptr<btConvexShape> other;
    btTransform otherAt;
    btSphereShape moving;
    btVector3 start;
    btVector3 end;

    Pair(Kind kind, float radius, float halfHeight, const btTransform& at, float movingRadius,
         const btVector3& from, const btVector3& to)
        : other(makeShape(kind, radius, halfHeight)),
          otherAt(at),
          moving(movingRadius),
          start(from),
          end(to) {}

    // A round core is a point or segment with a margin around it. The dereference relies on
    // makeShape building only spheres and capsules, the shapes that have one.
    physics::RoundCore core() const { return *physics::roundCore(*other, otherAt); }
    // For a Bullet sphere the margin is its whole radius, so the moving shape reduces to a point
    // with this margin.
    btScalar margin() const { return moving.getMarginNonVirtual(); }
    // The rotation can stay the identity, since a sphere looks the same however it is turned.
    btTransform placed(const btVector3& origin) const {
        return btTransform(btQuaternion::getIdentity(), origin);
    }

    bool overlapsAtEnd() const { return physics::closed_form::overlaps(end, margin(), core()); }
    bool touches() const {
        return physics::closed_form::sweepTouches(start, end, margin(), core());
    }
    // The fraction of the path from start to end where the overlap begins (entry) or ends. It is
    // held to the path: 0 for an entry when the sphere starts inside, 1 for an exit when it ends
    // inside.
    float boundary(bool entry) const {
        return physics::closed_form::boundaryAlong(start, end, margin(), core(), entry);
    }
    // The GJK calls take the whole shapes with their transforms and never go through core(), so a
    // wrong core shows up as a disagreement between the two.
    bool gjkOverlapsAtEnd() const {
        return physics::gjk::overlaps(moving, placed(end), *other, otherAt);
    }
    bool gjkTouches() const {
        return physics::gjk::sweepTouches(moving, placed(start), placed(end), *other, otherAt);
    }
    float gjkBoundary(bool entry) const {
        return physics::gjk::boundaryAlong(moving, placed(start), placed(end), *other, otherAt,
                                           entry);
    }
};

btTransform at(const btVector3& origin,
               const btQuaternion& rotation = btQuaternion::getIdentity()) {
    return btTransform(rotation, origin);
}

TEST(TriggerSweeps, OnlySpheresAndCapsulesHaveARoundCore) {
    const btBoxShape box(btVector3(1, 1, 1));
    EXPECT_FALSE(physics::roundCore(box, at({0, 0, 0})));
    const btSphereShape sphere(0.5f);
    const auto point = physics::roundCore(sphere, at({1, 2, 3}));
    ASSERT_TRUE(point);
    // Exact equality works here because a sphere's core is just its origin; the turned capsule
    // below needs a tolerance for the rotation's rounding.
    EXPECT_EQ(point->from, btVector3(1, 2, 3));
    EXPECT_EQ(point->to, btVector3(1, 2, 3));
    EXPECT_FLOAT_EQ(point->margin, 0.5f);
    // A Y capsule turned a quarter about Z lies along X.
    const btCapsuleShape capsule(0.25f, 2.0f);
    // The height of 2 puts the cap centres at y = -1 and 1 in the capsule's own space. The turn
    // takes +Y to -X, so with the offset of (0, 1, 0) the upper one lands at (-1, 1, 0). That is
    // to, and from is the lower end.
    const auto segment =
        physics::roundCore(capsule, at({0, 1, 0}, btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI)));
    ASSERT_TRUE(segment);
    EXPECT_NEAR(segment->from.distance(btVector3(1, 1, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(segment->to.distance(btVector3(-1, 1, 0)), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(segment->margin, 0.25f);
}

// Entry and exit as fractions of the path; for a path that never touches, 1 and 0.
TEST(TriggerSweeps, ClosedFormGivesTheKnownAnswers) {
    // Turns local X onto the Z axis. In the case that uses it the margins add up to 0.3 and the
    // path passes 0.1 from the cap's centre, so half the chord is sqrt(0.09 - 0.01) = sqrt(0.08),
    // about x = 1, which is 2 into a path of length 4.
    const btQuaternion quarterAboutY(btVector3(0, 1, 0), SIMD_HALF_PI);
    // Half the chord that a path at height 1.49 cuts from a circle of radius 1 + 0.5 = 1.5, about
    // 0.173. On the path from x = -3 to 3 that gives an entry near 0.471 and an exit near 0.529.
    const float graze = std::sqrt(2.25f - 1.49f * 1.49f);
    // Each fraction is the distance travelled until the cores are the sum of the margins apart,
    // over the path's length. Through the sphere that sum is 1.5, reached at x = -1.5, so 1.5 / 6
    // = 0.25. Across the cap the path runs 0.3 above the cap's centre with a sum of 0.5, so half
    // the chord is sqrt(0.25 - 0.09) = 0.4 and the entry is (2 - 0.4) / 4 = 0.4.
    const struct {
        const char* name;
        Pair pair;
        bool overlapsAtEnd;
        bool touches;
        float entry;
        float exit;
    } cases[] = {
        {"through a sphere", Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {-3, 0, 0}, {3, 0, 0}),
         false, true, 0.25f, 0.75f},
        {"across a capsule's cylinder",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {-2, 0.5f, 0}, {2, 0.5f, 0}), false,
         true, 0.375f, 0.625f},
        {"across a capsule's cap",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {-2, 1.3f, 0}, {2, 1.3f, 0}), false,
         true, 0.4f, 0.6f},
        {"along a capsule's axis",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {0, -3, 0}, {0, 3, 0}), false, true,
         0.25f, 0.75f},
        {"parallel to the axis inside the tube: enters and leaves through the caps",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {0.3f, -3, 0}, {0.3f, 3, 0}), false,
         true, 1.6f / 6, 4.4f / 6},
        {"parallel to the axis outside the tube",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {0.6f, -3, 0}, {0.6f, 3, 0}), false,
         false, 1, 0},
        {"grazing: cores exactly the margins apart do not overlap",
         Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {-3, 1.5f, 0}, {3, 1.5f, 0}), false, false,
         1, 0},
        {"nearly grazing",
         Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {-3, 1.49f, 0}, {3, 1.49f, 0}), false, true,
         (3 - graze) / 6, (3 + graze) / 6},
        {"starts inside", Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {0, 0, 0}, {3, 0, 0}),
         false, true, 0, 0.5f},
        {"ends inside", Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {-3, 0, 0}, {0, 0, 0}), true,
         true, 0.5f, 1},
        {"stops short", Pair(Kind::Sphere, 1, 0, at({0, 0, 0}), 0.5f, {-3, 0, 0}, {-1.6f, 0, 0}),
         false, false, 1, 0},
        {"a path of zero length inside",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {0.2f, 0.9f, 0}, {0.2f, 0.9f, 0}),
         true, true, 0, 1},
        {"a path of zero length outside",
         Pair(Kind::CapsuleY, 0.25f, 1, at({0, 0, 0}), 0.25f, {0.6f, 0, 0}, {0.6f, 0, 0}), false,
         false, 1, 0},
        {"a capsule of zero half-height is a sphere",
         Pair(Kind::CapsuleZ, 1, 0, at({0, 0, 0}), 0.5f, {0, -3, 0}, {0, 3, 0}), false, true, 0.25f,
         0.75f},
        // Along Z after the turn: its caps' centres at z = 3 +- 0.5; the path passes 0.1 from
        // the far one.
        {"a turned and moved X capsule's cap",
         Pair(Kind::CapsuleX, 0.2f, 0.5f, at({1, 2, 3}, quarterAboutY), 0.1f, {-1, 2, 3.6f},
              {3, 2, 3.6f}),
         false, true, (2 - std::sqrt(0.08f)) / 4, (2 + std::sqrt(0.08f)) / 4},
        {"backwards through a Z capsule's whole length",
         Pair(Kind::CapsuleZ, 0.1f, 2, at({0, 0, 0}), 0.1f, {0, 0, 4}, {0, 0, -4}), false, true,
         1.8f / 8, 6.2f / 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pair& pair = c.pair;
        EXPECT_EQ(pair.overlapsAtEnd(), c.overlapsAtEnd);
        EXPECT_EQ(pair.touches(), c.touches);
        EXPECT_NEAR(pair.boundary(true), c.entry, 1e-5f);
        EXPECT_NEAR(pair.boundary(false), c.exit, 1e-5f);
        // GJK agrees, to its bisection.
        EXPECT_EQ(pair.gjkOverlapsAtEnd(), c.overlapsAtEnd);
        // Yes and no have to match exactly, even in the grazing case; only the fractions get the
        // wider tolerance of one bisection step.
        EXPECT_EQ(pair.gjkTouches(), c.touches);
        EXPECT_NEAR(pair.gjkBoundary(true), c.entry, kBisectionStep + 1e-5f);
        EXPECT_NEAR(pair.gjkBoundary(false), c.exit, kBisectionStep + 1e-5f);
    }
}

// Random pairs; where the shapes come within GJK's tolerance of just touching, the two may
// disagree on yes or no, and those are left out.
TEST(TriggerSweeps, ClosedFormMatchesGjkOnRandomPairs) {
    // The fixed seed repeats the same pairs on each run of a build. Adding, removing or reordering
    // a draw changes the pairs that come after it.
    std::mt19937 random(20261223);
    auto uniform = [&](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    auto point = [&](float extent) {
        return btVector3(uniform(-extent, extent), uniform(-extent, extent),
                         uniform(-extent, extent));
    };
    const Kind kinds[] = {Kind::Sphere, Kind::CapsuleX, Kind::CapsuleY, Kind::CapsuleZ};
    int compared = 0;
    int crossings = 0;
    for (int i = 0; i < 4000; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const Kind kind = kinds[i % 4];
        // Every seventh pair has no cylinder, so a capsule's core shrinks to a point. Since 7 and
        // 4 share no factor, this comes round to each kind.
        const float halfHeight = i % 7 == 0 ? 0.0f : uniform(0.05f, 1.2f);
        const btVector3 axis = point(1);
        // An axis close to zero cannot be normalised, so such a pair stays unturned.
        const btQuaternion rotation =
            axis.fuzzyZero() ? btQuaternion::getIdentity()
                             : btQuaternion(axis.normalized(), uniform(-SIMD_PI, SIMD_PI));
        const btTransform otherAt(rotation, point(1));
        // An aimed path ends at the mirror image of its start through the other's centre, shifted
        // by up to 0.6 on each axis. Its midpoint is therefore within 0.3 of that centre on each
        // axis.
        btVector3 from = point(3);
        // Half the paths aimed at the other's centre, give or take.
        btVector3 to = i % 2 == 0 ? point(3) : otherAt.getOrigin() * 2 - from + point(0.6f);
        // This comes before the test for 13, so pair 143, a multiple of both, stands still.
        if (i % 11 == 0) {
            to = from;  // standing still
        } else if (i % 13 == 0 && kind != Kind::Sphere) {
            // Along the capsule's axis.
            btVector3 up(0, 0, 0);
            // Picks the local axis the capsule was built along: 0 for X, 1 for Y, 2 for Z. The
            // basis then turns it into the world, and the signed factor lets the path run either
            // way.
            up[kind == Kind::CapsuleX ? 0 : kind == Kind::CapsuleY ? 1 : 2] = 1;
            to = from + (otherAt.getBasis() * up) * uniform(-6, 6);
        }
        const Pair pair(kind, uniform(0.05f, 0.6f), halfHeight, otherAt, uniform(0.02f, 0.5f), from,
                        to);
        const physics::RoundCore core = pair.core();
        // The shapes overlap when their cores are closer than this.
        const float reach = pair.margin() + core.margin;
        // Distances to compare against the reach: to the core from a point, and from the
        // path, the least of a convex function found by ternary search.
        auto distanceTo = [&](const btVector3& p) {
            const btVector3 segment = core.to - core.from;
            const float length2 = segment.length2();
            // Projects the point on the core's segment and clamps it to the ends. A core that is a
            // single point has length 0, where the division must not happen, and t = 0 gives that
            // point.
            const float t =
                length2 > 0 ? btClamped((p - core.from).dot(segment) / length2, 0.0f, 1.0f) : 0.0f;
            return p.distance(core.from + segment * t);
        };
        float low = 0;
        float high = 1;
        // Each round drops the outer third next to the larger distance, which cannot hold the only
        // minimum of a convex function. After 100 rounds the interval is (2/3)^100 of the path,
        // far below what a float resolves. When standing still all distances are equal, and
        // whichever point remains will do.
        for (int k = 0; k < 100; ++k) {
            const float a = low + (high - low) / 3;
            const float b = high - (high - low) / 3;
            if (distanceTo(from.lerp(to, a)) < distanceTo(from.lerp(to, b))) {
                high = b;
            } else {
                low = a;
            }
        }
        const float closest = distanceTo(from.lerp(to, 0.5f * (low + high)));
        // Both yes-or-no answers need room: the end point decides overlapsAtEnd, the closest point
        // decides touches. A pair within 1e-3 of the reach in either is skipped.
        const bool clear =
            std::abs(distanceTo(to) - reach) > 1e-3f && std::abs(closest - reach) > 1e-3f;
        if (!clear) {
            continue;
        }
        ++compared;
        EXPECT_EQ(pair.overlapsAtEnd(), pair.gjkOverlapsAtEnd());
        // The third opinion, from plain distances, catches an error that both implementations
        // share. The comparison is strict, as in the grazing case: exactly at the reach is no
        // overlap.
        EXPECT_EQ(pair.overlapsAtEnd(), distanceTo(to) < reach);
        EXPECT_EQ(pair.touches(), pair.gjkTouches());
        EXPECT_EQ(pair.touches(), closest < reach);
        // Where both ends lie well inside or the path crosses well clear of the rim, the
        // boundaries are within the bisection's step.
        if (pair.touches() && closest < 0.8f * reach) {
            // Near the rim a tiny difference in distance shifts the boundary a lot. With a reach
            // of 1.5, going from 1.49 to 1.491 shortens half the chord from about 0.173 to 0.164,
            // nine times the change, so only paths that come closer than 0.8 of the reach are
            // compared.
            ++crossings;
            EXPECT_NEAR(pair.boundary(true), pair.gjkBoundary(true), kBisectionStep + 2e-5f);
            EXPECT_NEAR(pair.boundary(false), pair.gjkBoundary(false), kBisectionStep + 2e-5f);
        }
    }
    // Keeps the test from passing with little compared: fewer than 200 of the 4000 pairs may be
    // skipped, and over 500 must have had their boundaries checked.
    EXPECT_GT(compared, 3800);
    EXPECT_GT(crossings, 500);
}

}  // namespace
