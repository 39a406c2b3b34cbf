// The physics world's records and their Bullet objects: the step, poses, building (in the
// order simulation.h lists), ray casts. Trigger contacts are in trigger_contacts.cpp.
#include "engine/physics/simulation.h"

#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine::physics_detail {
namespace {

// Pairs of two static or kinematic objects never push each other: Bullet need not look at them.
struct PairFilter : btOverlapFilterCallback {
    // Installing a filter callback replaces Bullet's own group and mask test, so that test has to
    // be made here as well. A pair refused here never reaches the narrow phase.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        // Both sides must accept each other. An object with mask 0, such as a trigger on its own,
        // therefore pairs with nothing.
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
            return false;
        }
        // For proxies made by a collision world, the client object is the btCollisionObject
        // itself, so the cast holds for standalone colliders and rigid bodies alike.
        const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(first->isStaticOrKinematicObject() && second->isStaticOrKinematicObject());
    }
};

// Asks for lines `from` to `to` (exclusive) of what `record` points at, when it points.
void prefetchLines(const void* record, int from, int to) {
    if (record) {
        // The stride is 64 bytes, so from 1 to 4 covers bytes 64 up to 256 of the record. A
        // prefetch is only a hint: it changes no state, and running past the record's end does not
        // fault.
        for (int line = from; line < to; ++line) {
            __builtin_prefetch(static_cast<const char*>(record) + 64 * line);
        }
    }
}

// Removes by address, not by value, and keeps the order of what remains. A record that is not
// listed leaves the list as it was.
template <class Record>
void eraseFrom(std::vector<Record*>& list, const Record& record) {
    list.erase(std::remove(list.begin(), list.end(), &record), list.end());
}

// The floor for box half extents and for radii, so that a zero size or a zero scale still gives
// Bullet a shape with some volume.
constexpr float kSmallest = 1e-4f;

// Sizes arrive already scaled in the ColliderShape. The centre is not part of the Bullet shape: it
// goes into the transform of the collision object, or into the child offset inside a compound.
std::unique_ptr<btConvexShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(
                toBt(glm::max(s.halfExtents, glm::vec3(kSmallest))));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(s.radius, kSmallest));
        case ColliderShape::Kind::Capsule: {
            const float radius = std::max(s.radius, kSmallest);
            // Bullet's capsule height is the distance between the centres of the two end caps. A
            // halfHeight of 0.5 with a radius of 0.25 gives a height of 1.0 and a capsule 1.5 long
            // from tip to tip.
            const float height = 2.0f * s.halfHeight;
            if (s.axis == 0) {
                return std::make_unique<btCapsuleShapeX>(radius, height);
            }
            if (s.axis == 2) {
                return std::make_unique<btCapsuleShapeZ>(radius, height);
            }
            // Axis 1, and any value other than 0 and 2, gives a capsule along Y.
            return std::make_unique<btCapsuleShape>(radius, height);
        }
    }
    // Reached only for a kind outside the enum, since each case above returns.
    return nullptr;
}

// Half the thinnest dimension, not the whole of it: half extents (0.5, 0.1, 2) give 0.1. For a
// capsule the radius is taken and the length ignored. makeRigidBody sets its continuous collision
// limits from this.
float smallestExtent(const ColliderShape& s) {
    if (s.kind == ColliderShape::Kind::Box) {
        return std::max(std::min(s.halfExtents.x, std::min(s.halfExtents.y, s.halfExtents.z)),
                        kSmallest);
    }
    return std::max(s.radius, kSmallest);
}

// A root object has depth 0 and its child depth 1. The write-back order sorts on this, so that a
// parent is placed before the objects under it.
int depthOf(const SceneObject& object) {
    int depth = 0;
    for (const SceneObject* up = object.parent(); up; up = up->parent()) {
        ++depth;
    }
    return depth;
}

// An orthonormal basis whose first column is `first` and whose third lies as close to `third`
// as it can.
glm::mat3 basisFrom(glm::vec3 first, glm::vec3 third) {
    // A direction too short to normalise falls back to X rather than dividing by almost zero.
    first = glm::length(first) > 1e-6f ? glm::normalize(first) : glm::vec3(1, 0, 0);
    // Takes out the part of `third` that runs along `first`: with first (1,0,0), a third of
    // (1,0,1) becomes (0,0,1).
    third -= first * glm::dot(first, third);
    // `third` was zero or parallel to `first`, so any perpendicular will do. The helper axis is X
    // unless `first` lies near X, then Y, which keeps the cross product away from zero.
    if (glm::length(third) < 1e-6f) {
        third =
            glm::cross(first, std::abs(first.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
    }
    third = glm::normalize(third);
    // The middle column is third × first, which makes the basis right-handed. quat_cast needs
    // that, as a mirrored matrix is not a rotation.
    return glm::mat3(first, glm::cross(third, first), third);
}

}  // namespace

// Puts the joint's axis where the matching Bullet constraint looks for it: a cone twists about the
// X of its frame, a hinge turns about the Z.
glm::mat3 jointBasis(const JointLimits& limits) {
    if (limits.kind == JointLimits::Kind::ConeTwist) {
        return basisFrom(limits.axis, limits.swingAxis);
    }
    // A hinge has no second direction to honour, so world Z is only a hint for the other two
    // columns. For axis (0,1,0) the result has columns (-1,0,0), (0,0,1) and (0,1,0).
    const glm::mat3 b = basisFrom(limits.axis, glm::vec3(0, 0, 1));
    return glm::mat3(b[1], b[2], b[0]);  // the same handedness, the axis third
}

// ---------------------------------------------------------------------------------------
// Poses

Pose worldPose(const Transform& transform) {
    return Pose{transform.position(), transform.rotation(), transform.lossyScale(),
                transform.localToWorld()};
}

// Turns a world pose into the local one under the current parent and leaves the local scale alone.
// The parent's pose is read at the time of the call, so a parent that is also to move must be
// written first.
void setWorldPose(Transform& transform, const glm::vec3& position, const glm::quat& rotation) {
    const Transform* parent = transform.parent();
    if (!parent) {
        transform.setLocalPosition(position);
        transform.setLocalRotation(rotation);
        return;
    }
    // The position goes through the parent's full matrix, scale included: under an unrotated
    // parent at (10,0,0) with scale 2, world (14,0,0) becomes local (2,0,0). The rotation below
    // uses only the parent's rotation.
    transform.setLocalPosition(
        glm::vec3(glm::inverse(parent->localToWorld()) * glm::vec4(position, 1.0f)));
    transform.setLocalRotation(glm::inverse(parent->rotation()) * rotation);
}

// ---------------------------------------------------------------------------------------
// Life of the simulation

Simulation::Simulation(Runtime& runtime)
    : runtime_(runtime), dispatcher_(&configuration_), pairFilter_(std::make_unique<PairFilter>()) {
    // The pair cache keeps a plain pointer, so pairFilter_ has to outlive the broadphase's use of
    // it.
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(pairFilter_.get());
    world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_,
                                                       &configuration_);
    world_->setGravity(toBt(gravity_));
    // Static colliders and triggers update their boxes themselves when they move.
    world_->setForceUpdateAllAabbs(false);
    // One shape shared by all bodies that have no solid collider. It belongs to the simulation,
    // not to the bodies that point at it.
    emptyShape_ = std::make_unique<btEmptyShape>();
}

// Everything leaves Bullet first. The watches go next, because the notes they point at live in the
// records that are destroyed with this object.
Simulation::~Simulation() {
    clear();
    for (auto& [object, own] : objects_) {
        moved_.unwatch(*own.transform);
    }
}

// Empties the Bullet world but keeps the records and marks them, so the next step or query builds
// everything again. Joints go first because their constraints refer to the rigid bodies. Bodies
// keep their velocities through unbuildBody.
void Simulation::clear() {
    for (const auto& joint : joints_) {
        if (joint->constraint) {
            unbuildJoint(*joint);
        }
    }
    for (const auto& body : bodies_) {
        unbuildBody(*body);
        markForBuild(*body);
    }
    for (const auto& collider : colliders_) {
        unbuildStandalone(*collider);
        markForBuild(*collider);
    }
    dirty_ = true;
}

void Simulation::setGravity(const glm::vec3& gravity) {
    // Kept here as well as in the world, because updateBody reads it when a body turns its gravity
    // back on.
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    for (const auto& body : bodies_) {
        // Bodies that opted out stay at zero whatever the world's new gravity is. A body not yet
        // built gets the same treatment in addBodyToWorld.
        if (body->rigid && !body->useGravity) {
            body->rigid->setGravity(btVector3(0, 0, 0));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Records

ColliderRecord& Simulation::add(Collider& collider) {
    // One counter numbers colliders, bodies and joints, so ids follow the order of creation across
    // all three. The address of the record is stored in the object's list, in trigger lists and in
    // Bullet's user pointers, so it must not change while the record lives.
    ColliderRecord& record = colliders_.add(nextId_++);
    record.collider = &collider;
    const Pose pose = worldPose(collider.transform());
    // The place a trigger's first sweep starts from. buildShape keeps it on the first build and
    // resets it only when a collider already built turns into a trigger.
    record.previous = shapeWorld(pose, collider.shape(pose.scale));
    record.own = &recordsFor(collider.object());
    record.own->colliders.push_back(&record);
    noteRecords(*record.own);
    // Marks the whole object, not just this collider: a body there has to gather its parts again
    // to take the new one in.
    markObject(collider.object());
    return record;
}

// Each structure that holds this record lets go of it before the last line frees it. The object is
// marked before forget, so its body is rebuilt without this collider. This collider's own mark is
// left in the list and drops out in takeMarked, where its id is no longer found.
void Simulation::remove(ColliderRecord& record) {
    endContactsOf(record.id);
    // The body's shape is, or contains, this collider's shape, so the body leaves Bullet before
    // that shape is freed.
    if (record.body) {
        unbuildBody(*record.body);
    }
    unbuildStandalone(record);
    listTrigger(record, false);
    const SceneObject& object = record.collider->object();
    markObject(object);
    // May erase the object's entry, which record.own points to. Hence unbuildStandalone, which
    // uses that pointer, runs earlier.
    forget(object, &ObjectRecords::colliders, record);
    colliders_.remove(record);
}

BodyRecord& Simulation::add(RigidBody& body) {
    BodyRecord& record = bodies_.add(nextId_++);
    record.body = &body;
    ObjectRecords& own = recordsFor(body.object());
    own.bodies.push_back(&record);
    noteRecords(own);
    markObject(body.object());
    return record;
}

// The colliders that were parts of the body are marked here too. On the next build they find no
// body to claim them and become static objects of their own. Joints held to the body lose their
// constraints in unbuildBody and go back to waiting.
void Simulation::remove(BodyRecord& record) {
    unbuildBody(record);
    const SceneObject& object = record.body->object();
    markObject(object);
    forget(object, &ObjectRecords::bodies, record);
    bodies_.remove(record);
    orderDirty_ = true;  // the write-back order is made again before the next write-back
}

JointRecord& Simulation::add(Joint& joint) {
    JointRecord& record = joints_.add(nextId_++);
    record.joint = &joint;
    // Nothing is built here: the bodies at the two ends may not be in the world yet. buildJoints
    // tries on the next build.
    waitingJoints_.push_back(record.id);
    dirty_ = true;
    return record;
}

// unbuildJoint puts the id back in the waiting list. That does no harm, since takeMarked skips ids
// whose record is gone.
void Simulation::remove(JointRecord& record) {
    if (record.constraint) {
        unbuildJoint(record);
    }
    joints_.remove(record);
}

ColliderRecord* Simulation::findCollider(std::uint32_t id) const {
    return colliders_.find(id);
}

void Simulation::changed(const ColliderRecord& record) {
    markObject(record.collider->object());
}

// Damping and gravity can be changed on a live rigid body, which updateBody does. Mass and the
// kinematic flag are read only in makeRigidBody, so a change to them needs `rebuild`.
void Simulation::changed(BodyRecord& record, bool rebuild) {
    if (rebuild) {
        markObject(record.body->object());
    } else {
        record.needsUpdate = true;
        updatedBodies_.push_back(record.id);
        dirty_ = true;
    }
}

// Colliders and bodies of an object are marked together because a body's shape, layers and centre
// of mass come from its colliders. An object without records only sets dirty_. Marking twice is
// fine: takeMarked drops duplicates.
void Simulation::markObject(const SceneObject& object) {
    if (const ObjectRecords* own = recordsOf(object)) {
        for (ColliderRecord* collider : own->colliders) {
            markForBuild(*collider);
        }
        for (BodyRecord* body : own->bodies) {
            markForBuild(*body);
        }
    }
    dirty_ = true;
}

void Simulation::markForBuild(ColliderRecord& record) {
    record.needsBuild = true;
    // Lists the id rather than the address, so a record removed before the next build is simply
    // not found.
    markedColliders_.push_back(record.id);
}

void Simulation::markForBuild(BodyRecord& record) {
    record.needsBuild = true;
    markedBodies_.push_back(record.id);
}

ObjectRecords& Simulation::recordsFor(SceneObject& object) {
    // Creates the entry on first use. Records and the watch keep its address, so entries must stay
    // in place while others are added or erased.
    ObjectRecords& own = objects_[&object];
    if (!own.transform) {
        own.transform = &object.transform();
        moved_.watch(*own.transform, own);
    }
    return own;
}

// Chooses what is handed out when the object's transform moves. With exactly one body and no
// standalone collider it is the body's own record, which saves going through the lists; otherwise
// it is the ObjectRecords. Call it after each change to the bodies or the standalone count, or the
// watch may point at a record that is gone.
void Simulation::noteRecords(ObjectRecords& own) {
    own.noteFronts();
    // The casts give both branches one type. One body with a trigger beside it has standalones ==
    // 1 and so takes the second branch.
    PoseNote& note = own.bodies.size() == 1 && own.standalones == 0
                         ? static_cast<PoseNote&>(*own.bodies.front())
                         : static_cast<PoseNote&>(own);
    moved_.watch(*own.transform, note);
}

// The pointer to member picks which of the object's two lists to erase from, so one function
// serves colliders and bodies.
template <class Record>
void Simulation::forget(const SceneObject& object, std::vector<Record*> ObjectRecords::*list,
                        const Record& record) {
    const auto found = objects_.find(&object);
    if (found == objects_.end()) {
        return;
    }
    eraseFrom(found->second.*list, record);
    // Points the watch away from the record that the caller is about to free, before the entry
    // itself may go.
    noteRecords(found->second);
    if (found->second.colliders.empty() && found->second.bodies.empty()) {
        moved_.unwatch(*found->second.transform);
        objects_.erase(found);
    }
}

const ObjectRecords* Simulation::recordsOf(const SceneObject& object) const {
    const auto found = objects_.find(&object);
    return found != objects_.end() ? &found->second : nullptr;
}

// When an object has several bodies, the first one listed stands for it. Joints attach to that
// one.
BodyRecord* Simulation::bodyOn(const SceneObject& object) const {
    const ObjectRecords* own = recordsOf(object);
    return own && !own->bodies.empty() ? own->bodies.front() : nullptr;
}

// Turns marked ids into records, in id order, so that the order of building does not depend on the
// order of the changes: 7, 3, 7 gives 3 then 7. The result is a separate list and `marked` is
// emptied, so a caller may mark again while it walks the result.
template <class Record>
std::vector<Record*> Simulation::takeMarked(std::vector<std::uint32_t>& marked,
                                            const RecordList<Record>& list) {
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    std::vector<Record*> records;
    records.reserve(marked.size());
    for (const std::uint32_t id : marked) {
        if (Record* record = list.find(id)) {
            records.push_back(record);
        }
    }
    marked.clear();
    return records;
}

// Keeps triggers_ sorted by id and free of duplicates. When the record is already in the state
// asked for, nothing happens, so callers need not check first.
void Simulation::listTrigger(ColliderRecord& record, bool trigger) {
    const auto at = std::lower_bound(
        triggers_.begin(), triggers_.end(), record.id,
        [](const ColliderRecord* each, std::uint32_t id) { return each->id < id; });
    const bool listed = at != triggers_.end() && *at == &record;
    if (trigger && !listed) {
        triggers_.insert(at, &record);
    } else if (!trigger && listed) {
        triggers_.erase(at);
    }
}

// ---------------------------------------------------------------------------------------
// The step

void Simulation::step(float seconds) {
    // The order matters. Taking poses can discover a changed scale and mark the object, so it
    // comes before the build. Poses are written back before contacts are looked for, so the
    // trigger sweeps see where the bodies ended up.
    takePoses(PosesFor::Step);
    applyChanges();
    advance(seconds);
    writeBack();
    updateContacts();
}

// The first two stages of a step without moving time, so that a ray cast sees objects that code
// has moved or changed since the last step.
void Simulation::prepareQueries() {
    takePoses(PosesFor::Query);
    applyChanges();
}

// 1. What follows an object that moved takes its pose; marked records wait for their
// rebuild, which places them (and reads the pose: every marked record is built before the
// step or query goes on, so a transform handed out here is read either way).
void Simulation::takePoses(PosesFor purpose) {
    moved_.take(
        [&](Transform& transform, WatchNote& note) {
            // A note is the base of either a BodyRecord or an ObjectRecords, as noteRecords chose.
            // `kind` tells which, and so which downcast holds.
            if (static_cast<const PoseNote&>(note).kind == PoseNote::Kind::Body) {
                takeBodyPose(static_cast<BodyRecord&>(note), transform, purpose);
            } else {
                takePoses(static_cast<const ObjectRecords&>(note), purpose);
            }
        },
        [](WatchNote& note) {
            // What taking the pose of a body reads: the lines of its record from its start to
            // its centre of mass; of a collider on its own (a static one, a trigger) the lines
            // of its frames.
            if (static_cast<const PoseNote&>(note).kind == PoseNote::Kind::Body) {
                prefetchLines(&note, 1, 4);
                return;
            }
            const ObjectRecords& own = static_cast<const ObjectRecords&>(note);
            prefetchLines(own.firstBody, 0, 4);
            if (own.standalones > 0) {
                prefetchLines(own.firstCollider, 1, 4);
            }
        });
}

// The slower path, for objects with several bodies or with standalone colliders. Taking a pose may
// mark the object, but marking only sets flags and lists ids, so the lists walked here do not
// change.
void Simulation::takePoses(const ObjectRecords& own, PosesFor purpose) {
    if (own.standalones > 0) {
        for (ColliderRecord* record : own.colliders) {
            // Parts of a body have no standalone object: they move with the body.
            if (record->built && record->standalone && !record->needsBuild) {
                takeStandalonePose(*record, *own.transform);
            }
        }
    }
    for (BodyRecord* record : own.bodies) {
        takeBodyPose(*record, *own.transform, purpose);
    }
}

// 2. Only when something is marked, or the layer table changed.
void Simulation::applyChanges() {
    // A changed layer table marks nothing by itself, so its version is compared here. build then
    // marks each collider's object.
    if (dirty_ || layers.version() != layersVersion_) {
        build();
    }
}

// 3.
void Simulation::advance(float seconds) {
    const auto start = std::chrono::steady_clock::now();
    // A maximum of 0 substeps tells Bullet to take one step of exactly the time given, with no
    // accumulator and no interpolation. With substeps_ at 2, 0.02 seconds becomes two steps of
    // 0.01.
    for (int i = 0; i < substeps_; ++i) {
        world_->stepSimulation(seconds / static_cast<float>(substeps_), 0);
    }
    steppingSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 4. Only dynamic bodies are in the write-back order. Sleeping bodies were not moved, so
// their objects keep their poses. Bullet brings the
// boxes of moving bodies up to date before it moves them; the trigger sweeps that follow
// need them where the bodies are now, so a body that moved takes its box here.
void Simulation::writeBack() {
    const bool sweeping = !triggers_.empty() || !contacts_.empty();
    // Parents come before children here. setWorldPose computes a local pose from the parent's
    // current one, so a child written first would be carried off when its parent moved.
    for (BodyRecord* record : writeOrder_) {
        // Kinematic bodies are skipped because their objects drive them. `written` is false after
        // each build, so a freshly built body is written once even if it is already asleep.
        if (!record->rigid || record->kinematic ||
            (record->written && !record->rigid->isActive())) {
            continue;
        }
        const btTransform& world = record->rigid->getWorldTransform();
        // Bullet's origin is the centre of mass, not the object's origin, so the offset is taken
        // off again. With a centre of (0,1,0) and no rotation, a rigid body at (0,5,0) puts the
        // object at (0,4,0).
        const btTransform pose = world * offsetFrame(record->centerOfMass).inverse();
        Transform& transform = record->body->transform();
        setWorldPose(transform, toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
        if (sweeping && record->rigid->isActive()) {
            world_->updateSingleAabb(record->rigid.get());
        }
        record->written = true;
        // Read back from the transform rather than kept from the values computed above, so that
        // the exact comparison in takeBodyPose sees a difference only when something else changed
        // the pose.
        record->writtenPosition = transform.localPosition();
        record->writtenRotation = transform.localRotation();
    }
}

// 5. (trigger_contacts.cpp)
void Simulation::updateContacts() {
    // syncTriggers goes first, and all events are gathered before any is reported. The event
    // buffer is kept between steps, so its memory is reused.
    syncTriggers();
    std::vector<TriggerEvent>& events = contactBuffers_.events;
    events.clear();
    findContacts(events);
    report(events);
}

// ---------------------------------------------------------------------------------------
// Poses

void Simulation::takeStandalonePose(ColliderRecord& record, const Transform& transform) {
    const Collider& collider = *record.collider;
    if (transform.moveCount() == record.takenMoves) {
        return;  // the pose it took last time
    }
    const Pose pose = worldPose(transform);
    // A new scale matters only if it changes the shape. If it does, the object is marked and the
    // rebuild reads the pose; if not, the scale is noted and the collider just moves.
    if (pose.scale != record.scale) {
        if (collider.shape(pose.scale) != record.shape) {
            markObject(collider.object());
            return;
        }
        record.scale = pose.scale;
    }
    moveStandalone(record, shapeWorld(pose, record.shape));
    record.takenMoves = transform.moveCount();
}

// The comparison is exact, so an unchanged pose costs no box update. When it did move, the box
// must be refreshed here, because the world leaves the boxes of sleeping objects alone.
void Simulation::moveStandalone(ColliderRecord& record, const btTransform& world) {
    if (!(world == record.world)) {
        record.world = world;
        record.standalone->setWorldTransform(world);
        world_->updateSingleAabb(record.standalone.get());
    }
}

void Simulation::takeBodyPose(BodyRecord& record, Transform& transform, PosesFor purpose) {
    if (!record.rigid || record.needsBuild) {
        return;  // its rebuild places it
    }
    if (transform.moveCount() == record.takenMoves) {
        return;  // nothing moved it since it last took its pose
    }
    // A dynamic body needs its object's whole world pose only when code moved it.
    const bool moved = !record.kinematic && record.written &&
                       (transform.localPosition() != record.writtenPosition ||
                        transform.localRotation() != record.writtenRotation);
    // For a dynamic body the local pose is compared, not the world pose. A parent that moves
    // changes the world pose but not the local one, so it does not drag a simulated body along.
    const bool needPose = record.kinematic || moved;
    // Either way the world pose is read now (for its scale at least).
    const glm::vec3 scale = transform.lossyScale();
    // One part whose shape changes with the scale is enough to rebuild the whole object. The
    // function then leaves early without noting the move count, which buildBody does.
    if (scale != record.scale) {
        for (const ColliderRecord* part : record.parts) {
            if (part->collider->shape(scale) != part->shape) {
                markObject(transform.object());
                return;
            }
        }
        record.scale = scale;
    }
    record.takenMoves = transform.moveCount();
    if (!needPose) {
        return;
    }
    btRigidBody& rigid = *record.rigid;
    // The object's pose moved to the centre of mass, the inverse of what writeBack does.
    const btTransform target =
        shiftedBy(toBt(transform.position(), transform.rotation()), record.centerOfMass);
    if (record.kinematic) {
        // The motion state holds the last target, so an object that was touched but not moved does
        // nothing. After a query has placed the body, the next step finds the same target and
        // skips it too.
        if (!(target == record.motion.pose)) {
            record.motion.pose = target;
            // Bullet's step sets a kinematic body where its motion state says (and brings its
            // box up to date); a query comes before any step, so it needs both at once.
            if (purpose == PosesFor::Query) {
                rigid.setWorldTransform(target);
                world_->updateSingleAabb(&rigid);
            }
        }
    } else {
        // Code moved the object of a dynamic body: the body goes there, velocity kept.
        rigid.setWorldTransform(target);
        // Bullet keeps a second pose for interpolation. Setting both keeps the jump from showing
        // up as a difference between them.
        rigid.setInterpolationWorldTransform(target);
        // A sleeping body would otherwise hang where it was put, without falling.
        rigid.activate(true);
        world_->updateSingleAabb(&rigid);
        // The new pose counts as written, so the same move is not taken a second time.
        record.writtenPosition = transform.localPosition();
        record.writtenRotation = transform.localRotation();
    }
}

// ---------------------------------------------------------------------------------------
// Building

void Simulation::build() {
    // The order carries the build. The layer table may mark more records, so it comes before the
    // lists are taken. Old objects leave Bullet before their shapes are replaced. Bodies claim
    // their colliders before the rest become standalone, and joints come after the bodies they
    // hold.
    takeLayerTable();
    const std::vector<BodyRecord*> bodies = takeMarked(markedBodies_, bodies_);
    const std::vector<ColliderRecord*> colliders = takeMarked(markedColliders_, colliders_);
    takeOutMarked(bodies, colliders);
    shapeMarked(colliders);
    buildMarkedBodies(bodies);
    placeMarkedStandalones(colliders);
    updateMarkedBodies();
    buildJoints();
    sortWriteOrder();
    // Everything marked is built now; a joint still waiting waits for a body to be enabled,
    // which marks it again.
    dirty_ = false;
}

void Simulation::takeLayerTable() {
    if (layers.version() != layersVersion_) {
        layersVersion_ = layers.version();
        for (const auto& collider : colliders_) {
            // A collider's layer bits are handed to Bullet only when it is built, so a new table
            // means rebuilding each object that has a collider.
            markObject(collider->collider->object());
        }
    }
}

// buildShape replaces the old Bullet shape and so frees it. No body or standalone object may still
// point at it by then, which holds because an object's bodies and colliders are marked together.
void Simulation::takeOutMarked(const std::vector<BodyRecord*>& bodies,
                               const std::vector<ColliderRecord*>& colliders) {
    for (BodyRecord* body : bodies) {
        if (body->needsBuild) {
            unbuildBody(*body);
        }
    }
    for (ColliderRecord* collider : colliders) {
        if (collider->needsBuild) {
            unbuildStandalone(*collider);
        }
    }
}

// All marked shapes are made before any body is built, because gatherParts reads the shape, layer
// and trigger flag of each collider on its object.
void Simulation::shapeMarked(const std::vector<ColliderRecord*>& colliders) {
    for (ColliderRecord* collider : colliders) {
        if (collider->needsBuild) {
            buildShape(*collider, worldPose(collider->collider->transform()));
        }
    }
}

void Simulation::buildMarkedBodies(const std::vector<BodyRecord*>& bodies) {
    for (BodyRecord* body : bodies) {
        if (body->needsBuild) {
            buildBody(*body);
        }
    }
}

void Simulation::placeMarkedStandalones(const std::vector<ColliderRecord*>& colliders) {
    for (ColliderRecord* collider : colliders) {
        if (collider->needsBuild) {
            // A collider with `body` set was claimed by gatherParts and is already in that body's
            // shape. The others, triggers on a body's object among them, get an object of their
            // own.
            if (!collider->body) {
                buildStandalone(*collider);
            }
            collider->needsBuild = false;
            collider->built = true;
        }
    }
}

void Simulation::updateMarkedBodies() {
    // A body that was both marked for build and changed has just read its settings in buildBody,
    // which cleared needsUpdate, so it is passed over here.
    for (BodyRecord* body : takeMarked(updatedBodies_, bodies_)) {
        if (body->needsUpdate) {
            updateBody(*body);
        }
    }
}

void Simulation::sortWriteOrder() {
    if (!orderDirty_) {
        return;
    }
    orderDirty_ = false;
    writeOrder_.clear();
    for (const auto& body : bodies_) {
        if (body->rigid && !body->kinematic) {
            writeOrder_.push_back(body.get());
        }
    }
    // Stable, so bodies of equal depth keep the order they have in bodies_ and the result is the
    // same from run to run.
    std::stable_sort(writeOrder_.begin(), writeOrder_.end(),
                     [](const BodyRecord* a, const BodyRecord* b) { return a->depth < b->depth; });
}

// ---- colliders ----

int Simulation::resolveLayer(const Collider& collider) {
    const int layer = layers.indexOf(collider.layer());
    // A negative index means the name is unknown. The collider is built all the same, on the
    // default layer, and the error is logged at each build until the name is found.
    if (layer < 0) {
        log::error(
            "the collider on \"{}\" names the layer \"{}\", which is not in the layer table; "
            "it stays on \"Default\"",
            collider.object().path(), collider.layer());
        return PhysicsLayers::kDefault;
    }
    return layer;
}

// Reads all the collider's settings into its record and makes the Bullet shape, but puts nothing
// in the world: whether a body claims it or it stands alone is decided later in the build.
void Simulation::buildShape(ColliderRecord& record, const Pose& pose) {
    const Collider& collider = *record.collider;
    // A collider that was built before and becomes a trigger sweeps from where it is now,
    // not from where it was enabled.
    const bool becomesTrigger = record.bulletShape && !record.trigger && collider.isTrigger();
    // becomesTrigger had to be worked out before these lines, since they overwrite the old trigger
    // flag and the old shape that it looks at.
    record.shape = collider.shape(pose.scale);
    record.scale = pose.scale;
    record.trigger = collider.isTrigger();
    record.layer = resolveLayer(collider);
    record.bulletShape = makeShape(record.shape);
    record.world = shapeWorld(pose, record.shape);
    record.takenMoves = collider.transform().moveCount();
    if (becomesTrigger) {
        record.previous = record.world;
    }
    listTrigger(record, record.trigger);
    ++builds_;
}

void Simulation::buildStandalone(ColliderRecord& record) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(record.bulletShape.get());
    object->setWorldTransform(record.world);
    // The pointer and the index belong together: the index tells recordOf which record type the
    // pointer may be cast to.
    object->setUserPointer(&record);
    object->setUserIndex(kColliderRecord);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (record.trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    // Static things sleep: Bullet then leaves their boxes alone until they are moved.
    object->setActivationState(ISLAND_SLEEPING);
    // One bit for each layer: layer 3 gives group 8.
    const int group = static_cast<int>(1u << record.layer);
    // With mask 0 the pair filter refuses a trigger's pairs, so Bullet never reports them. Trigger
    // contacts come from the sweeps in updateContacts instead.
    const int mask = record.trigger ? 0 : static_cast<int>(layers.collisionMask(record.layer));
    world_->addCollisionObject(object.get(), group, mask);
    record.standalone = std::move(object);
    // The count decides what noteRecords watches, so the two lines go together, here and in
    // unbuildStandalone.
    ++record.own->standalones;
    noteRecords(*record.own);
}

void Simulation::unbuildStandalone(ColliderRecord& record) {
    if (record.standalone) {
        world_->removeCollisionObject(record.standalone.get());
        record.standalone.reset();
        --record.own->standalones;
        noteRecords(*record.own);
    }
    // Cleared even without a standalone object, so a collider that was part of a body also counts
    // as not built.
    record.built = false;
}

// ---- bodies ----

void Simulation::buildBody(BodyRecord& record) {
    const Pose pose = worldPose(record.body->transform());
    // gatherParts goes first because the shape, the start pose and the inertia all depend on the
    // parts and the centre of mass it finds.
    const LayerBits bits = gatherParts(record);
    btCollisionShape& shape = makeBodyShape(record);
    makeRigidBody(record, shape, pose);
    addBodyToWorld(record, bits);
    restoreVelocity(record);
    record.scale = pose.scale;
    record.takenMoves = record.body->transform().moveCount();
    // Forces one write-back after the build, whatever the sleep state.
    record.written = false;
    record.depth = depthOf(record.body->object());
    record.needsBuild = false;
    record.needsUpdate = false;  // the settings were just read
    orderDirty_ = true;
    ++builds_;
}

// Collects the solid colliders on the body's own object, claims them, and returns the union of
// their layers. It also sets the centre of mass, which the other build steps and the pose code
// measure from.
Simulation::LayerBits Simulation::gatherParts(BodyRecord& record) {
    const SceneObject& object = record.body->object();
    LayerBits bits;
    glm::vec3 center(0.0f);
    record.parts.clear();
    record.smallestExtent = 0.0f;
    // The body's own record is listed there, so the object has an entry.
    for (ColliderRecord* collider : objects_[&object].colliders) {
        if (!collider->trigger && collider->bulletShape) {
            record.parts.push_back(collider);
            // The centre of mass is the plain average of the shape centres, whatever their sizes:
            // centres (0,0,0) and (2,0,0) give (1,0,0).
            center += collider->shape.center;
            // Bullet filters whole bodies, not parts, so the bits are joined: parts on layers 1
            // and 3 give group 2 | 8 = 10. Ray casts check the layer of the part they hit.
            bits.group |= 1u << collider->layer;
            bits.mask |= layers.collisionMask(collider->layer);
            const float extent = smallestExtent(collider->shape);
            // The first part sets the value, as the starting 0 would win each comparison.
            record.smallestExtent =
                record.parts.size() == 1 ? extent : std::min(record.smallestExtent, extent);
        }
    }
    // Without parts the centre stays at the object's origin, and nothing is divided by zero.
    if (!record.parts.empty()) {
        center /= static_cast<float>(record.parts.size());
    }
    record.centerOfMass = toBt(center);
    for (ColliderRecord* part : record.parts) {
        part->body = &record;
        // Offsets are measured from the centre of mass: with centres at x = 0 and 2 the parts sit
        // at -1 and +1. A single part gets offset zero.
        part->inBody = toBt(part->shape.center - center);
    }
    return bits;
}

btCollisionShape& Simulation::makeBodyShape(BodyRecord& record) {
    if (record.parts.empty()) {
        // Bullet's world takes in only rigid bodies that have a shape, so a body without colliders
        // gets the empty one.
        return *emptyShape_;
    }
    if (record.parts.size() == 1) {
        // A lone part sits exactly on the centre of mass, so its shape serves directly and no
        // compound is needed.
        return *record.parts.front()->bulletShape;
    }
    record.compound =
        std::make_unique<btCompoundShape>(true, static_cast<int>(record.parts.size()));
    for (ColliderRecord* part : record.parts) {
        // Children go in the order of `parts`, which recordOf relies on to turn a child index back
        // into a collider. The compound does not own the child shapes; the collider records do.
        record.compound->addChildShape(offsetFrame(part->inBody), part->bulletShape.get());
    }
    return *record.compound;
}

void Simulation::makeRigidBody(BodyRecord& record, btCollisionShape& shape, const Pose& pose) {
    const RigidBody& component = *record.body;
    record.kinematic = component.isKinematic();
    // In Bullet a mass of 0 means an immovable body, so a dynamic one keeps at least a tiny mass.
    record.mass = std::max(component.mass(), 1e-4f);
    record.useGravity = component.useGravity();
    record.linearDamping = glm::clamp(component.linearDamping(), 0.0f, 1.0f);
    record.angularDamping = glm::clamp(component.angularDamping(), 0.0f, 1.0f);

    const btTransform start = shiftedBy(toBt(pose.position, pose.rotation), record.centerOfMass);
    const btScalar mass = record.kinematic ? btScalar(0) : btScalar(record.mass);
    btVector3 inertia(0, 0, 0);
    if (!record.kinematic) {
        // An empty shape has no inertia to compute, so a solid ball of radius 1 stands in, with
        // 2/5 of the mass on each axis: a mass of 5 gives 2.
        if (record.parts.empty()) {
            inertia = btVector3(1, 1, 1) * (0.4f * record.mass);  // a unit ball
        } else {
            shape.calculateLocalInertia(mass, inertia);
        }
    }
    // Set before the rigid body is made, because Bullet's constructor reads the motion state when
    // there is one. Dynamic bodies get none: they start from m_startWorldTransform and writeBack
    // reads their transform directly.
    record.motion.pose = start;
    btRigidBody::btRigidBodyConstructionInfo info(mass, record.kinematic ? &record.motion : nullptr,
                                                  &shape, inertia);
    info.m_startWorldTransform = start;
    info.m_linearDamping = record.linearDamping;
    info.m_angularDamping = record.angularDamping;
    record.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *record.rigid;
    rigid.setUserPointer(&record);
    rigid.setUserIndex(kBodyRecord);
    if (record.kinematic) {
        rigid.setCollisionFlags(rigid.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet stops reading the motion state of a sleeping kinematic body, so this one must not
        // fall asleep.
        rigid.setActivationState(DISABLE_DEACTIVATION);
    } else if (!record.parts.empty()) {
        // Small, fast limbs would pass through thin ground in one step without this.
        rigid.setCcdMotionThreshold(record.smallestExtent);
        // The swept sphere is a little smaller than the thinnest part. With a smallest extent of
        // 0.1, a body that moves more than 0.1 in one step is swept with a sphere of radius 0.08.
        rigid.setCcdSweptSphereRadius(0.8f * record.smallestExtent);
    }
}

void Simulation::addBodyToWorld(BodyRecord& record, LayerBits bits) {
    btRigidBody& rigid = *record.rigid;
    // The flag must be set before the body is added, since adding it gives it the world's gravity
    // unless the flag is there.
    if (!record.useGravity) {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    // A body without parts gets mask 0, so it moves and can hold joints but collides with nothing.
    world_->addRigidBody(&rigid, static_cast<int>(bits.group),
                         record.parts.empty() ? 0 : static_cast<int>(bits.mask));
    if (!record.useGravity) {
        rigid.setGravity(btVector3(0, 0, 0));
    }
}

// A velocity set by code while the body was out of the world wins over the one kept from before
// the rebuild. Linear and angular are decided separately, so setting only one keeps the other.
// With neither set nor kept, the pending values are used as they are.
void Simulation::restoreVelocity(BodyRecord& record) {
    RigidBody& component = *record.body;
    if (!record.kinematic) {
        const bool keptLinear = record.keptVelocity && !component.pendingVelocitySet_;
        const bool keptAngular = record.keptVelocity && !component.pendingAngularVelocitySet_;
        btRigidBody& rigid = *record.rigid;
        rigid.setLinearVelocity(keptLinear ? record.keptLinear : toBt(component.pendingVelocity_));
        rigid.setAngularVelocity(keptAngular ? record.keptAngular
                                             : toBt(component.pendingAngularVelocity_));
    }
    // Cleared for kinematic bodies too, so an old request does not surface at a later rebuild.
    component.pendingVelocity_ = glm::vec3(0.0f);
    component.pendingAngularVelocity_ = glm::vec3(0.0f);
    component.pendingVelocitySet_ = false;
    component.pendingAngularVelocitySet_ = false;
    record.keptVelocity = false;
}

// Applies the settings that need no rebuild. Values are clamped before they are compared, as the
// record holds clamped ones.
void Simulation::updateBody(BodyRecord& record) {
    record.needsUpdate = false;
    if (!record.rigid) {
        return;  // built with the new settings when it enters the world
    }
    const RigidBody& component = *record.body;
    btRigidBody& rigid = *record.rigid;
    const float linear = glm::clamp(component.linearDamping(), 0.0f, 1.0f);
    const float angular = glm::clamp(component.angularDamping(), 0.0f, 1.0f);
    if (linear != record.linearDamping || angular != record.angularDamping) {
        record.linearDamping = linear;
        record.angularDamping = angular;
        rigid.setDamping(linear, angular);
    }
    if (component.useGravity() != record.useGravity) {
        record.useGravity = component.useGravity();
        // The flag keeps the world from giving its gravity to a body that opted out, and
        // setGravity changes the acceleration in use now. Both are needed.
        rigid.setFlags(record.useGravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                         : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(record.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
        // A body asleep in mid-air would otherwise not notice that its gravity came on.
        rigid.activate(true);
    }
}

// Does nothing for a body not in the world, so the velocities kept earlier are not overwritten. It
// sets needsBuild but does not list the id: a caller that wants a rebuild marks the body itself.
void Simulation::unbuildBody(BodyRecord& record) {
    if (!record.rigid) {
        return;
    }
    // Constraints refer to the rigid body, so they go first. The rigid body in turn goes before
    // the compound it points at.
    unbuildJointsOf(record);
    record.keptVelocity = true;
    record.keptLinear = record.rigid->getLinearVelocity();
    record.keptAngular = record.rigid->getAngularVelocity();
    world_->removeRigidBody(record.rigid.get());
    record.rigid.reset();
    record.compound.reset();
    // Frees the colliders to be claimed again, or to stand alone, at the next build.
    for (ColliderRecord* part : record.parts) {
        part->body = nullptr;
    }
    record.parts.clear();
    record.needsBuild = true;
}

// ---- joints ----

// Joints not in Bullet are tried again at each build, until both their bodies are there.
void Simulation::buildJoints() {
    // The loop walks the list takeMarked returned, so joints that still cannot be made may be put
    // back into waitingJoints_ as it runs.
    for (JointRecord* record : takeMarked(waitingJoints_, joints_)) {
        if (record->constraint) {
            continue;
        }
        const Result<std::optional<JointEnds>> ends = jointEnds(*record->joint);
        // Joints that failed and joints that wait are both queued again, as a later change may
        // supply the body they lack.
        if (!ends || !ends->has_value()) {
            waitingJoints_.push_back(record->id);
        }
        if (!ends) {
            // A failing joint is tried at each build but logged once.
            if (!record->reported) {
                record->reported = true;
                log::error("{}", ends.reason());
            }
            continue;
        }
        if (!ends->has_value()) {
            continue;
        }
        // The constraint reads the frames stored on the joint, so they are settled first.
        fixRestFrames(*record->joint, **ends);
        makeConstraint(*record, **ends);
        ++builds_;
    }
}

// Has three outcomes: a failure with its reason, an empty optional when the joint has to wait, or
// the two ends. A null `connected` means the joint is held to the world.
Result<std::optional<JointEnds>> Simulation::jointEnds(const Joint& joint) const {
    BodyRecord* own = bodyOn(joint.object());
    if (!own || !own->rigid) {
        return fail(fmt::format("the joint on \"{}\" needs a rigid body on its own object",
                                joint.object().path()));
    }
    if (joint.m_connectedBody.anchorPtr() && !joint.m_connectedBody) {
        return std::optional<JointEnds>{};  // its body is gone: the joint holds nothing
    }
    const RigidBody* other = joint.m_connectedBody.get();
    if (!other) {
        return std::optional<JointEnds>{JointEnds{own, nullptr}};  // held to the world
    }
    // The record is missing when that body is not registered, and `rigid` is null when it is not
    // built. Neither is an error.
    BodyRecord* connected = other->record_;
    if (!connected || !connected->rigid) {
        return std::optional<JointEnds>{};  // waits until that body is in the world
    }
    if (connected == own) {
        return fail(
            fmt::format("the joint on \"{}\" is connected to its own body", joint.object().path()));
    }
    return std::optional<JointEnds>{JointEnds{own, connected}};
}

// The rest pose is taken once for each partner. When a rebuild makes the constraint again, the
// stored frames are kept, so a joint that is bent at that moment does not take its bend as the new
// zero.
void Simulation::fixRestFrames(Joint& joint, const JointEnds& ends) {
    const RigidBody* connectedBody = ends.connected ? ends.connected->body : nullptr;
    if (joint.framesFixed_ && joint.framesWith_ == connectedBody) {
        return;
    }
    // The joint's frame in each object's frame, from the poses now.
    const Pose ownPose = worldPose(joint.transform());
    const glm::mat3 basis = jointBasis(joint.limits());
    // The anchor is scaled here and the frames then hold plain distances. An unrotated object at
    // (0,2,0) with scale 2 and anchor (0,0.5,0) has origin (0,1,0), which is (0,3,0) in the world;
    // seen from an unrotated partner at (0,4,0) that is (0,-1,0).
    joint.ownOrigin_ = joint.m_anchor * ownPose.scale;
    joint.ownBasis_ = glm::normalize(glm::quat_cast(basis));
    const glm::vec3 worldOrigin = ownPose.position + ownPose.rotation * joint.ownOrigin_;
    const glm::quat worldBasis = ownPose.rotation * joint.ownBasis_;
    if (connectedBody) {
        const Pose other = worldPose(connectedBody->transform());
        const glm::quat inverse = glm::inverse(other.rotation);
        joint.connectedOrigin_ = inverse * (worldOrigin - other.position);
        joint.connectedBasis_ = glm::normalize(inverse * worldBasis);
    } else {
        // Without a partner the world itself is the other frame.
        joint.connectedOrigin_ = worldOrigin;
        joint.connectedBasis_ = worldBasis;
    }
    joint.framesFixed_ = true;
    joint.framesWith_ = connectedBody;
}

void Simulation::makeConstraint(JointRecord& record, const JointEnds& ends) {
    const Joint& joint = *record.joint;
    const JointLimits limits = joint.limits();
    // The stored frames are relative to the objects' origins, while Bullet wants them relative to
    // the centres of mass. The shift is made here and not stored, because a rebuild can move the
    // centre of mass.
    const btTransform frameInOwn =
        offsetFrame(ends.own->centerOfMass).inverse() * toBt(joint.ownOrigin_, joint.ownBasis_);
    btTransform frameInConnected = toBt(joint.connectedOrigin_, joint.connectedBasis_);
    if (ends.connected) {
        frameInConnected = offsetFrame(ends.connected->centerOfMass).inverse() * frameInConnected;
    }
    // The connected body is Bullet's A and the joint's own body is B. For a joint held to the
    // world, A is Bullet's shared fixed body and the frame stays in world coordinates.
    btRigidBody& a = ends.connected ? *ends.connected->rigid : btTypedConstraint::getFixedBody();
    btRigidBody& b = *ends.own->rigid;
    if (limits.kind == JointLimits::Kind::ConeTwist) {
        auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameInConnected, frameInOwn);
        // Bullet's cone: twist about the frame's X, first swing about its Z, second about its Y.
        cone->setLimit(limits.swing1, limits.swing2, limits.twist);
        record.constraint = std::move(cone);
    } else {
        // The hinge turns about the Z of its frames, where jointBasis put the axis. Negating a
        // range also swaps its ends: lower -0.2 and upper 1.5 become -1.5 to 0.2.
        auto hinge = std::make_unique<btHingeConstraint>(a, b, frameInConnected, frameInOwn, false);
        // Bullet measures the hinge angle the other way round.
        hinge->setLimit(-limits.upper, -limits.lower);
        record.constraint = std::move(hinge);
    }
    // `true` switches off collisions between the two joined bodies, which often overlap at the
    // joint.
    world_->addConstraint(record.constraint.get(), true);
    record.own = ends.own;
    record.connected = ends.connected;
    // Both ends list the joint, so taking either body out of the world also finds and removes the
    // constraint.
    ends.own->constraints.push_back(&record);
    if (ends.connected) {
        ends.connected->constraints.push_back(&record);
    }
}

// In id order, as Bullet's own list of constraints is kept in the order they come and go.
void Simulation::unbuildJointsOf(BodyRecord& record) {
    // A copy, because unbuildJoint erases from record.constraints while the loop runs.
    std::vector<JointRecord*> held = record.constraints;
    std::sort(held.begin(), held.end(),
              [](const JointRecord* a, const JointRecord* b) { return a->id < b->id; });
    for (JointRecord* joint : held) {
        unbuildJoint(*joint);
    }
}

// Takes a joint's constraint out of Bullet; the joint waits to be made again.
void Simulation::unbuildJoint(JointRecord& record) {
    // The constraint must exist: callers check it, or take the joint from a body's list, which
    // holds built joints only.
    world_->removeConstraint(record.constraint.get());
    record.constraint.reset();
    for (BodyRecord* end : {record.own, record.connected}) {
        if (end) {
            eraseFrom(end->constraints, record);
        }
    }
    record.own = nullptr;
    record.connected = nullptr;
    waitingJoints_.push_back(record.id);
}

// ---------------------------------------------------------------------------------------
// Ray casts

namespace {

// Finds the collider behind a Bullet object: a standalone one directly, a body's by the index of
// the child that was hit. Null means there is no collider to report.
ColliderRecord* recordOf(const btCollisionObject* object,
                         const btCollisionWorld::LocalShapeInfo* info) {
    if (object->getUserIndex() == kColliderRecord) {
        return static_cast<ColliderRecord*>(object->getUserPointer());
    }
    if (object->getUserIndex() == kBodyRecord) {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body->parts.empty()) {
            return nullptr;
        }
        // For a compound, Bullet passes the child's index in m_triangleIndex. A single part needs
        // no index, and the clamp keeps an unexpected value such as -1 inside the list.
        const int index = body->parts.size() > 1 && info ? info->m_triangleIndex : 0;
        return body->parts[static_cast<std::size_t>(
            std::clamp(index, 0, static_cast<int>(body->parts.size()) - 1))];
    }
    return nullptr;
}

// Keeps the nearest hit that passes the layer mask and the trigger choice. Bullet reports hits in
// no set order, so each one is compared with the best so far.
struct ClosestHit : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = PhysicsLayers::kAll;
    bool triggers = true;
    ColliderRecord* record = nullptr;
    btVector3 normal{0, 0, 0};

    // Bullet's default test would refuse triggers, whose mask is 0, and could judge a body only by
    // the joined layers of its parts.
    bool needsCollision(btBroadphaseProxy*) const override {
        return true;
    }  // layers checked per collider
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        ColliderRecord* hit = recordOf(result.m_collisionObject, result.m_localShapeInfo);
        // Returning the old fraction leaves the ray at its present length, so a refused collider
        // does not hide what lies behind it.
        if (!hit || (mask & (1u << hit->layer)) == 0 || (hit->trigger && !triggers) ||
            result.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        record = hit;
        // A normal given in the object's own frame is turned into the world by the object's
        // rotation.
        normal = normalInWorldSpace ? result.m_hitNormalLocal
                                    : result.m_collisionObject->getWorldTransform().getBasis() *
                                          result.m_hitNormalLocal;
        return result.m_hitFraction;
    }
};

}  // namespace

std::optional<RayHit> Simulation::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                          float maxDistance, std::uint32_t layerMask,
                                          TriggerHits triggers) {
    const float length = glm::length(direction);
    // The comparisons are written in the negative so that NaN fails them too. An infinite
    // maxDistance passes and is cut below.
    if (!(length > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(length)) {
        return std::nullopt;
    }
    // May rebuild marked objects and move bodies, so a ray cast can change the Bullet world before
    // it reads it.
    prepareQueries();
    // Keeps the end point finite: an infinite maxDistance becomes a ray one million units long.
    const float reach = std::min(maxDistance, 1e6f);
    const glm::vec3 unit = direction / length;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * reach);
    ClosestHit callback;
    callback.mask = layerMask;
    callback.triggers = triggers == TriggerHits::Include;
    world_->rayTest(from, to, callback);
    if (!callback.record) {
        return std::nullopt;
    }
    RayHit hit;
    hit.collider = callback.record->collider;
    // The fraction is measured along the cut ray, not along maxDistance: a reach of 20 and a
    // fraction of 0.25 give a distance of 5.
    hit.distance = callback.m_closestHitFraction * reach;
    hit.point = origin + unit * hit.distance;
    const glm::vec3 normal = toGlm(callback.normal);
    // A hit without a usable normal gets one that faces back along the ray, so callers receive a
    // unit vector.
    hit.normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : -unit;
    return hit;
}

}  // namespace engine::physics_detail
