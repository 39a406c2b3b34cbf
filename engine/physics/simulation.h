// Inside the physics world (only engine/physics includes this): what it keeps in Bullet for
// each collider, body and joint, and how it keeps Bullet in line with the scene.
//
// Records. Every enabled collider, body and joint has a record, kept in a list in id order
// and found by id and by object in constant time (`RecordList`, `ObjectRecords`), so adding,
// removing, building and unbuilding one costs the same however many there are.
// A record's Bullet objects are (re)built lazily, at the start of the next step or ray cast,
// when the record is marked: a collider or body enabled or disabled on its object, a setter
// of a collider or body (shape, centre, trigger flag, layer, mass, kinematic flag), a world
// scale that reshapes the object's colliders, the layer table changed. A body's gravity and
// damping setters mark it for an update in place instead. Nothing unmarked is looked at
// again, but for the poses of what follows its object, and those only when the object's
// transform moved since the record took its pose: each object with records has its transform
// watched (`MovedTransforms`), so a step visits the objects that moved, listed as they went
// stale (a parent's move lists what is below it), and compares the move count
// (`Transform::moveCount`) only for those. Dynamic bodies alone are walked for the
// write-back. Building an object's
// records from scratch keeps no state but what the scene holds, the body's velocity and the
// triggers' previous poses.
//
// The step, as physics_world.h lists it: 1. `takePoses`, 2. `applyChanges` (`build` when
// anything is marked), 3. `advance`, 4. `writeBack`, 5. `updateContacts`. A ray cast runs 1
// and 2 first (`prepareQueries`).
//
// Building (`build`), in this order:
//   1. `takeLayerTable`: a changed layer table marks every collider
//   2. `takeOutMarked`: marked bodies leave Bullet with their joints (keeping their velocity),
//      and so do marked static colliders and triggers
//   3. `shapeMarked`: marked colliders take their shape, trigger flag and layer
//   4. `buildMarkedBodies`: marked bodies are built (`buildBody`, below)
//   5. `placeMarkedStandalones`: marked static colliders and triggers enter Bullet
//   6. `updateMarkedBodies`: bodies marked for an update take their gravity and damping
//   7. `buildJoints`: joints not in Bullet are made when both their bodies are there
//   8. `sortWriteOrder`: the write-back order again, when bodies came or went
// Building a body (`buildBody`):
//   a. `gatherParts`: the solid colliders of its object, their centre of mass and layers
//   b. `makeBodyShape`: the one part's shape, a compound of the parts, or an empty shape
//   c. `makeRigidBody`: the Bullet body from the component's mass, kinematic flag and damping
//   d. `addBodyToWorld`: into Bullet with its parts' layers, without gravity if so set
//   e. `restoreVelocity`: the velocity it had before the rebuild, or the one code set (code's
//      wins when it was set on a body made dynamic since the last step)
// Making a joint (`buildJoints`):
//   a. `jointEnds`: the joint's two bodies, once both are in Bullet (a joint that cannot
//      take effect as set up is reported once)
//   b. `fixRestFrames`: the joint's frame in each body, from the poses when it first takes effect
//   c. `makeConstraint`: the Bullet constraint with the joint's limits
//
// Bullet objects. A body is one btRigidBody whose shape is the single solid collider on its
// object (or a compound of several, or an empty shape when it has none), with its frame at
// the centre of mass. Static solid colliders and triggers are plain collision objects.
// Triggers never enter Bullet's pair finding (their filter mask is 0): their overlaps are
// computed here, exactly: in closed form for a sphere against a sphere or a capsule, with GJK
// on convex shapes otherwise (trigger_contacts.cpp, trigger_sweeps.h).
#pragma once

#include "engine/log/result.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/dense_pool.h"
#include "engine/scene/transform.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {

class Runtime;
class Transform;
struct RayHit;
enum class TriggerHits;

namespace physics_detail {

// ---- conversions ----

inline btVector3 toBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// An object's world pose, as its transform keeps it.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 matrix{1.0f};  // local to world
};
Pose worldPose(const Transform& transform);
// Where a collider's shape is in the world, its object at `pose`.
inline btTransform shapeWorld(const Pose& pose, const ColliderShape& shape) {
    return toBt(pose.position + pose.rotation * shape.center, pose.rotation);
}
// `frame` times a frame moved by `offset` and not turned, without the product with the
// identity: the same basis, the origin where `frame` takes `offset`.
inline btTransform shiftedBy(const btTransform& frame, const btVector3& offset) {
    return btTransform(frame.getBasis(), frame(offset));
}
// The frame moved by `offset` and not turned.
inline btTransform offsetFrame(const btVector3& offset) {
    return btTransform(btQuaternion::getIdentity(), offset);
}
// Sets an object's world position and rotation.
void setWorldPose(Transform& transform, const glm::vec3& position, const glm::quat& rotation);

// The joint's frame in its object's frame: a cone twist twists about its first axis and swings
// first about its third; a hinge turns about its third.
glm::mat3 jointBasis(const JointLimits& limits);

// ---- records ----

// What a Bullet collision object's user index says its user pointer is.
enum RecordKind : int { kColliderRecord = 1, kBodyRecord = 2 };

struct BodyRecord;

// What a watched transform that moved hands back (`takePoses`): the records of its object
// (`ObjectRecords`), or, for an object with one body and no collider on its own (a limb),
// that body's record straight away.
struct PoseNote : WatchNote {
    enum class Kind : std::uint8_t { Object, Body };
    explicit PoseNote(Kind kind) : kind(kind) {}
    Kind kind;
};
struct ObjectRecords;

struct ColliderRecord {
    Collider* collider = nullptr;
    ObjectRecords* own = nullptr;  // its object's entry
    std::uint32_t id = 0;
    bool needsBuild = true;  // marked
    bool built = false;
    // As built.
    ColliderShape shape;
    glm::vec3 scale{1.0f};  // the object's world scale the shape was made at
    bool trigger = false;
    int layer = 0;
    std::unique_ptr<btConvexShape> bulletShape;
    std::unique_ptr<btCollisionObject> standalone;  // static solids and triggers
    BodyRecord* body = nullptr;                     // solids on an object with a body
    // The shape's centre in its body's frame (which is not turned from its object's).
    btVector3 inBody{0, 0, 0};
    // The shape's world transform as of the last sync. A body part's own follows its body
    // and is worked out when asked (`shapeWorldOf`); this one is kept from its build.
    btTransform world = btTransform::getIdentity();
    // Triggers: the world transform at the last contact pass, or when enabled.
    btTransform previous = btTransform::getIdentity();
    // The object transform's move count when this record last took its pose.
    std::uint64_t takenMoves = ~std::uint64_t(0);
};

// Gives Bullet the pose of a kinematic body, so that it knows the body's velocity.
struct KinematicMotion : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct JointRecord;

struct BodyRecord : PoseNote, DensePooled<BodyRecord> {
    BodyRecord() : PoseNote(Kind::Body) {}
    RigidBody* body = nullptr;
    std::uint32_t id = 0;
    bool needsBuild = true;    // marked for a rebuild
    bool needsUpdate = false;  // marked for new gravity or damping
    // What taking a pose reads comes first, together: the move count below, the kinematic
    // flag and scale as built, the centre of mass and the motion.
    bool kinematic = false;
    // The object transform's move count when this record last took its pose.
    std::uint64_t takenMoves = ~std::uint64_t(0);
    std::unique_ptr<btRigidBody> rigid;
    glm::vec3 scale{1.0f};  // the object's world scale its parts were shaped at, as built
    // The origin of the body's frame in its object's frame; the body's frame is not turned.
    btVector3 centerOfMass{0, 0, 0};
    KinematicMotion motion;
    std::vector<ColliderRecord*> parts;
    std::unique_ptr<btCompoundShape> compound;
    float smallestExtent = 0.0f;
    // As built.
    float mass = 1.0f;
    bool useGravity = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    // The local pose the last write-back left; another one means code moved the object.
    bool written = false;
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int depth = 0;
    // The joints whose constraint holds this body.
    std::vector<JointRecord*> constraints;
    // The velocity of the Bullet body this record had before it was rebuilt.
    bool keptVelocity = false;
    btVector3 keptLinear{0, 0, 0};
    btVector3 keptAngular{0, 0, 0};
};

// Where a collider's shape is now. A body part's is worked out from its body, where the last
// step left it (a kinematic one: where the last pose taken put it), so that moving a body
// costs nothing per part; any other collider's is the one kept.
inline btTransform shapeWorldOf(const ColliderRecord& record) {
    const BodyRecord* body = record.body;
    if (!body || !body->rigid) {
        return record.world;
    }
    return shiftedBy(body->kinematic ? body->motion.pose : body->rigid->getWorldTransform(),
                     record.inBody);
}

struct JointRecord {
    Joint* joint = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* own = nullptr;        // the bodies the constraint holds, while it is built
    BodyRecord* connected = nullptr;  // none: held to the world
    bool reported = false;            // the missing body was logged
};

// Records of one kind in id order (ids only grow, so a new one goes last), found by id.
template <class Record>
class RecordList {
public:
    using List = std::list<std::unique_ptr<Record>>;

    Record& add(std::uint32_t id) {
        records_.push_back(std::make_unique<Record>());
        records_.back()->id = id;
        byId_.emplace(id, std::prev(records_.end()));
        return *records_.back();
    }
    void remove(const Record& record) {
        const auto found = byId_.find(record.id);
        if (found != byId_.end()) {
            const typename List::iterator at = found->second;
            byId_.erase(found);
            records_.erase(at);
        }
    }
    Record* find(std::uint32_t id) const {
        const auto found = byId_.find(id);
        return found != byId_.end() ? found->second->get() : nullptr;
    }
    typename List::const_iterator begin() const { return records_.begin(); }
    typename List::const_iterator end() const { return records_.end(); }
    std::size_t size() const { return records_.size(); }

private:
    List records_;
    std::unordered_map<std::uint32_t, typename List::iterator> byId_;
};

// The records of one scene object's colliders and bodies, each in id order. The object's
// transform is watched while it has records: what moved since the last step is on the
// simulation's list of moved transforms, with these records or its only body's as its note
// (`Simulation::noteRecords`).
struct ObjectRecords : PoseNote {
    ObjectRecords() : PoseNote(Kind::Object) {}
    Transform* transform = nullptr;
    // The fronts of the lists, for what asks for a step's memory ahead (`takePoses`).
    ColliderRecord* firstCollider = nullptr;
    BodyRecord* firstBody = nullptr;
    int standalones = 0;  // colliders in Bullet on their own (static solids, triggers)
    std::vector<ColliderRecord*> colliders;
    std::vector<BodyRecord*> bodies;

    void noteFronts() {
        firstCollider = colliders.empty() ? nullptr : colliders.front();
        firstBody = bodies.empty() ? nullptr : bodies.front();
    }
};

// An open trigger contact: the trigger (the lower id when both are) and the other collider.
struct ContactKey {
    std::uint32_t trigger = 0;
    std::uint32_t other = 0;
    auto operator<=>(const ContactKey&) const = default;
};

// An open contact, with which of its two objects have heard its begin (so that only those
// hear its end, whatever a callback does in between).
struct OpenContact {
    ContactKey key;
    bool triggerHeard = false;
    bool otherHeard = false;
};

// The bodies a joint ties: its own object's, and the connected one (none: the world).
struct JointEnds {
    BodyRecord* own = nullptr;
    BodyRecord* connected = nullptr;
};

// Where a trigger went since the last contact pass (relative to another trigger: the same
// path less that trigger's own motion).
struct TriggerPath {
    btTransform start;
    btTransform end;
};

// What a contact pass finds between a trigger and one candidate, before its place along the
// trigger's path is known.
struct ContactChange {
    ColliderRecord* other = nullptr;
    // Gone: the pair may no longer touch at all (a layer or collider changed): it ends first.
    enum Kind { Gone, End, Begin, Crossed } kind = End;
    TriggerPath path;
};

// A contact begin or end found by a contact pass, before it is reported.
struct TriggerEvent {
    ContactKey key;
    float at = 0.0f;  // where along the trigger's path, 0 to 1
    // Order at the same point: 0 the end of an older contact, 1 a begin, 2 the end of a
    // contact that began along the same path.
    int rank = 0;
    bool begin() const { return rank == 1; }
};

// ---- the simulation ----

class Simulation {
public:
    explicit Simulation(Runtime& runtime);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    PhysicsLayers layers;

    void setGravity(const glm::vec3& gravity);
    glm::vec3 gravity() const { return gravity_; }
    void setSubsteps(int substeps) { substeps_ = std::clamp(substeps, 1, 8); }
    int substeps() const { return substeps_; }

    // Records (see the top of this file).
    ColliderRecord& add(Collider& collider);
    void remove(ColliderRecord& record);
    BodyRecord& add(RigidBody& body);
    void remove(BodyRecord& record);
    JointRecord& add(Joint& joint);
    void remove(JointRecord& record);
    ColliderRecord* findCollider(std::uint32_t id) const;

    // One physics step (see physics_world.h).
    void step(float seconds);
    // Builds what waits to be built and takes the poses of everything that follows its object.
    void prepareQueries();
    std::optional<RayHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                  float maxDistance, std::uint32_t layerMask, TriggerHits triggers);

    bool touching(std::uint32_t a, std::uint32_t b) const;
    std::size_t contactCount() const { return contacts_.size(); }
    std::uint64_t buildCount() const { return builds_; }
    double steppingSeconds() const { return steppingSeconds_; }

    // A setter changed what a record is built from (see the top of this file).
    void changed(const ColliderRecord& record);
    void changed(BodyRecord& record, bool rebuild);

    // Tears everything out of Bullet (records stay, unbuilt).
    void clear();

private:
    // Marks every record of an object for a rebuild.
    void markObject(const SceneObject& object);
    void markForBuild(ColliderRecord& record);
    void markForBuild(BodyRecord& record);
    const ObjectRecords* recordsOf(const SceneObject& object) const;
    // The object's entry, made (and its transform watched) when it has none.
    ObjectRecords& recordsFor(SceneObject& object);
    // After a change of an object's records: the fronts of its lists, and the note its
    // transform hands back when it moved.
    void noteRecords(ObjectRecords& own);
    // Takes a record out of its object's list (`list`), and the object's entry once empty.
    template <class Record>
    void forget(const SceneObject& object, std::vector<Record*> ObjectRecords::*list,
                const Record& record);
    // The marked records of one kind, in id order (`marked` is emptied).
    template <class Record>
    std::vector<Record*> takeMarked(std::vector<std::uint32_t>& marked,
                                    const RecordList<Record>& list);
    // Keeps `triggers_` to the records built as triggers.
    void listTrigger(ColliderRecord& record, bool trigger);
    // Triggers, and former triggers that still have contacts as one, in id order.
    void sweepingColliders(std::vector<ColliderRecord*>& sweeping) const;

    // The step (simulation.cpp), as physics_world.h lists it. Poses are taken for a step, or
    // for a query (a ray cast), which must also see the broadphase boxes where they are now.
    enum class PosesFor { Step, Query };
    void takePoses(PosesFor purpose);
    void applyChanges();
    void advance(float seconds);
    void writeBack();
    void updateContacts();

    // Poses (simulation.cpp).
    void takePoses(const ObjectRecords& own, PosesFor purpose);
    void takeStandalonePose(ColliderRecord& record, const Transform& transform);
    void takeBodyPose(BodyRecord& record, Transform& transform, PosesFor purpose);
    // Puts a static collider or trigger at `world`, when it is not there already.
    void moveStandalone(ColliderRecord& record, const btTransform& world);

    // Building (simulation.cpp), as listed at the top of this file.
    void build();
    void takeLayerTable();
    void takeOutMarked(const std::vector<BodyRecord*>& bodies,
                       const std::vector<ColliderRecord*>& colliders);
    void shapeMarked(const std::vector<ColliderRecord*>& colliders);
    void buildMarkedBodies(const std::vector<BodyRecord*>& bodies);
    void placeMarkedStandalones(const std::vector<ColliderRecord*>& colliders);
    void updateMarkedBodies();
    void buildJoints();
    void sortWriteOrder();

    void buildShape(ColliderRecord& record, const Pose& pose);
    void buildStandalone(ColliderRecord& record);
    void unbuildStandalone(ColliderRecord& record);
    int resolveLayer(const Collider& collider);

    void buildBody(BodyRecord& record);
    // The collision group and mask of a body's layers.
    struct LayerBits {
        std::uint32_t group = 0;
        std::uint32_t mask = 0;
    };
    LayerBits gatherParts(BodyRecord& record);
    btCollisionShape& makeBodyShape(BodyRecord& record);
    void makeRigidBody(BodyRecord& record, btCollisionShape& shape, const Pose& pose);
    void addBodyToWorld(BodyRecord& record, LayerBits bits);
    void restoreVelocity(BodyRecord& record);
    void updateBody(BodyRecord& record);
    void unbuildBody(BodyRecord& record);
    BodyRecord* bodyOn(const SceneObject& object) const;

    // None while one of the bodies waits to enter Bullet or the connected one is gone.
    Result<std::optional<JointEnds>> jointEnds(const Joint& joint) const;
    void fixRestFrames(Joint& joint, const JointEnds& ends);
    void makeConstraint(JointRecord& record, const JointEnds& ends);
    void unbuildJointsOf(BodyRecord& record);
    void unbuildJoint(JointRecord& record);

    // Trigger contacts (trigger_contacts.cpp), as listed at the top of that file.
    void syncTriggers();
    void findContacts(std::vector<TriggerEvent>& events);
    void candidatesOf(const ColliderRecord& trigger, const TriggerPath& path,
                      std::vector<ColliderRecord*>& candidates);
    void changesOf(const ColliderRecord& trigger, const TriggerPath& path,
                   const std::vector<ColliderRecord*>& candidates,
                   std::vector<ContactChange>& changes);
    void placeInOrder(const ColliderRecord& trigger, const std::vector<ContactChange>& changes,
                      std::vector<TriggerEvent>& events) const;
    void report(const std::vector<TriggerEvent>& events);
    void endContactsOf(std::uint32_t id);
    void beginContact(ContactKey key, ColliderRecord& trigger, ColliderRecord& other);
    void endContact(std::size_t index);
    OpenContact* findContact(ContactKey key);

    Runtime& runtime_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    int substeps_ = 1;

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btEmptyShape> emptyShape_;

    std::uint32_t nextId_ = 1;
    RecordList<ColliderRecord> colliders_;
    RecordList<BodyRecord> bodies_;
    RecordList<JointRecord> joints_;
    std::unordered_map<const SceneObject*, ObjectRecords> objects_;
    MovedTransforms moved_;  // the watched transforms that moved since they were last taken
    // Ids of records marked for a rebuild, an update in place, or joints not in Bullet (a
    // record may be listed more than once, or be gone meanwhile).
    std::vector<std::uint32_t> markedColliders_;
    std::vector<std::uint32_t> markedBodies_;
    std::vector<std::uint32_t> updatedBodies_;
    std::vector<std::uint32_t> waitingJoints_;
    std::vector<ColliderRecord*> triggers_;  // built as triggers, in id order
    std::vector<BodyRecord*> writeOrder_;    // dynamic bodies, in write-back order
    bool dirty_ = false;                     // something is marked
    bool orderDirty_ = false;
    std::uint64_t layersVersion_ = 0;
    std::uint64_t builds_ = 0;           // colliders, bodies and joints built so far
    double steppingSeconds_ = 0.0;       // real time spent in Bullet's own step
    std::vector<OpenContact> contacts_;  // sorted by key

    // What the contact pass fills each step, kept from step to step so that a steady step
    // allocates nothing (trigger_contacts.cpp).
    struct ContactBuffers {
        std::vector<ColliderRecord*> sweeping;
        std::vector<ColliderRecord*> candidates;
        std::vector<ContactChange> changes;
        std::vector<TriggerEvent> events;
    };
    ContactBuffers contactBuffers_;
};

}  // namespace physics_detail
}  // namespace engine
