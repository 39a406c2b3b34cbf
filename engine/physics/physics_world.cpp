/*
 * Gives components and game code a narrow front to the Simulation, which does the work and owns
 * the layer table. Each collider, body or joint is linked to the simulation by its `record_`
 * pointer: add() sets it, remove() clears it, and changed() does nothing while it is null. The
 * runtime drives the simulation through onPhysicsStep() and empties it through onTeardown().
 */
#include "engine/physics/physics_world.h"

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/simulation.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), simulation_(std::make_unique<physics_detail::Simulation>(runtime)) {}

// Defined here because the header only forward-declares Simulation, and unique_ptr needs the
// complete type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsLayers& PhysicsWorld::layers() {
    return simulation_->layers;
}
const PhysicsLayers& PhysicsWorld::layers() const {
    return simulation_->layers;
}
glm::vec3 PhysicsWorld::gravity() const {
    return simulation_->gravity();
}
void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    simulation_->setGravity(gravity);
}
void PhysicsWorld::setSubsteps(int substeps) {
    simulation_->setSubsteps(substeps);
}
int PhysicsWorld::substeps() const {
    return simulation_->substeps();
}

// Not const, because a cast first brings the simulation up to date with the scene.
std::optional<RayHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, std::uint32_t layerMask,
                                            TriggerHits triggers) {
    return simulation_->raycast(origin, direction, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    // An id of 0 means the collider is not in the world, so the answer is false without asking the
    // simulation.
    const std::uint32_t first = a.physicsId();
    const std::uint32_t second = b.physicsId();
    return first && second && simulation_->touching(first, second);
}

std::size_t PhysicsWorld::contactCount() const {
    return simulation_->contactCount();
}

std::uint64_t PhysicsWorld::buildCount() const {
    return simulation_->buildCount();
}

double PhysicsWorld::steppingSeconds() const {
    return simulation_->steppingSeconds();
}

void PhysicsWorld::onPhysicsStep() {
    simulation_->step(runtime_.clock().physicsStep());
}

void PhysicsWorld::onTeardown() {
    simulation_->clear();
}

void PhysicsWorld::add(Collider& collider) {
    // The component keeps the address of the record, so the simulation must not move the record
    // while the component is in the world.
    collider.record_ = &simulation_->add(collider);
}

void PhysicsWorld::remove(Collider& collider) {
    if (physics_detail::ColliderRecord* record = collider.record_) {
        // The pointer is cleared only after the removal, unlike for bodies and joints, so code
        // that runs during the call still finds the collider's record.
        simulation_->remove(*record);
        collider.record_ = nullptr;
    }
}

void PhysicsWorld::add(RigidBody& body) {
    body.record_ = &simulation_->add(body);
}

void PhysicsWorld::remove(RigidBody& body) {
    if (physics_detail::BodyRecord* record = body.record_) {
        // Cleared first, so during the removal the body already counts as out of the world and its
        // physicsId() is 0.
        body.record_ = nullptr;
        simulation_->remove(*record);
    }
}

void PhysicsWorld::add(Joint& joint) {
    joint.record_ = &simulation_->add(joint);
}

void PhysicsWorld::remove(Joint& joint) {
    if (physics_detail::JointRecord* record = joint.record_) {
        joint.record_ = nullptr;
        simulation_->remove(*record);
    }
}

void PhysicsWorld::changed(const Collider& collider) {
    if (physics_detail::ColliderRecord* record = collider.record_) {
        simulation_->changed(*record);
    }
}

void PhysicsWorld::changed(const RigidBody& body, bool rebuild) {
    if (physics_detail::BodyRecord* record = body.record_) {
        simulation_->changed(*record, rebuild);
    }
}

}  // namespace engine
