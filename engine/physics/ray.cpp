/*
 * Builds planes from points and intersects rays with them.
 */
#include "engine/physics/ray.h"

#include <cmath>

namespace engine {

// The three points must not lie on one line, or the cross product has no direction to normalize.
Plane Plane::fromPoints(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
    return Plane(normal, -glm::dot(normal, a));
}

float Plane::intersect(const Ray& ray) const {
    const float along = glm::dot(ray.direction, normal);
    if (std::abs(along) < 1e-6f) {
        return 0.0f;  // parallel
    }
    // From height 5 straight down onto the default plane: -(5 + 0) / -1 = 5.
    return -(glm::dot(ray.origin, normal) + distance) / along;
}

}  // namespace engine
