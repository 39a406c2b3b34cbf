// The pose of a scene object: position, rotation and scale, local to its parent.
//
// Axes: +X right, +Y up, +Z forward.
//
// World values are cached. Each transform keeps its world matrix, rotation and scale with a
// stale mark; changing a local value, or moving the object under another parent, marks it
// and everything below it stale. The marks keep one rule: below a stale transform every
// transform is stale too, so marking stops at the first one already marked, and a change
// costs one visit per transform that was up to date. A query on an up-to-date transform
// costs nothing; on a stale one, one affine product per stale level of its chain. Writing a
// local value equal to the one kept changes nothing and marks nothing.
//
// `moveCount()` grows each time an up-to-date transform is marked stale: two equal counts,
// the world pose read after each, are the same world pose. Systems that copy poses compare
// it to skip what did not move.
//
// A system that copies the poses of many transforms (the physics world) watches them
// instead of asking each one (`MovedTransforms`): a watched transform that goes from up to
// date to stale puts itself on the system's list, once until the system takes it off.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace engine {

class SceneObject;
class MovedTransforms;

// What a system that watches transforms (`MovedTransforms`) keeps for one of them, handed
// back with it: a base of the system's own record.
struct WatchNote {};

// One transform is three lines of memory: a line of links and marks, then its local values
// and its world pose (the world matrix is kept without the bottom row of an affine matrix,
// always 0, 0, 0, 1).
class alignas(64) Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    SceneObject& object() const { return *owner_; }
    Transform* parent() const { return parent_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& position) {
        if (position != localPosition_) {
            localPosition_ = position;
            markMoved();
        }
    }
    void setLocalRotation(const glm::quat& rotation) {
        const glm::quat unit = glm::normalize(rotation);
        if (unit != localRotation_) {
            localRotation_ = unit;
            markMoved();
        }
    }
    void setLocalScale(const glm::vec3& scale) {
        if (scale != localScale_) {
            localScale_ = scale;
            markMoved();
        }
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
    glm::mat4 localToWorld() const { return glm::mat4(world().matrix); }
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    // How many times the world pose went from up to date to stale (see the top of this file).
    std::uint64_t moveCount() const { return moves_; }

private:
    friend class SceneObject;
    friend class Scene;
    friend class MovedTransforms;

    struct World {
        glm::mat4x3 matrix{1.0f};  // local to world, its bottom row left out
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

    static constexpr std::uint32_t kNotListed = ~std::uint32_t(0);

    // What marking and refreshing read, together (the owner only beside them).
    SceneObject* owner_;
    Transform* parent_ = nullptr;  // the parent object's transform, kept by SceneObject
    // The transforms of the first child and of the next sibling (none: the last, or a root),
    // kept by SceneObject in the order of its children.
    Transform* firstChild_ = nullptr;
    Transform* nextSibling_ = nullptr;
    std::uint64_t moves_ = 0;
    MovedTransforms* watcher_ = nullptr;  // see MovedTransforms below
    WatchNote* note_ = nullptr;
    std::uint32_t listedAt_ = kNotListed;  // place on the watcher's list, while listed
    mutable bool stale_ = true;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable World world_;
};
static_assert(sizeof(Transform) == 192, "a transform is three lines of memory");

// Asks for the memory lines of `transform` that reading or writing its pose touches, for
// loops that visit transforms scattered over the heap. The address alone will do: asking for
// one whose transform is gone reads nothing.
inline void prefetchTransformAt(const void* transform) {
    const char* at = static_cast<const char*>(transform);
    for (std::size_t offset = 0; offset < sizeof(Transform); offset += 64) {
        __builtin_prefetch(at + offset);
    }
}
inline void prefetchTransform(const Transform& transform) {
    prefetchTransformAt(&transform);
}

// The transforms a system watches that moved since it last took them, so that the system
// visits what moved instead of asking everything it watches. The guarantee: a watched
// transform that is stale is on the list (it listed itself when it went stale, or when it
// was watched while stale) until `take` hands it out; a system that reads the world pose of
// what it is handed keeps the guarantee. Each transform is listed at most once; a transform
// that stops being watched leaves the list at once, in constant time. Whoever owns the list
// unwatches every transform before the list goes.
class MovedTransforms {
public:
    MovedTransforms() = default;
    MovedTransforms(const MovedTransforms&) = delete;
    MovedTransforms& operator=(const MovedTransforms&) = delete;

    // Watches `transform` (for this list alone), with the system's `note` for it; listed at
    // once when it is stale now.
    void watch(Transform& transform, WatchNote& note);
    // Stops watching it, taking it off the list.
    void unwatch(Transform& transform);
    // Hands out the listed transforms with their notes, in the order they were listed, and
    // empties the list. Each is off the list when handed out: one that goes stale again
    // meanwhile is listed anew. The visits are bound by memory (each transform and what its
    // note leads to lie anywhere), so the transforms and notes a few visits ahead are asked
    // for early, and `ahead(note)` is told of each note two visits before its own, to ask for
    // what its visit will read.
    template <class Visit, class Ahead>
    void take(Visit visit, Ahead ahead) {
        taking_.swap(listed_);
        const std::size_t count = taking_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i + kFetchTransform < count && taking_[i + kFetchTransform]) {
                prefetchTransform(*taking_[i + kFetchTransform]);
            }
            if (i + kFetchNote < count && taking_[i + kFetchNote]) {
                __builtin_prefetch(taking_[i + kFetchNote]->note_);
            }
            if (i + kTellAhead < count && taking_[i + kTellAhead]) {
                ahead(*taking_[i + kTellAhead]->note_);
            }
            if (Transform* transform = taking_[i]) {
                transform->listedAt_ = Transform::kNotListed;
                visit(*transform, *transform->note_);
            }
        }
        taking_.clear();
    }
    std::size_t size() const { return listed_.size(); }

private:
    friend class Transform;
    static constexpr std::size_t kFetchTransform = 8;
    static constexpr std::size_t kFetchNote = 4;
    static constexpr std::size_t kTellAhead = 2;
    void list(Transform& transform) {
        transform.listedAt_ = static_cast<std::uint32_t>(listed_.size());
        listed_.push_back(&transform);
    }

    std::vector<Transform*> listed_;
    std::vector<Transform*> taking_;  // the list being handed out (kept for its room)
};

// The rotation that turns +Z to `forward` with +Y as near to `up` as it can be; the identity
// for a zero `forward`, and a turn about X when `forward` is parallel to `up`.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));

// Euler degrees (applied Z, then X, then Y) to a rotation, and back.
glm::quat eulerDegreesToQuat(const glm::vec3& degrees);
glm::vec3 quatToEulerDegrees(const glm::quat& rotation);

}  // namespace engine
