// The pose of a scene object: position, rotation and scale, local to its parent.
//
// Axes: +X right, +Y up, +Z forward.
//
// World values are cached. Each transform keeps its world matrix, rotation and scale with a
// stale mark; changing a local value, or moving the object under another parent, marks it
// and everything below it stale. The marks keep one rule: below a stale transform every
// transform is stale too, so marking stops at the first one already marked, and a change
// costs one visit per transform that was up to date. A query on an up-to-date transform
// costs nothing; on a stale one, one multiply per stale level of its chain.
//
// `moveCount()` grows each time an up-to-date transform is marked stale: two equal counts,
// the world pose read after each, are the same world pose. Systems that copy poses (the
// physics world) compare it to skip what did not move.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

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
    void setLocalPosition(const glm::vec3& position) {
        localPosition_ = position;
        markMoved();
    }
    void setLocalRotation(const glm::quat& rotation) {
        localRotation_ = glm::normalize(rotation);
        markMoved();
    }
    void setLocalScale(const glm::vec3& scale) {
        localScale_ = scale;
        markMoved();
    }
    // Rotation from Euler angles in degrees (applied Z, then X, then Y).
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const { return glm::vec3(world().matrix[3]); }
    glm::quat rotation() const { return world().rotation; }
    // The world scale, ignoring any skew a rotated parent's non-uniform scale would add.
    glm::vec3 lossyScale() const { return world().scale; }
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::mat4 localMatrix() const;
    const glm::mat4& localToWorld() const { return world().matrix; }
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    // How many times the world pose went from up to date to stale (see the top of this file).
    std::uint64_t moveCount() const { return moves_; }

private:
    friend class SceneObject;
    friend class Scene;

    struct World {
        glm::mat4 matrix{1.0f};  // local to world
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    const World& world() const {
        if (stale_) {
            refresh();
        }
        return world_;
    }
    void refresh() const;
    // This transform's world pose changed (a local value, or its parent): it and everything
    // below it go stale.
    void markMoved() {
        if (!stale_) {
            markSubtree();
        }
    }
    void markSubtree();

    SceneObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable World world_;
    mutable bool stale_ = true;
    std::uint64_t moves_ = 0;
};

// The rotation that turns +Z to `forward` with +Y as near to `up` as it can be; the identity
// for a zero `forward`, and a turn about X when `forward` is parallel to `up`.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Euler degrees (applied Z, then X, then Y) to a rotation, and back.
glm::quat eulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 quatToEulerDegrees(const glm::quat& rotation);

}  // namespace engine
