#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    setLocalRotation(eulerDegreesToQuat(degrees));
}

namespace {

// Both matrices are affine (their bottom row is 0, 0, 0, 1), so the product skips that row:
// the same sums, term for term and in the same order, as the full product, without the terms
// that are zero. With SSE2 the three rows go at once (each lane adds what the scalar code
// adds, in its order: the result is the same to the bit).
#if defined(__SSE2__)
void composeAffine(const glm::mat4x3& above, const glm::mat4& local, glm::mat4x3& out) {
    const auto column = [&above](int c) {
        return _mm_setr_ps(above[c].x, above[c].y, above[c].z, 0.0f);
    };
    const __m128 x = column(0);
    const __m128 y = column(1);
    const __m128 z = column(2);
    __m128 rows[4];
    for (int c = 0; c < 4; ++c) {
        const glm::vec4& l = local[c];
        rows[c] =
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(l.x)), _mm_mul_ps(y, _mm_set1_ps(l.y))),
                       _mm_mul_ps(z, _mm_set1_ps(l.z)));
    }
    rows[3] = _mm_add_ps(rows[3], column(3));
    for (int c = 0; c < 4; ++c) {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, rows[c]);
        out[c] = glm::vec3(lanes[0], lanes[1], lanes[2]);
    }
}
#else
void composeAffine(const glm::mat4x3& above, const glm::mat4& local, glm::mat4x3& out) {
    const glm::vec3& x = above[0];
    const glm::vec3& y = above[1];
    const glm::vec3& z = above[2];
    for (int column = 0; column < 3; ++column) {
        const glm::vec4& c = local[column];
        out[column] = x * c.x + y * c.y + z * c.z;
    }
    const glm::vec4& t = local[3];
    out[3] = x * t.x + y * t.y + z * t.z + above[3];
}
#endif

}  // namespace

// Translation times rotation times scale, built as its columns.
glm::mat4 Transform::localMatrix() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return glm::mat4(glm::vec4(r[0] * localScale_.x, 0.0f), glm::vec4(r[1] * localScale_.y, 0.0f),
                     glm::vec4(r[2] * localScale_.z, 0.0f), glm::vec4(localPosition_, 1.0f));
}

void Transform::refresh() const {
    if (const Transform* up = parent_) {
        const World& above = up->world();
        composeAffine(above.matrix, localMatrix(), world_.matrix);
        world_.rotation = glm::normalize(above.rotation * localRotation_);
        world_.scale = above.scale * localScale_;
    } else {
        world_.matrix = glm::mat4x3(localMatrix());
        world_.rotation = localRotation_;
        world_.scale = localScale_;
    }
    stale_ = false;
}

void Transform::markSubtree() {
    stale_ = true;
    ++moves_;
    if (watcher_ && listedAt_ == kNotListed) {
        watcher_->list(*this);
    }
    for (Transform* child = firstChild_; child;) {
        // Siblings lie anywhere in memory: the next one is asked for before this one's subtree.
        Transform* next = child->nextSibling_;
        if (next) {
            __builtin_prefetch(next);
        }
        child->markMoved();
        child = next;
    }
}

void MovedTransforms::watch(Transform& transform, WatchNote& note) {
    transform.watcher_ = this;
    transform.note_ = &note;
    if (transform.stale_ && transform.listedAt_ == Transform::kNotListed) {
        list(transform);
    }
}

void MovedTransforms::unwatch(Transform& transform) {
    const std::uint32_t at = transform.listedAt_;
    if (at != Transform::kNotListed) {
        // On the list, or on the one being handed out when a visit unwatches it.
        for (std::vector<Transform*>* list : {&listed_, &taking_}) {
            if (at < list->size() && (*list)[at] == &transform) {
                (*list)[at] = nullptr;
            }
        }
    }
    transform.listedAt_ = Transform::kNotListed;
    transform.watcher_ = nullptr;
    transform.note_ = nullptr;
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
