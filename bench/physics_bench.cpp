// Cost of the physics step: ten dead characters (11-limb ragdolls) falling and settling on the
// ground while five bullets (moving triggers) fly through them, run by the engine (scene
// objects, transforms synced both ways, swept trigger contacts) against a bare Bullet world
// stepping the same bodies, joints and triggers in the same run. The program prints the ratio.
//
// Each iteration is one episode of 5 s of game time (250 steps): the characters drop at its
// start and lie still by its end, as they do in a level. Setting an episode up is not timed.
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/simulation.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/humanoid.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::physics_detail::toBt;

// Both ragdoll scenes read these constants, so a change here alters the engine run and the bare
// run alike and keeps the ratio meaningful.
constexpr int kRagdolls = 10;
constexpr int kTriggers = 5;
constexpr int kStepsPerEpisode = 250;
constexpr float kStep = 0.02f;

// The row is centred on x = 0: ragdoll 0 is at -11.25 and ragdoll 9 at 22.5 - 11.25 = 11.25.
glm::vec3 ragdollPosition(int i) {
    return {2.5f * static_cast<float>(i) - 11.25f, 0.4f, 0};
}
const glm::quat kTilt = engine::eulerDegreesToQuat({15, 0, 0});

// Where trigger `i` is at step `step`: flying along X through the row at 40 units/s, back and
// forth, each at its own height.
glm::vec3 triggerPosition(int i, int step) {
    // A triangle wave: fmod wraps the distance to 0..60, where the first 30 units fly from x = -15
    // to 15 and the rest fly back. Trigger 0 at step 250 has flown 200 units, which wraps to 20
    // and gives x = 5; a wrapped 50 would give 45 - 50 = -5. The two branches meet at x = 15, so
    // the path has no jump. One step covers 0.8 units, many times the bullet's 0.1 diameter.
    const float span = 30.0f;
    const float travelled = std::fmod(
        40.0f * kStep * static_cast<float>(step) + 6.0f * static_cast<float>(i), 2 * span);
    const float x = travelled < span ? travelled - span / 2 : 1.5f * span - travelled;
    return {x, 0.2f + 0.3f * static_cast<float>(i), 0.0f};
}

// ---- the engine ----

// A runtime of one physics step a frame, with the ground.
std::unique_ptr<engine::Runtime> makeRuntime() {
    engine::RuntimeOptions options;
    options.timeSource = std::make_unique<engine::ManualTimeSource>(kStep);
    auto runtime = std::make_unique<engine::Runtime>(std::move(options));
    engine::SceneObject& ground = runtime->createObject("Ground");
    ground.transform().setLocalPosition({0, -0.1f, 0});
    // The size is the full extent, so the box reaches from y = -0.2 to y = 0 and its top is the
    // floor. The bare world gives the same box by its halves: 30, 0.1, 30.
    ground.addComponent<engine::BoxCollider>().setSize({60, 0.2f, 60});
    return runtime;
}

// A bullet: a small trigger on a kinematic body, moved by code each step.
engine::SceneObject& makeBullet(engine::Runtime& runtime, const glm::vec3& at) {
    engine::SceneObject& bullet = runtime.createObject("Bullet");
    bullet.transform().setLocalPosition(at);
    auto& sphere = bullet.addComponent<engine::SphereCollider>();
    sphere.setRadius(0.05f);
    sphere.setIsTrigger(true);
    bullet.addComponent<engine::RigidBody>().setIsKinematic(true);
    return bullet;
}

// The engine's side of the ragdoll comparison. The trigger pointers are borrowed from objects
// created in the runtime, so they are of use only while it lives.
struct EngineScene {
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<engine::SceneObject*> triggers;

    EngineScene() {
        runtime = makeRuntime();
        for (int i = 0; i < kRagdolls; ++i) {
            testing_support::buildHumanoid(*runtime, ragdollPosition(i), kTilt);
        }
        for (int i = 0; i < kTriggers; ++i) {
            triggers.push_back(&makeBullet(*runtime, triggerPosition(i, 0)));
        }
    }
    void step(int step) {
        for (int i = 0; i < kTriggers; ++i) {
            // The bullets move before the frame runs, so the physics step in that frame works with
            // this step's positions.
            triggers[static_cast<std::size_t>(i)]->transform().setPosition(
                triggerPosition(i, step));
        }
        runtime->runFrame();  // one frame of 0.02 s: one physics step
    }
};

// ---- the same bodies in a bare Bullet world ----

struct BareScene {
    // Members are built in the order written and the world takes the addresses of those above it,
    // so they must stay declared before it. The vectors below it own the shapes, bodies and
    // joints, because Bullet keeps only raw pointers to them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btCollisionObject*> triggers;
    std::size_t touching = 0;

    // The ragdoll episode uses the default counts. AnimatedBareScene passes 0 and 0 to get just
    // gravity and the ground, then adds its own bodies.
    BareScene() : BareScene(kRagdolls, kTriggers) {}
    BareScene(int ragdolls, int triggerCount) {
        world.setGravity(btVector3(0, -9.81f, 0));
        auto ground = std::make_unique<btBoxShape>(btVector3(30, 0.1f, 30));
        // Mass 0 makes a Bullet body static. It has no motion state, so its place is set directly
        // on the body.
        auto groundBody = std::make_unique<btRigidBody>(0, nullptr, ground.get());
        groundBody->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, -0.1f, 0)));
        world.addRigidBody(groundBody.get());
        shapes.push_back(std::move(ground));
        objects.push_back(std::move(groundBody));
        for (int r = 0; r < ragdolls; ++r) {
            addRagdoll(ragdollPosition(r));
        }
        for (int i = 0; i < triggerCount; ++i) {
            addTrigger(triggerPosition(i, 0));
        }
    }
    void addTrigger(const glm::vec3& at) {
        auto sphere = std::make_unique<btSphereShape>(0.05f);
        auto trigger = std::make_unique<btCollisionObject>();
        trigger->setCollisionShape(sphere.get());
        // Kinematic because code moves it, and without contact response so that limbs are detected
        // but not pushed.
        trigger->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both of its objects are inactive. Keeping the trigger active
        // means it is still tested against ragdolls that have gone to sleep.
        trigger->setActivationState(DISABLE_DEACTIVATION);
        trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(at)));
        world.addCollisionObject(trigger.get());
        triggers.push_back(trigger.get());
        shapes.push_back(std::move(sphere));
        objects.push_back(std::move(trigger));
    }
    // The vectors are destroyed before the world, so everything has to be taken out of it here
    // first. Joints go before bodies because removing a constraint also updates the two bodies it
    // links.
    ~BareScene() {
        for (const auto& joint : joints) {
            world.removeConstraint(joint.get());
        }
        for (const auto& object : objects) {
            world.removeCollisionObject(object.get());
        }
    }

    // Works in two passes: the first makes a body for each limb, the second links them. The
    // vectors `bodies` and `centres` are filled in the order of the specs, so one index serves all
    // three.
    void addRagdoll(const glm::vec3& position) {
        const auto& specs = testing_support::humanoidLimbs();
        std::vector<btRigidBody*> bodies;
        std::vector<btTransform> centres;
        for (const auto& s : specs) {
            // Limb pivots are given in the character's space, not relative to the parent, so one
            // rotation by the tilt and one shift put each in the world.
            const glm::vec3 pivot = position + kTilt * s.pivot;
            // Bullet measures a capsule by its cylinder, without the round caps. A limb of height
            // 0.4 and radius 0.1 gets a cylinder of 0.2.
            const float cylinder = s.height - 2 * s.radius;
            std::unique_ptr<btCapsuleShape> shape;
            if (s.axis == engine::CapsuleCollider::Axis::X) {
                shape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
            } else {
                shape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
            }
            // The origin of a Bullet body is its centre of mass, while a limb is described from
            // its pivot, so the body is placed at the pivot's frame moved by the limb's centre
            // offset.
            const btTransform centre =
                toBt(pivot, kTilt) * btTransform(btQuaternion::getIdentity(), toBt(s.center));
            // With a zero inertia Bullet would treat the body as one that cannot be turned, and
            // the limbs would fall without rotating.
            btVector3 inertia;
            shape->calculateLocalInertia(s.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(s.mass, nullptr, shape.get(), inertia);
            info.m_startWorldTransform = centre;
            info.m_linearDamping = testing_support::kHumanoidLinearDamping;
            info.m_angularDamping = testing_support::kHumanoidAngularDamping;
            auto body = std::make_unique<btRigidBody>(info);
            // Continuous collision starts once a limb moves more than its radius in one step: for
            // a radius of 0.1 and a step of 0.02 s, above 5 units/s. The swept sphere is smaller
            // than the radius so that it stays inside the capsule.
            body->setCcdMotionThreshold(s.radius);
            body->setCcdSweptSphereRadius(0.8f * s.radius);
            world.addRigidBody(body.get());
            bodies.push_back(body.get());
            centres.push_back(btTransform(btQuaternion::getIdentity(), toBt(s.center)));
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(body));
        }
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const auto& s = specs[i];
            // The skip comes before the parent index is used. A negative parent cast to size_t
            // would become a huge index, so a limb that has a joint must also have a parent.
            if (s.joint == testing_support::LimbSpec::Joint::None) {
                continue;
            }
            // Only the kind and the axis are filled in, as the input to the engine's own
            // jointBasis. Taking the basis from there gives the bare joints the orientation the
            // engine computes; the angles are passed to Bullet straight from the specs below.
            engine::JointLimits limits;
            limits.kind = s.joint == testing_support::LimbSpec::Joint::Hinge
                              ? engine::JointLimits::Kind::Hinge
                              : engine::JointLimits::Kind::ConeTwist;
            limits.axis = s.jointAxis;
            const glm::quat basis = glm::quat_cast(engine::physics_detail::jointBasis(limits));
            const auto parent = static_cast<std::size_t>(s.parent);
            // The joint's frame at the child's pivot, in each limb's centre-of-mass frame.
            const btTransform own = centres[i].inverse() * toBt(glm::vec3(0), basis);
            // The same pivot seen from the parent. With the parent's pivot at y = 1.0, its centre
            // 0.1 above that and the child's pivot at 1.3, the joint is at 0.3 - 0.1 = 0.2 in the
            // parent's body frame. The tilt is left out because it turns both limbs alike and
            // cancels.
            const btTransform inParent =
                centres[parent].inverse() * toBt(s.pivot - specs[parent].pivot, basis);
            std::unique_ptr<btTypedConstraint> joint;
            if (limits.kind == engine::JointLimits::Kind::Hinge) {
                auto hinge = std::make_unique<btHingeConstraint>(*bodies[parent], *bodies[i],
                                                                 inParent, own, false);
                // The limits are negated and also swapped, so that the lower one stays first: -10
                // and 90 become -90 and 10. Bullet takes a lower limit above the upper one to mean
                // a free hinge.
                hinge->setLimit(glm::radians(-s.limit2), glm::radians(-s.limit1));
                joint = std::move(hinge);
            } else {
                auto cone = std::make_unique<btConeTwistConstraint>(*bodies[parent], *bodies[i],
                                                                    inParent, own);
                cone->setLimit(glm::radians(s.limit1), glm::radians(s.limit2),
                               glm::radians(s.limit3));
                joint = std::move(cone);
            }
            // The flag turns off collisions between the two linked limbs, whose capsules meet at
            // the joint and would otherwise push each other apart.
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }

    // Runs over kTriggers whatever count the constructor was given, so it fits only a scene built
    // with the default constructor.
    void step(int step) {
        for (int i = 0; i < kTriggers; ++i) {
            triggers[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), toBt(triggerPosition(i, step))));
        }
        // With 0 substeps Bullet makes one step of exactly the time given, with no splitting or
        // interpolation, which matches the engine's one physics step a frame.
        world.stepSimulation(kStep, 0);
        countTriggerManifolds();
    }
    // What a bare world offers for triggers: the contact manifolds Bullet made for them.
    void countTriggerManifolds() {
        // Starts from zero at each step, so the field holds the count of the latest step and not a
        // sum over the episode.
        touching = 0;
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            // The flags of both bodies are joined before the test, because a trigger can be either
            // body of the pair.
            const bool trigger = (manifold->getBody0()->getCollisionFlags() |
                                  manifold->getBody1()->getCollisionFlags()) &
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE;
            // Bullet can keep a manifold for a pair whose bounds overlap while the shapes do not
            // touch, so only manifolds with a contact count. Each pair adds one, however many
            // contact points it has.
            touching += trigger && manifold->getNumContacts() > 0 ? 1 : 0;
        }
    }
};

// ---- a level's bodies: characters alive and animated, two ragdolls falling, bullets ----
//
// Thirty characters stand in rows with kinematic limbs swung by their animation each step
// (every limb but the pelvis turns about its X axis), two more fall as ragdolls, and three
// bullets fly along the rows. The bare world moves the same kinematic bodies to the same
// poses, composing the same chain of limb transforms itself.

constexpr int kAnimated = 30;
constexpr int kAnimatedTriggers = 3;
constexpr int kAnimatedSteps = 100;  // 2 s: the ragdolls fall all along

glm::vec3 standingPosition(int i) {
    return {1.5f * static_cast<float>(i % 10) - 6.75f, 0.0f,
            3.0f + 2.0f * static_cast<float>(i / 10)};
}
glm::vec3 fallerPosition(int i) {
    return {i == 0 ? -2.0f : 2.0f, 0.4f, -3.0f};
}
// The angle limb `limb` of character `character` is turned by at step `step`.
float swing(int character, int limb, int step) {
    return 0.4f * std::sin(0.1f * static_cast<float>(step) + static_cast<float>(limb + character));
}
// The same back and forth path as triggerPosition, at 0.2 units a step between x = -8 and 8. The
// turn comes at step 80, and at step 100 the bullet is back at x = 4. Bullet `i` follows the row
// at z = 3 + 2i, so three bullets cover the three rows.
glm::vec3 rowTriggerPosition(int i, int step) {
    const float span = 16.0f;
    const float travelled = std::fmod(10.0f * kStep * static_cast<float>(step), 2 * span);
    const float x = travelled < span ? travelled - span / 2 : 1.5f * span - travelled;
    return {x, 1.1f, 3.0f + 2.0f * static_cast<float>(i)};
}

// The engine's side of the animated comparison. The humanoids made for standing characters are
// kept because their limbs are turned at each step; the two fallers are left to the physics and
// need no handle.
struct AnimatedEngineScene {
    std::unique_ptr<engine::Runtime> runtime;
    std::vector<testing_support::Humanoid> standing;
    std::vector<engine::SceneObject*> triggers;

    AnimatedEngineScene() {
        runtime = makeRuntime();
        for (int i = 0; i < kAnimated; ++i) {
            standing.push_back(testing_support::buildHumanoid(*runtime, standingPosition(i),
                                                              glm::quat(1, 0, 0, 0), true));
        }
        for (int i = 0; i < 2; ++i) {
            testing_support::buildHumanoid(*runtime, fallerPosition(i), kTilt);
        }
        for (int i = 0; i < kAnimatedTriggers; ++i) {
            triggers.push_back(&makeBullet(*runtime, rowTriggerPosition(i, 0)));
        }
    }
    void step(int step) {
        for (int c = 0; c < kAnimated; ++c) {
            const testing_support::Humanoid& h = standing[static_cast<std::size_t>(c)];
            // Starts at 1 so that limb 0, the pelvis, keeps its rotation. The rotations are local,
            // so a turned limb carries its children with it.
            for (int limb = 1; limb < testing_support::kHumanoidLimbs; ++limb) {
                h.limbs[static_cast<std::size_t>(limb)]->transform().setLocalRotation(
                    glm::angleAxis(swing(c, limb, step), glm::vec3(1, 0, 0)));
            }
        }
        for (int i = 0; i < kAnimatedTriggers; ++i) {
            triggers[static_cast<std::size_t>(i)]->transform().setPosition(
                rowTriggerPosition(i, step));
        }
        runtime->runFrame();
    }
};

// Reuses the ground, ragdolls, triggers and cleanup of BareScene and adds kinematic limbs. Its
// `step` hides the base's and is not virtual, so it must be called through this type, as
// runEpisodes does.
struct AnimatedBareScene : BareScene {
    struct Limb {
        btRigidBody* body = nullptr;
        btDefaultMotionState* motion = nullptr;
    };
    std::vector<std::array<Limb, testing_support::kHumanoidLimbs>> standing;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    AnimatedBareScene() : BareScene(0, 0) {
        for (int r = 0; r < 2; ++r) {
            addRagdoll(fallerPosition(r));
        }
        for (int i = 0; i < kAnimatedTriggers; ++i) {
            addTrigger(rowTriggerPosition(i, 0));
        }
        const auto& specs = testing_support::humanoidLimbs();
        for (int c = 0; c < kAnimated; ++c) {
            std::array<Limb, testing_support::kHumanoidLimbs> limbs;
            for (std::size_t i = 0; i < specs.size(); ++i) {
                const auto& s = specs[i];
                std::unique_ptr<btCapsuleShape> shape;
                const float cylinder = s.height - 2 * s.radius;
                if (s.axis == engine::CapsuleCollider::Axis::X) {
                    shape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
                } else {
                    shape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
                }
                // The motion state is how a kinematic body receives its pose: Bullet reads it at
                // each step. The body keeps a raw pointer, which stays valid as the vector grows
                // because each state has its own allocation.
                motions.push_back(std::make_unique<btDefaultMotionState>());
                btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), shape.get());
                auto body = std::make_unique<btRigidBody>(info);
                // The flag is set before the body joins the world because addRigidBody chooses the
                // collision group from it.
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                // Also set before joining. The body has mass 0, so addRigidBody would put it to
                // sleep as a static one, and Bullet does not read the motion state of a sleeping
                // body. This state is not overridden by that call.
                body->setActivationState(DISABLE_DEACTIVATION);
                world.addRigidBody(body.get());
                limbs[i] = {body.get(), motions.back().get()};
                shapes.push_back(std::move(shape));
                objects.push_back(std::move(body));
            }
            standing.push_back(limbs);
            // Comes after the push_back because `pose` looks the limbs up in `standing` by
            // character index.
            pose(c, 0);
        }
    }
    // The limbs' poses down the skeleton, as the scene's transforms compose them.
    void pose(int c, int step) {
        const auto& specs = testing_support::humanoidLimbs();
        // Holds the pivot frame of each limb and hides the physics world's name inside this
        // method. A child reads its parent's entry, so the specs must list parents before their
        // children, and there may be no more of them than kHumanoidLimbs.
        std::array<btTransform, testing_support::kHumanoidLimbs> world;
        const btTransform root(btQuaternion::getIdentity(), toBt(standingPosition(c)));
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const auto& s = specs[i];
            const bool top = s.parent < 0;
            const glm::vec3 parentPivot =
                top ? glm::vec3(0.0f) : specs[static_cast<std::size_t>(s.parent)].pivot;
            // Limb 0 is left unturned, as in the engine scene, whose loop starts at limb 1.
            const btQuaternion turn =
                i == 0 ? btQuaternion::getIdentity()
                       : btQuaternion(btVector3(1, 0, 0), swing(c, static_cast<int>(i), step));
            // Pivots are in character space, so the parent's is subtracted to get a local offset:
            // 1.3 under a parent at 1.0 gives 0.3. A limb with no parent is placed from the
            // character's root instead.
            const btTransform local(turn, toBt(s.pivot - parentPivot));
            world[i] = (top ? root : world[static_cast<std::size_t>(s.parent)]) * local;
            // The centre offset goes only into the body's pose. Children chain from the pivot
            // frame in `world[i]`, so adding it there would shift the whole limb chain.
            const btTransform body =
                world[i] * btTransform(btQuaternion::getIdentity(), toBt(s.center));
            standing[static_cast<std::size_t>(c)][i].motion->setWorldTransform(body);
        }
    }
    // Poses and triggers are written before the simulation step, which then picks them up.
    // Triggers have no motion state, so their transforms are set directly.
    void step(int step) {
        for (int c = 0; c < kAnimated; ++c) {
            pose(c, step);
        }
        for (int i = 0; i < kAnimatedTriggers; ++i) {
            triggers[static_cast<std::size_t>(i)]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), toBt(rowTriggerPosition(i, step))));
        }
        world.stepSimulation(kStep, 0);
        countTriggerManifolds();
    }
};

// Each iteration builds a new scene, because the bodies of the last one have already fallen. Steps
// count from 1 since the constructors place the triggers for step 0. Tearing the scene down is
// kept out of the timing too.
template <class Scene>
void runEpisodes(benchmark::State& state, int steps = kStepsPerEpisode) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>();
        state.ResumeTiming();
        for (int step = 1; step <= steps; ++step) {
            scene->step(step);
        }
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BM_EngineStep(benchmark::State& state) {
    runEpisodes<EngineScene>(state);
}
void BM_BareBulletStep(benchmark::State& state) {
    runEpisodes<BareScene>(state);
}
void BM_EngineAnimatedStep(benchmark::State& state) {
    runEpisodes<AnimatedEngineScene>(state, kAnimatedSteps);
}
void BM_BareBulletAnimatedStep(benchmark::State& state) {
    runEpisodes<AnimatedBareScene>(state, kAnimatedSteps);
}
// The functions' names are the keys by which `main` finds the results, so a rename here must be
// made there too. The unit matters as well: `main` converts from milliseconds.
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareBulletAnimatedStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EngineAnimatedStep)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps the time per episode of each benchmark, to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Called with batches of runs as they finish. An iteration's time is stored until a median
    // arrives for that benchmark; the median then replaces it, and the name in `medians` stops
    // later iterations from overwriting it. Other aggregates, such as the mean, are not stored.
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median; otherwise the one run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median ||
                (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.function_name))) {
                perEpisode[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
            if (median) {
                medians.insert(run.run_name.function_name);
            }
        }
        // The base class still prints the usual table, so the ratios are an addition to it.
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perEpisode;
    std::set<std::string> medians;
};

}  // namespace

// Runs the benchmarks through the reporter and then prints one line for each engine and bare pair.
// The goal is only printed: missing it does not change the exit code.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const struct {
        const char* what;
        const char* engine;
        const char* bare;
        int steps;
        double goal;
    } pairs[] = {
        {"ragdolls settling", "BM_EngineStep", "BM_BareBulletStep", kStepsPerEpisode, 1.3},
        {"animated level", "BM_EngineAnimatedStep", "BM_BareBulletAnimatedStep", kAnimatedSteps,
         1.2},
    };
    for (const auto& pair : pairs) {
        const auto engine = reporter.perEpisode.find(pair.engine);
        const auto bare = reporter.perEpisode.find(pair.bare);
        // A pair is left out when either benchmark did not run, for example because of a filter on
        // the command line. The negated comparison rejects zero and also NaN before the division.
        if (engine == reporter.perEpisode.end() || bare == reporter.perEpisode.end() ||
            !(bare->second > 0)) {
            continue;
        }
        // For 250 steps the factor is 4, so an episode of 50 ms is 200 µs a step. The ratio needs
        // no conversion, as both times cover the same number of steps.
        const double toMicros = 1000.0 / pair.steps;  // ms per episode to µs per step
        std::printf(
            "physics step, %s: engine %.1f us, bare Bullet %.1f us, ratio %.2f (goal: at "
            "most %.1f)\n",
            pair.what, engine->second * toMicros, bare->second * toMicros,
            engine->second / bare->second, pair.goal);
    }
    benchmark::Shutdown();
    return 0;
}
