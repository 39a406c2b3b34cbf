// The pose of a scene object: position, rotation and scale, local to its parent.
//
// Axes: +X right, +Y up, +Z forward. World values are derived from the chain of parents
// on each query (hierarchies here are shallow), so there is no cached state to go stale.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& position) { localPosition_ = position; }
    void setLocalRotation(const glm::quat& rotation) { localRotation_ = glm::normalize(rotation); }
    void setLocalScale(const glm::vec3& scale) { localScale_ = scale; }
    // Rotation from Euler angles in degrees (applied Z, then X, then Y).
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    // The world scale, ignoring any skew a rotated parent's non-uniform scale would add.
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

private:
    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

// The rotation that turns +Z to `forward` with +Y as near to `up` as it can be; the identity
// for a zero `forward`, and a turn about X when `forward` is parallel to `up`.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Euler degrees (applied Z, then X, then Y) to a rotation, and back.
glm::quat eulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 quatToEulerDegrees(const glm::quat& rotation);

}  // namespace engine
