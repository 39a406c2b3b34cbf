// The physics world: the simulation of a runtime's colliders, rigid bodies and joints (on
// Bullet), their trigger contacts, and ray casts. One per runtime,
// `runtime.system<PhysicsWorld>()`; colliders, bodies and joints join it when enabled.
//
// Each physics step (fixed 0.02 s of game time), after the components' onPhysicsStep:
//   1. kinematic bodies, static colliders and triggers take their objects' poses, and so does
//      a dynamic body whose object code moved; an object whose world scale changed the shape
//      of its colliders has them marked changed
//   2. colliders, bodies and joints enabled, disabled or changed (through their setters, or
//      by a change of the layer table) since the last step take effect; nothing else is
//      rebuilt
//   3. the simulation advances by one step (in `substeps()` equal parts)
//   4. dynamic bodies write their poses back to their objects, parents before children
//   5. trigger contacts begin and end (below)
// A ray cast does steps 1 and 2 first, so it sees the scene as it is now.
//
// Trigger contacts. A trigger reports a contact with every other collider it overlaps whose
// layer may collide with its own, except colliders on its own object. A contact begins when
// the two start to overlap and ends when they stop, or when either collider is disabled or
// destroyed while they touch (reported from its onDisabled, at once). Both objects hear of
// it: every enabled component of the trigger's object gets onContactBegin/End(other), then
// every enabled component of the other object gets it with the trigger. An object that is
// being deactivated or destroyed hears nothing more; the other side still hears the end.
// A contact also ends at the next step when its trigger stops being one, or a layer change
// leaves the pair on layers that may not collide. Every reported begin is followed by
// exactly one end.
//
// Moving triggers do not tunnel. A trigger is swept along the straight line from where it
// was at the previous step (or where it was enabled, or became a trigger) to where it is now,
// so a collider that it crossed in between still gets its begin and its end. The sweep keeps
// the trigger's current rotation, and sees the other collider where it is now (for two
// triggers, the sweep follows their relative motion).
//
// Order of the reports of one step: triggers in ascending id (ids grow in the order
// colliders are enabled); for one trigger, in the order its path met them: at the same point
// of the path, ends of old contacts first, then begins, then ends of contacts that began
// along the same path; remaining ties by the other collider's id. Two triggers make one pair,
// reported with the lower id as the trigger. Disabling a collider ends its contacts in
// ascending order of the other collider's id.
//
// Ray casts see every enabled collider on the layers of their mask, triggers included unless
// told otherwise (a press on a trigger counts: see the input system). A ray that starts inside
// a collider does not hit that collider.
#pragma once

#include "engine/physics/physics_layers.h"
#include "engine/physics/ray.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

class Collider;
class Joint;
class RigidBody;
namespace physics_detail {
class Simulation;
}

struct RayHit {
    Handle<Collider> collider;  // none once the collider's destruction is asked
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit length, facing the ray
    float distance = 0.0f;   // from the ray's origin to `point`
};

enum class TriggerHits { Include, Ignore };

class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    PhysicsLayers& layers();
    const PhysicsLayers& layers() const;
    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);
    // How many equal parts the simulation splits each physics step into (1 to 8, default 1).
    // More parts keep joints stiffer and contacts shallower on hard impacts, at that many
    // times the cost of the simulation.
    void setSubsteps(int substeps);
    int substeps() const;

    // The first collider along the ray from `origin` in `direction` (need not be unit length)
    // within `maxDistance`, on a layer of `layerMask`; none when nothing is hit or the
    // direction is zero. Sees the objects' poses as they are now.
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, std::uint32_t layerMask = PhysicsLayers::kAll,
                                  TriggerHits triggers = TriggerHits::Include);
    std::optional<RayHit> raycast(const Ray& ray, float maxDistance,
                                  std::uint32_t layerMask = PhysicsLayers::kAll,
                                  TriggerHits triggers = TriggerHits::Include) {
        return raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers);
    }

    // Whether the trigger contact between two colliders is open (in either role).
    bool touching(const Collider& a, const Collider& b) const;
    // Open trigger contacts, for checks.
    std::size_t contactCount() const;
    // How many colliders, bodies and joints the world has built into the simulation so far
    // (a rebuild counts again), for checks that an unchanged world rebuilds nothing.
    std::uint64_t buildCount() const;
    // Real time spent so far inside Bullet's own stepping, for benchmarks that weigh the
    // engine's work around it.
    double steppingSeconds() const;

    void onPhysicsStep() override;
    void onTeardown() override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class Joint;

    void add(Collider& collider);
    void remove(Collider& collider);
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Joint& joint);
    void remove(Joint& joint);
    // A setter changed a field the world builds from; a body's gravity and damping are
    // updated in place (`rebuild` false).
    void changed(const Collider& collider);
    void changed(const RigidBody& body, bool rebuild);

    Runtime& runtime_;
    std::unique_ptr<physics_detail::Simulation> simulation_;
};

}  // namespace engine
