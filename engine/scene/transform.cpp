#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

Transform* Transform::parent() const {
    SceneObject* parentObject = owner_->parent();
    return parentObject ? &parentObject->transform() : nullptr;
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(eulerDegreesToQuat(degrees));
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

void Transform::refresh() const {
    if (const Transform* up = parent()) {
        const World& above = up->world();
        world_.matrix = above.matrix * localMatrix();
        world_.rotation = glm::normalize(above.rotation * localRotation_);
        world_.scale = above.scale * localScale_;
    } else {
        world_.matrix = localMatrix();
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    stale_ = false;
}

void Transform::markSubtree() {
    stale_ = true;
    ++moves_;
    for (const auto& child : owner_->children()) {
        child->transform().markMoved();
    }
}

void Transform::setPosition(const glm::vec3& position) {
    const Transform* up = parent();
    localPosition_ = up ? up->inverseTransformPoint(position) : position;
    markMoved();
}

void Transform::setRotation(const glm::quat& rotation) {
    const Transform* up = parent();
    localRotation_ = glm::normalize(up ? glm::inverse(up->rotation()) * rotation : rotation);
    markMoved();
}

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocal() * glm::vec4(world, 1.0f));
}

glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float length = glm::length(forward);
    if (!(length > 1e-6f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    const glm::vec3 f = forward / length;
    glm::vec3 side = glm::cross(up, f);
    if (glm::length(side) < 1e-6f) {
        side = glm::vec3(1, 0, 0);  // straight up or down: keep +X as the side
    }
    side = glm::normalize(side);
    const glm::vec3 realUp = glm::cross(f, side);
    return glm::normalize(glm::quat_cast(glm::mat3(side, realUp, f)));
}

glm::quat eulerDegreesToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 quatToEulerDegrees(const glm::quat& q) {
    // Inverse of qy * qx * qz: read the angles off the rotation matrix.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y;
    float z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (degrees[i] < 0.0f) {
            degrees[i] += 360.0f;
        }
        if (degrees[i] >= 360.0f) {
            degrees[i] -= 360.0f;
        }
    }
    return degrees;
}

}  // namespace engine
