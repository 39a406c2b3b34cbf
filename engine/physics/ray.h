// Rays and planes: the geometry of camera rays and of the path plane.
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

    glm::vec3 pointAt(float distance) const { return origin + direction * distance; }
};

// A plane: the points p with dot(normal, p) + distance == 0; the normal has unit length.
struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;

    Plane() = default;
    Plane(const glm::vec3& unitNormal, float signedDistance)
        : normal(unitNormal), distance(signedDistance) {}
    // Through three points; the normal is normalize(cross(b - a, c - a)).
    static Plane fromPoints(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

    // The signed distance along the ray at which the ray's line meets the plane (negative
    // when the plane lies behind the ray's origin), or 0 when the ray is parallel to it.
    float intersect(const Ray& ray) const;
    float distanceToPoint(const glm::vec3& point) const {
        return glm::dot(normal, point) + distance;
    }
};

}  // namespace engine
