// The exact tests trigger contacts are made of (only engine/physics and its tests include
// this): does a shape overlap another now, does it touch the other anywhere while translated
// along a straight path, and where along that path it first and last touches it.
//
// Shapes are Bullet's convex shapes at their world transforms: a core (a point, a segment, a
// box shrunk by its margin) grown by its margin. Two shapes overlap when their cores lie
// closer than the sum of the two margins, strictly: shapes that just touch do not overlap.
// The moving shape keeps its rotation along the path; the other one stands still.
//
// Two implementations answer the same questions:
// - `closed_form`, for a sphere moving against a sphere or a capsule (any axis):
//   the moving core is a point, the other's a point or a segment, so overlap is a distance
//   from a point to a segment, a sweep touches when the segment of the path comes close
//   enough to the other's core, and the path points where the two overlap are the line of the
//   path inside the other's core grown by both margins (an infinite cylinder clipped to the
//   slab between its end caps, and the two end spheres): one open interval, found by
//   quadratics. Computed in double precision.
// - `gjk`, for any pair of convex shapes: GJK on the cores; a sweep is the moving shape
//   summed with the segment of its path; entry and exit are found by bisection to 1/16384 of
//   the path (a partial sweep from the start only touches more as it grows, one from the end
//   only touches less as its start moves on).
// `roundCore` tells whether a shape has the closed form. Both give the same answers up to the
// precision of the bisection, and up to GJK's own tolerance at shapes that nearly touch.
#pragma once

#include <btBulletCollisionCommon.h>

#include <optional>

namespace engine::physics_detail {

// A point (`from == to`) or a segment in world space, grown by `margin`: a sphere or a capsule.
struct RoundCore {
    btVector3 from;
    btVector3 to;
    btScalar margin = 0;
};

// The round core of a sphere or a capsule at `at`; none for any other shape.
std::optional<RoundCore> roundCore(const btConvexShape& shape, const btTransform& at);

namespace closed_form {

// Whether a sphere at `centre` with margin `margin` overlaps `other`.
bool overlaps(const btVector3& centre, btScalar margin, const RoundCore& other);
// Whether a sphere moved from `from` to `to` touches `other` anywhere along the way.
bool sweepTouches(const btVector3& from, const btVector3& to, btScalar margin,
                  const RoundCore& other);
// Where along the path from `start` to `end` (0 to 1) the sphere first (`entry`) or last
// overlaps `other`: 0 (entry) or 1 (exit) when it overlaps there already; for a path that
// never overlaps, 1 (entry) and 0 (exit), as the bisection below gives.
float boundaryAlong(const btVector3& start, const btVector3& end, btScalar margin,
                    const RoundCore& other, bool entry);

}  // namespace closed_form

namespace gjk {

bool overlaps(const btConvexShape& a, const btTransform& atA, const btConvexShape& b,
              const btTransform& atB);
// `shape` moved from `from` to the origin of `to`, keeping the rotation of `from`.
bool sweepTouches(const btConvexShape& shape, const btTransform& from, const btTransform& to,
                  const btConvexShape& other, const btTransform& otherAt);
// As `closed_form::boundaryAlong`, the moving shape keeping the rotation of `end`.
float boundaryAlong(const btConvexShape& shape, const btTransform& start, const btTransform& end,
                    const btConvexShape& other, const btTransform& otherAt, bool entry);

}  // namespace gjk

}  // namespace engine::physics_detail
