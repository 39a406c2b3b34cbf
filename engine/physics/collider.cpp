/*
 * Ties every collider shape to the physics world: enabling adds it, disabling removes it, and a
 * changed field is reported while it has a record there. World bounds come from the derived
 * class's shape, turned by the object's rotation.
 */
#include "engine/physics/collider.h"

#include "engine/content/registration.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/simulation.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <glm/gtc/quaternion.hpp>

namespace engine {

const Registration<Collider> Collider::registration_ =
    registerComponent<Collider>("Collider")
        .field("center", &Collider::m_center, NumberRule::Finite)
        .field("isTrigger", &Collider::m_isTrigger)
        .field("layer", &Collider::m_layer);

void Collider::markChanged() {
    if (record_) {
        runtime().system<PhysicsWorld>().changed(*this);
    }
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    const ColliderShape s = shape(t.lossyScale());
    // Starts from the raw centre, because s.center already has the scale applied.
    const glm::vec3 center = t.transformPoint(m_center);
    const glm::mat3 rotation = glm::mat3_cast(t.rotation());
    glm::vec3 extent{0.0f};
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // The extent of a rotated box along each world axis.
            const glm::mat3 absolute{glm::abs(rotation[0]), glm::abs(rotation[1]),
                                     glm::abs(rotation[2])};
            // Absolute values add up each local axis's reach: half extents (1, 2, 3) turned 90
            // degrees about Z give (2, 1, 3).
            extent = absolute * s.halfExtents;
            break;
        }
        case ColliderShape::Kind::Sphere:
            extent = glm::vec3(s.radius);
            break;
        case ColliderShape::Kind::Capsule:
            // The reach of the segment between the cap centres, plus the radius on every side.
            extent = glm::abs(rotation[s.axis]) * s.halfHeight + glm::vec3(s.radius);
            break;
    }
    return Bounds{center - extent, center + extent};
}

RigidBody* Collider::attachedBody() const {
    return object().component<RigidBody>();
}

std::uint32_t Collider::physicsId() const {
    return record_ ? record_->id : 0;
}

void Collider::onEnabled() {
    runtime().system<PhysicsWorld>().add(*this);
}

void Collider::onDisabled() {
    // There may be no physics world to leave, so it is looked up and checked first.
    if (PhysicsWorld* world = runtime().findSystem<PhysicsWorld>()) {
        world->remove(*this);
    }
}

}  // namespace engine
