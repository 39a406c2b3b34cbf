#include "engine/physics/joint.h"

#include "engine/content/registration.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

const auto registered = registerComponent<Joint>("Joint")
                            .field("m_connectedBody", &Joint::m_connectedBody)
                            .field("m_anchor", &Joint::m_anchor)
                            .field("m_axis", &Joint::m_axis);

}  // namespace

std::uint32_t Joint::physicsId() const { return world_ ? world_->idOf(*this) : 0; }

void Joint::onEnabled() {
    world_ = &runtime().system<PhysicsWorld>();
    world_->add(*this);
}

void Joint::onDisabled() {
    if (world_) {
        world_->remove(*this);
    }
}

}  // namespace engine
