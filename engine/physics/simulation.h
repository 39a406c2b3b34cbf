// Inside the physics world (only engine/physics includes this): what it keeps in Bullet for
// each collider, body and joint, and how it keeps Bullet in line with the scene.
//
// Records. Every enabled collider, body and joint has a record, kept in a list sorted by id.
// A record's Bullet objects are (re)built lazily, at the start of the next step or ray cast,
// whenever something about its object changed: a collider or body enabled or disabled on it,
// a shape, centre, trigger flag, layer, mass or kinematic flag edited, the layer table
// changed. Building an object's records from scratch keeps no state but what the scene
// holds, the body's velocity and the triggers' previous poses.
//
// Bullet objects. A body is one btRigidBody whose shape is the single solid collider on its
// object (or a compound of several, or an empty shape when it has none), with its frame at
// the centre of mass. Static solid colliders and triggers are plain collision objects.
// Triggers never enter Bullet's pair finding (their filter mask is 0): their overlaps are
// computed here, exactly, with GJK on convex shapes (trigger_contacts.cpp).
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// An object's world pose, read in one walk up its parents.
struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 matrix{1.0f};  // local to world
};
Pose worldPose(const Transform& transform);
// Sets an object's world position and rotation, reading its parents once.
void setWorldPose(Transform& transform, const glm::vec3& position, const glm::quat& rotation);

// The joint's frame in its object's frame: a cone twist twists about its first axis and swings
// first about its third; a hinge turns about its third.
glm::mat3 jointBasis(const JointLimits& limits);

// ---- records ----

// What a Bullet collision object's user index says its user pointer is.
enum RecordKind : int { kColliderRecord = 1, kBodyRecord = 2 };

struct BodyRecord;

struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint32_t id = 0;
    bool needsBuild = true;
    bool built = false;
    // As built.
    ColliderShape shape;
    bool trigger = false;
    std::string layerName;
    int layer = 0;
    std::unique_ptr<btConvexShape> bulletShape;
    std::unique_ptr<btCollisionObject> standalone;    // static solids and triggers
    BodyRecord* body = nullptr;                       // solids on an object with a body
    btTransform inBody = btTransform::getIdentity();  // the shape in its body's frame
    // The shape's world transform as of the last sync (body parts: as of the last step).
    btTransform world = btTransform::getIdentity();
    // Triggers: the world transform at the last contact pass, or when enabled.
    btTransform previous = btTransform::getIdentity();
};

// Gives Bullet the pose of a kinematic body, so that it knows the body's velocity.
struct KinematicMotion : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& out) const override { out = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::uint32_t id = 0;
    bool needsBuild = true;
    std::unique_ptr<btRigidBody> rigid;
    std::unique_ptr<btCompoundShape> compound;
    KinematicMotion motion;
    std::vector<ColliderRecord*> parts;
    btTransform centerOfMass = btTransform::getIdentity();  // the body's frame in its object's
    float smallestExtent = 0.0f;
    // As built.
    bool kinematic = false;
    float mass = 1.0f;
    bool useGravity = true;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    // The local pose the last write-back left; another one means code moved the object.
    bool written = false;
    glm::vec3 writtenPosition{0.0f};
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int depth = 0;
    // The velocity of the Bullet body this record had before it was rebuilt.
    bool keptVelocity = false;
    btVector3 keptLinear{0, 0, 0};
    btVector3 keptAngular{0, 0, 0};
};

struct JointRecord {
    Joint* joint = nullptr;
    std::uint32_t id = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    bool reported = false;  // the missing body was logged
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

    // Tears everything out of Bullet (records stay, unbuilt).
    void clear();

private:
    // Building (simulation.cpp).
    void markObject(const SceneObject& object);
    void checkForChanges();
    void build();
    void buildBody(BodyRecord& record);
    void buildStandalone(ColliderRecord& record);
    void buildShape(ColliderRecord& record, const Pose& pose);
    void unbuildBody(BodyRecord& record);
    void unbuildStandalone(ColliderRecord& record);
    void buildJoints();
    void unbuildJointsOf(const BodyRecord& record);
    void makeJoint(JointRecord& record, BodyRecord& own, BodyRecord* connected);
    int resolveLayer(const Collider& collider);
    BodyRecord* bodyOn(const SceneObject& object) const;

    // Poses (simulation.cpp).
    void syncFromScene();
    void writeBack();
    void syncTriggers();

    // Trigger contacts (trigger_contacts.cpp).
    void findContacts(std::vector<TriggerEvent>& events);
    void findContactsOf(ColliderRecord& trigger, std::vector<TriggerEvent>& events);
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
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;  // by id
    std::vector<std::unique_ptr<BodyRecord>> bodies_;         // by id
    std::vector<std::unique_ptr<JointRecord>> joints_;        // by id
    std::vector<BodyRecord*> writeOrder_;                     // dynamic write-back order
    bool dirty_ = false;
    bool orderDirty_ = false;
    std::uint64_t layersVersion_ = 0;
    std::vector<OpenContact> contacts_;  // sorted by key
};

}  // namespace physics_detail
}  // namespace engine
