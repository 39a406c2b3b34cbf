// Joints: hold two rigid bodies together at a pivot, as the limbs of a ragdoll are.
//
// A joint sits on an object with a `RigidBody` and ties it to `m_connectedBody` (or, when that
// is none, to a fixed point of the world). `m_anchor` is the pivot in the object's frame and
// `m_axis` the joint's main axis there (the twist axis of a cone-twist joint, the hinge axis of
// a hinge). The joint's rest pose is the pose the two bodies have when the joint first takes
// effect (their first physics step together): limits are angles away from that pose. Bodies
// held by a joint do not collide with each other.
//
// A joint takes effect while it is enabled and both bodies are in the world, and is
// remade when either body is rebuilt (for instance when it switches to or from kinematic).
// When the connected body is destroyed the joint holds nothing any more; it does not fall
// back to holding its body to the world.
#pragma once

#include "engine/physics/rigid_body.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class Simulation;
struct JointRecord;
}  // namespace physics_detail

// The limits of a joint, in radians, for the world to build the constraint from.
struct JointLimits {
    enum class Kind { ConeTwist, Hinge };
    Kind kind = Kind::ConeTwist;
    glm::vec3 axis{1.0f, 0.0f, 0.0f};       // twist or hinge axis, in the object's frame
    glm::vec3 swingAxis{0.0f, 0.0f, 1.0f};  // cone twist: the axis of the first swing limit
    float swing1 = 0.0f;                    // cone twist: swing about `swingAxis`
    float swing2 = 0.0f;                    // cone twist: swing about axis x swingAxis
    float twist = 0.0f;                     // cone twist: twist about `axis`, either way
    float lower = 0.0f;                     // hinge
    float upper = 0.0f;                     // hinge
};

class Joint : public Component {
public:
    Handle<RigidBody> m_connectedBody;
    glm::vec3 m_anchor{0.0f};
    glm::vec3 m_axis{1.0f, 0.0f, 0.0f};

    virtual JointLimits limits() const = 0;
    // The joint's id in the physics world while it is in it, 0 otherwise.
    std::uint32_t physicsId() const;

    void onEnabled() final;
    void onDisabled() final;

private:
    friend class PhysicsWorld;
    friend class physics_detail::Simulation;
    physics_detail::JointRecord* record_ = nullptr;
    // The rest frames, fixed when the joint first takes effect: the joint's frame in this
    // object's frame, and the same frame in the connected object's frame (or in the world).
    bool framesFixed_ = false;
    const RigidBody* framesWith_ = nullptr;  // the connected body they were fixed with
    glm::vec3 ownOrigin_{0.0f};
    glm::quat ownBasis_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 connectedOrigin_{0.0f};
    glm::quat connectedBasis_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
