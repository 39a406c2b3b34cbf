// Rigid bodies and joints: limits hold, ragdolls settle on the ground, kinematic switches
// do not jump, dynamic bodies write their poses back.
#include "engine/log/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"
#include "tests/support/humanoid.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <string>

using engine::SceneObject;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

// Adds a flat box whose top face is at y = 0 whatever its thickness: 0.2 thick means a centre at y
// = -0.1. The ragdoll checks below rely on this when they compare heights with zero.
engine::BoxCollider& addGround(engine::Runtime& runtime, float thickness = 0.2f) {
    SceneObject& ground = runtime.createObject("Ground");
    ground.transform().setLocalPosition({0, -thickness / 2, 0});
    auto& box = ground.addComponent<engine::BoxCollider>();
    box.setSize({60, thickness, 60});
    return box;
}

// The rotation of a child relative to its rest pose under its parent, in the child's frame.
glm::quat relativeToRest(const glm::quat& restRelative, const engine::Transform& parent,
                         const engine::Transform& child) {
    // Undoing the parent's rotation leaves how the child is turned within the parent. Taking away
    // the rest rotation as well gives the identity while the limb is in its rest pose, however the
    // whole figure lies.
    const glm::quat now = glm::inverse(parent.rotation()) * child.rotation();
    return glm::normalize(glm::inverse(restRelative) * now);
}

// The angle between the axis and the place where `delta` carries it, from 0 to 180 degrees. A turn
// about the axis itself leaves the axis where it is and counts as 0. The clamp is needed because
// rounding can push the dot product slightly past 1, where acos gives NaN.
float swingDegrees(const glm::quat& delta, const glm::vec3& axis) {
    const glm::vec3 a = glm::normalize(axis);
    return glm::degrees(std::acos(glm::clamp(glm::dot(delta * a, a), -1.0f, 1.0f)));
}

// The signed angle of the part of `delta` that turns about `axis`.
float twistDegrees(glm::quat delta, const glm::vec3& axis) {
    const glm::vec3 a = glm::normalize(axis);
    // A quaternion and its negative are the same rotation. Making w positive keeps the result
    // between -180 and 180: a turn of 10 degrees stored with a negative w would otherwise read as
    // -350.
    if (delta.w < 0) {
        delta = -delta;
    }
    // The vector part projected on the axis is the sine side of the half angle and w is the cosine
    // side, hence the factor of 2.
    return glm::degrees(2.0f *
                        std::atan2(glm::dot(glm::vec3(delta.x, delta.y, delta.z), a), delta.w));
}

// A bar hanging from a joint to the world at its top, pushed to swing one way.
struct Pendulum {
    SceneObject* bar;
    engine::RigidBody* body;
};

// Builds the bar without its joint, which the caller adds before the first frame. The object's
// origin at y = 3 is the pivot, and the capsule reaches from there down to y = 2. The pointers
// returned belong to the runtime and are good only as long as the object lives.
Pendulum makePendulum(engine::Runtime& runtime, const glm::vec3& spin) {
    SceneObject& bar = runtime.createObject("Bar");
    bar.transform().setLocalPosition({0, 3, 0});
    auto& capsule = bar.addComponent<engine::CapsuleCollider>();
    capsule.setCenter({0, -0.5f, 0});
    capsule.setRadius(0.1f);
    capsule.setHeight(1.0f);
    auto& body = bar.addComponent<engine::RigidBody>();
    // Without damping the spin does not fade on the way, so the bar reaches its limit.
    body.setAngularDamping(0.0f);
    body.setAngularVelocity(spin);
    return {&bar, &body};
}

TEST(Joints, HingeStopsAtEachLimitAndTurnsOnlyAboutItsAxis) {
    const struct {
        float spin;      // radians per second about the hinge axis, at the start
        float expected;  // the limit it comes to rest against, degrees
    } cases[] = {{8.0f, 50.0f}, {-8.0f, -20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spin);
        auto runtime = testing_support::makeRuntime(kStep);
        // With gravity off, the bar is moved by its starting spin and the joint alone and does not
        // swing back to hanging straight down.
        runtime->system<engine::PhysicsWorld>().setGravity({0, 0, 0});
        Pendulum pendulum = makePendulum(*runtime, {0, 0, c.spin});
        auto& hinge = pendulum.bar->addComponent<engine::HingeJoint>();
        hinge.m_axis = {0, 0, 1};
        hinge.m_lowerLimit = -20.0f;
        hinge.m_upperLimit = 50.0f;
        // Taken before the first frame, so the angles below are measured from the pose in which
        // the joint is made.
        const glm::quat rest = pendulum.bar->transform().rotation();
        float extreme = 0.0f;
        // 150 frames are 3 seconds. At 8 radians per second, about 458 degrees, the bar needs
        // roughly 0.11 seconds to turn 50 degrees, so there is plenty of time to hit the limit and
        // push against it.
        for (int frame = 0; frame < 150; ++frame) {
            runtime->runFrame();
            const glm::quat delta = glm::inverse(rest) * pendulum.bar->transform().rotation();
            const float angle = twistDegrees(delta, {0, 0, 1});
            // Keeps the peak on the side being tested: the largest angle for a positive spin, the
            // smallest for a negative one.
            extreme = c.spin > 0 ? std::max(extreme, angle) : std::min(extreme, angle);
            EXPECT_LT(swingDegrees(delta, {0, 0, 1}), 0.5f) << "a hinge turns about its axis only";
            EXPECT_LT(glm::length(pendulum.bar->transform().position() - glm::vec3(0, 3, 0)), 0.02f)
                << "the pivot stays put";
        }
        // Fails in both directions. For the limit of 50 the peak must lie between 46 and 54, so a
        // bar that stops early is caught as well as one that breaks through.
        EXPECT_NEAR(extreme, c.expected, 4.0f);
    }
}

TEST(Joints, ConeTwistKeepsItsSwingAndTwistLimits) {
    auto runtime = testing_support::makeRuntime(kStep);
    runtime->system<engine::PhysicsWorld>().setGravity({0, 0, 0});
    // Swung hard about Z (first swing limit) and twisted about its own axis at once.
    Pendulum pendulum = makePendulum(*runtime, {0, 6, 8});
    auto& cone = pendulum.bar->addComponent<engine::ConeTwistJoint>();
    // Points down along the bar, so twist is the bar turning about its own length and swing is the
    // bar leaving the vertical. The two swing limits are equal, so the direction in which it
    // swings does not change the limit.
    cone.m_axis = {0, -1, 0};
    cone.m_swingAxis = {0, 0, 1};
    cone.m_swingLimit1 = 40.0f;
    cone.m_swingLimit2 = 40.0f;
    cone.m_twistLimit = 25.0f;
    const glm::quat rest = pendulum.bar->transform().rotation();
    float swing = 0.0f;
    float twist = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
        runtime->runFrame();
        glm::quat delta = glm::inverse(rest) * pendulum.bar->transform().rotation();
        swing = std::max(swing, swingDegrees(delta, {0, -1, 0}));
        // The limit holds for both directions of twist, so the size counts and not the sign.
        twist = std::max(twist, std::abs(twistDegrees(delta, {0, -1, 0})));
    }
    // The peaks have to come close to the limits as well as respect them. A joint that let the bar
    // hardly move would fail here too.
    EXPECT_NEAR(swing, 40.0f, 5.0f);
    EXPECT_NEAR(twist, 25.0f, 5.0f);
}

TEST(Joints, AJointWhoseConnectedBodyIsDestroyedLetsGo) {
    auto runtime = testing_support::makeRuntime(kStep);
    SceneObject& anchor = runtime->createObject("Anchor");
    anchor.transform().setLocalPosition({0, 4, 0});
    anchor.addComponent<engine::SphereCollider>().setRadius(0.1f);
    auto& fixed = anchor.addComponent<engine::RigidBody>();
    // A kinematic body is not moved by gravity or by the bar's weight, so the anchor stays up
    // without a support of its own.
    fixed.setIsKinematic(true);
    Pendulum pendulum = makePendulum(*runtime, {0, 0, 0});
    auto& hinge = pendulum.bar->addComponent<engine::HingeJoint>();
    // The tests above leave this unset, which ties the bar to the world. After the anchor is gone
    // the joint must not slip back into that state.
    hinge.m_connectedBody = &fixed;
    hinge.m_axis = {0, 0, 1};
    runtime->runFrames(10);
    EXPECT_NEAR(pendulum.bar->transform().position().y, 3.0f, 0.02f) << "held";
    runtime->destroy(anchor);
    // 25 frames are half a second. A free fall at a gravity of 9.8 covers about 1.2 units in that
    // time, enough to take the bar from y = 3 to below 2.
    runtime->runFrames(25);
    EXPECT_LT(pendulum.bar->transform().position().y, 2.0f)
        << "falls: not held to the world instead";
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Joints, AJointThatCannotHoldIsReportedOnceWithItsObject) {
    const struct {
        const char* name;
        bool body;     // the joint's object has a body
        bool ownBody;  // the joint is connected to that same body
        const char* error;
    } cases[] = {
        {"no body on its own object", false, false,
         "the joint on \"Bar\" needs a rigid body on its own object"},
        {"connected to its own body", true, true,
         "the joint on \"Bar\" is connected to its own body"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ScopedLogCapture log;
        auto runtime = testing_support::makeRuntime(kStep);
        SceneObject& bar = runtime->createObject("Bar");
        bar.addComponent<engine::SphereCollider>();
        // Stays null in the case without a body. That case does not set `ownBody`, so the null is
        // not handed to the joint below.
        engine::RigidBody* body = c.body ? &bar.addComponent<engine::RigidBody>() : nullptr;
        auto& hinge = bar.addComponent<engine::HingeJoint>();
        if (c.ownBody) {
            hinge.m_connectedBody = body;
        }
        runtime->runFrame();
        // Read after the first frame, which does the initial building and reports the joint. Any
        // rise in the later frames would mean that the joint forces a rebuild while it cannot
        // work.
        const std::uint64_t built = runtime->system<engine::PhysicsWorld>().buildCount();
        runtime->runFrames(5);
        // Six frames have run by now, so a count of 1 means that the report is not repeated every
        // frame.
        EXPECT_EQ(log.errors(c.error), 1);
        EXPECT_EQ(runtime->system<engine::PhysicsWorld>().buildCount(), built)
            << "a joint that waits in vain rebuilds nothing";
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

// What a ragdoll did: the worst over the whole drop, and the state it ended in.
struct Watch {
    // Starts so high that the first limb looked at replaces it. The other figures start at 0, so a
    // ragdoll within its limits keeps a `worstJoint` of 0 and an empty name.
    float lowest = 1e9f;      // lowest point of any capsule
    float fastest = 0.0f;     // highest speed of any limb
    float worstJoint = 0.0f;  // largest excess over a joint limit, degrees
    std::string worstJointName;
};

// Measures one ragdoll as it is at this moment, limb by limb. `rest` holds each limb's rotation
// relative to its parent as built, under the same index as the limb, and the joint angles are
// taken against it.
Watch look(const testing_support::Humanoid& h,
           const std::array<glm::quat, testing_support::kHumanoidLimbs>& rest) {
    Watch w;
    const auto& specs = testing_support::humanoidLimbs();
    for (int i = 0; i < testing_support::kHumanoidLimbs; ++i) {
        const auto& s = specs[static_cast<std::size_t>(i)];
        const engine::Transform& t = h.limbs[static_cast<std::size_t>(i)]->transform();
        const glm::vec3 axis =
            t.rotation() *
            (s.axis == engine::CapsuleCollider::Axis::X ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
        const glm::vec3 center = t.transformPoint(s.center);
        // Half the length of the capsule's middle line without its round ends: a height of 1 and a
        // radius of 0.1 give 0.4. The lower end of that line minus the radius is the lowest point
        // of the limb.
        const float half = s.height / 2 - s.radius;
        w.lowest = std::min(
            w.lowest, std::min((center + axis * half).y, (center - axis * half).y) - s.radius);
        w.fastest =
            std::max(w.fastest, glm::length(h.bodies[static_cast<std::size_t>(i)]->velocity()));
        // A limb without a parent has no joint to check. Its height and speed are already counted
        // above.
        if (s.parent < 0) {
            continue;
        }
        const engine::Transform& parent = h.limbs[static_cast<std::size_t>(s.parent)]->transform();
        const glm::quat delta = relativeToRest(rest[static_cast<std::size_t>(i)], parent, t);
        const float twist = twistDegrees(delta, s.jointAxis);
        const float swing = swingDegrees(delta, s.jointAxis);
        // Degrees past the limit, negative while inside it. For a hinge limited to -20 and 50, a
        // twist of 53 with a swing of 1 gives max(3, -73, 1) = 3; a hinge has no swing to spare,
        // so any swing counts in full. For the other joints the larger of the two swing limits is
        // used, and `limit3` bounds the twist either way.
        const float excess =
            s.joint == testing_support::LimbSpec::Joint::Hinge
                ? std::max({twist - s.limit2, s.limit1 - twist, swing})
                : std::max(swing - std::max(s.limit1, s.limit2), std::abs(twist) - s.limit3);
        if (excess > w.worstJoint) {
            w.worstJoint = excess;
            w.worstJointName = s.name;
        }
    }
    return w;
}

// Folds one moment into the running worst. The joint's name moves together with its figure, so a
// failure names the joint that was furthest out during the whole drop.
void keepWorst(Watch& worst, const Watch& now) {
    worst.lowest = std::min(worst.lowest, now.lowest);
    worst.fastest = std::max(worst.fastest, now.fastest);
    if (now.worstJoint > worst.worstJoint) {
        worst.worstJoint = now.worstJoint;
        worst.worstJointName = now.worstJointName;
    }
}

// Four humanoids dropped in different ways on a 0.2-unit-thick ground, all dynamic from the
// start, run for 5 s of game time.
void dropRagdolls(int substeps) {
    auto runtime = testing_support::makeRuntime(kStep);
    runtime->system<engine::PhysicsWorld>().setSubsteps(substeps);
    addGround(*runtime);
    const struct {
        glm::vec3 position;
        glm::vec3 tilt;  // Euler degrees
        glm::vec3 push;
    } drops[] = {
        {{0, 0.5f, 0}, {15, 0, 0}, {0, 0, 2}},      // standing, falls forward
        {{4, 0.3f, 0}, {-10, 40, 20}, {1, 0, -1}},  // tilted, falls sideways and back
        {{-4, 1.5f, 0}, {90, 0, 0}, {0, 0, 0}},     // lying flat, dropped from 1.5
        {{0, 2.5f, 6}, {35, 70, -60}, {0, -3, 0}},  // thrown down head first
    };
    // This list, the rest rotations, the worst figures, the saved positions and the drops above
    // all share one index per ragdoll.
    std::vector<testing_support::Humanoid> ragdolls;
    std::vector<std::array<glm::quat, testing_support::kHumanoidLimbs>> rests;
    for (const auto& drop : drops) {
        // Refers into the vector, where the next emplace_back may move the elements. It is
        // therefore used within this pass of the loop only.
        const auto& h = ragdolls.emplace_back(testing_support::buildHumanoid(
            *runtime, drop.position, engine::eulerDegreesToQuat(drop.tilt)));
        // Filled before any frame has run, so it describes the pose as built. A tilt shared by
        // parent and child cancels out of the relative rotation. The root gets the identity, which
        // fills its place and is not read by look.
        std::array<glm::quat, testing_support::kHumanoidLimbs> rest{};
        for (int i = 0; i < testing_support::kHumanoidLimbs; ++i) {
            const int parent = testing_support::humanoidLimbs()[static_cast<std::size_t>(i)].parent;
            rest[static_cast<std::size_t>(i)] =
                parent < 0
                    ? glm::quat(1, 0, 0, 0)
                    : glm::inverse(
                          h.limbs[static_cast<std::size_t>(parent)]->transform().rotation()) *
                          h.limbs[static_cast<std::size_t>(i)]->transform().rotation();
        }
        rests.push_back(rest);
        // All limbs start with the same velocity, so the figure moves off as a whole and the push
        // itself does not strain the joints.
        for (engine::RigidBody* body : h.bodies) {
            body->setVelocity(drop.push);
        }
    }
    std::vector<Watch> worst(ragdolls.size());
    std::vector<std::array<glm::vec3, testing_support::kHumanoidLimbs>> halfSecondBefore(
        ragdolls.size());
    const int frames = static_cast<int>(5.0 / kStep);
    for (int frame = 0; frame < frames; ++frame) {
        runtime->runFrame();
        for (std::size_t r = 0; r < ragdolls.size(); ++r) {
            // Sampled after every frame, because a limb can sink or a joint can overshoot for a
            // moment and be back in place at the end.
            keepWorst(worst[r], look(ragdolls[r], rests[r]));
            // With 250 frames this is frame 224, which is 25 frames or half a second before the
            // last one, 249.
            if (frame == frames - 1 - static_cast<int>(0.5 / kStep)) {
                for (int i = 0; i < testing_support::kHumanoidLimbs; ++i) {
                    halfSecondBefore[r][static_cast<std::size_t>(i)] =
                        ragdolls[r].limbs[static_cast<std::size_t>(i)]->transform().position();
                }
            }
        }
    }
    for (std::size_t r = 0; r < ragdolls.size(); ++r) {
        SCOPED_TRACE("ragdoll " + std::to_string(r));
        // On the way: nothing explodes, nothing sinks through the ground, and a joint that
        // overshoots on a hard impact (a one-step solver error) never bends far the wrong way.
        EXPECT_LT(worst[r].fastest, 15.0f) << "the ragdoll exploded";
        // The ground reaches from y = 0 down to -0.2, so this allows a limb to sink to the middle
        // of it and no further.
        EXPECT_GT(worst[r].lowest, -0.1f) << "a limb sank through the ground";
        EXPECT_LT(worst[r].worstJoint, 30.0f)
            << "joint " << worst[r].worstJointName << " broke its limits";
        // At rest after 5 s: on the ground, within every limit (a limb's weight pressing on a
        // limit holds it a few degrees past), still.
        const Watch end = look(ragdolls[r], rests[r]);
        EXPECT_GT(end.lowest, -0.01f) << "resting inside the ground";
        EXPECT_LT(end.lowest, 0.05f) << "not lying on the ground";
        EXPECT_LT(end.worstJoint, 5.0f)
            << "joint " << end.worstJointName << " rests outside its limits";
        EXPECT_LT(end.fastest, 0.05f) << "still moving after 5 s";
        // The speed limit above would still let a limb creep 0.05 * 0.5 = 0.025 units in half a
        // second. Comparing positions allows 0.005, so a slow slide is caught too.
        float moved = 0.0f;
        for (int i = 0; i < testing_support::kHumanoidLimbs; ++i) {
            const glm::vec3 now =
                ragdolls[r].limbs[static_cast<std::size_t>(i)]->transform().position();
            moved = std::max(moved,
                             glm::length(now - halfSecondBefore[r][static_cast<std::size_t>(i)]));
            // Compares x and z alone, since the height is supposed to change in a fall. The
            // distance is taken from where the figure was dropped.
            EXPECT_LT(glm::length(glm::vec2(now.x, now.z) -
                                  glm::vec2(drops[r].position.x, drops[r].position.z)),
                      4.0f)
                << "limb " << i << " flew off";
        }
        EXPECT_LT(moved, 0.005f) << "moving (or jittering) in the last half second";
    }
    testing_support::tearDownAndExpectNoHandlers(runtime);
}

TEST(Ragdoll, DroppedOnTheGroundSettlesWithinFiveSecondsAndKeepsItsJointLimits) {
    dropRagdolls(1);
}

TEST(Ragdoll, SettlesTheSameWayWithSubsteps) {
    // The same drops must pass the same bounds with two substeps, so a change to the solver has to
    // satisfy both settings.
    dropRagdolls(2);
}

}  // namespace
