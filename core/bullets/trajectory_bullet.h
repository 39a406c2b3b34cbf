// A bullet that flies along a route of points, turning gradually towards each.
//
// Each frame it targets the route's first point: it turns its forward direction a fraction
// of the way there (a linear blend of directions), steps the full frame's distance towards
// the point, and, when the point was within that step, drops it; the last point is never
// dropped: reaching it starts the fade. A point at the bullet's own position (the muzzle
// the route starts with, or a repeated point) is consumed without moving or turning.
#pragma once

#include "core/bullets/bullet.h"
#include "core/path/path.h"

namespace stravo::core {

class TrajectoryBullet : public Bullet {
public:
    float m_rotationSmoothness = 0.35f;
    PathPointer m_path;

    // Starts the flight along `path`; the bullet owns the path from now on.
    void StartFlightOnTrajectory(PathPointer path, float speed);

protected:
    void FlyByRoute();
};

}  // namespace stravo::core
