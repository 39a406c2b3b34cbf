/*
 * Ties a joint's time in the physics world to its enabled state: enabling makes the world fill
 * `record_`, disabling makes it clear it, and physicsId() reads the id through that pointer.
 */
#include "engine/physics/joint.h"

#include "engine/content/registration.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/simulation.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

const auto registered = registerComponent<Joint>("Joint")
                            .field("connectedBody", &Joint::m_connectedBody)
                            .field("anchor", &Joint::m_anchor)
                            .field("axis", &Joint::m_axis);

}  // namespace

std::uint32_t Joint::physicsId() const {
    return record_ ? record_->id : 0;
}

void Joint::onEnabled() {
    runtime().system<PhysicsWorld>().add(*this);
}

void Joint::onDisabled() {
    // findSystem can return null, and then there is no world to leave.
    if (PhysicsWorld* world = runtime().findSystem<PhysicsWorld>()) {
        world->remove(*this);
    }
}

}  // namespace engine
