// An 11-limb humanoid ragdoll, the same for the ragdoll tests and the physics benchmark: a
// plain description of its limbs and joints, and a builder that makes it as scene objects.
//
// Each limb's object sits at its joint (the pivot), nested as a skeleton is (pelvis, spine,
// head; arms under the spine, forearms under the arms; thighs under the pelvis, shins under
// the thighs), with a capsule offset from the pivot. Standing at the origin it faces +Z, arms
// out to the sides, its feet just above y = 0.
#pragma once

#include "engine/physics/capsule_collider.h"
#include "engine/physics/cone_twist_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/runtime.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

namespace testing_support {

struct LimbSpec {
    enum class Joint { None, ConeTwist, Hinge };
    const char* name;
    int parent;        // index of the parent limb, -1 for the pelvis
    glm::vec3 pivot;   // where the limb's object stands, standing at the origin
    glm::vec3 center;  // the capsule's centre in the limb's frame
    float radius;
    float height;
    engine::CapsuleCollider::Axis axis;
    float mass;
    Joint joint;
    glm::vec3 jointAxis;  // twist or hinge axis, in the limb's frame
    float limit1;         // cone: swing about Z; hinge: lower limit (degrees)
    float limit2;         // cone: swing about the third axis; hinge: upper limit
    float limit3;         // cone: twist
};

inline constexpr int kHumanoidLimbs = 11;
inline constexpr float kHumanoidLinearDamping = 0.05f;
inline constexpr float kHumanoidAngularDamping = 0.85f;

inline const std::array<LimbSpec, kHumanoidLimbs>& humanoidLimbs() {
    using A = engine::CapsuleCollider::Axis;
    using J = LimbSpec::Joint;
    // One limb a row, so the table reads as a table.
    // clang-format off
    static const std::array<LimbSpec, kHumanoidLimbs> limbs{{
        {"Pelvis", -1, {0, 1.0f, 0}, {0, 0, 0}, 0.14f, 0.46f, A::X, 10, J::None, {}, 0, 0, 0},
        {"Spine", 0, {0, 1.1f, 0}, {0, 0.25f, 0}, 0.15f, 0.5f, A::Y, 12, J::ConeTwist, {0, 1, 0}, 25, 35, 20},
        {"Head", 1, {0, 1.62f, 0}, {0, 0.14f, 0}, 0.11f, 0.3f, A::Y, 5, J::ConeTwist, {0, 1, 0}, 40, 40, 45},
        {"UpperArmL", 1, {-0.18f, 1.5f, 0}, {-0.17f, 0, 0}, 0.06f, 0.34f, A::X, 2.5f, J::ConeTwist, {-1, 0, 0}, 70, 70, 45},
        {"ForearmL", 3, {-0.54f, 1.5f, 0}, {-0.16f, 0, 0}, 0.05f, 0.32f, A::X, 1.5f, J::Hinge, {0, 1, 0}, -10, 140, 0},
        {"UpperArmR", 1, {0.18f, 1.5f, 0}, {0.17f, 0, 0}, 0.06f, 0.34f, A::X, 2.5f, J::ConeTwist, {1, 0, 0}, 70, 70, 45},
        {"ForearmR", 5, {0.54f, 1.5f, 0}, {0.16f, 0, 0}, 0.05f, 0.32f, A::X, 1.5f, J::Hinge, {0, -1, 0}, -10, 140, 0},
        {"ThighL", 0, {-0.11f, 0.92f, 0}, {0, -0.22f, 0}, 0.08f, 0.44f, A::Y, 7, J::ConeTwist, {0, -1, 0}, 30, 80, 20},
        {"ShinL", 7, {-0.11f, 0.46f, 0}, {0, -0.21f, 0}, 0.06f, 0.42f, A::Y, 4, J::Hinge, {1, 0, 0}, -10, 140, 0},
        {"ThighR", 0, {0.11f, 0.92f, 0}, {0, -0.22f, 0}, 0.08f, 0.44f, A::Y, 7, J::ConeTwist, {0, -1, 0}, 30, 80, 20},
        {"ShinR", 9, {0.11f, 0.46f, 0}, {0, -0.21f, 0}, 0.06f, 0.42f, A::Y, 4, J::Hinge, {1, 0, 0}, -10, 140, 0},
    }};
    // clang-format on
    return limbs;
}

struct Humanoid {
    engine::SceneObject* root = nullptr;
    std::array<engine::SceneObject*, kHumanoidLimbs> limbs{};
    std::array<engine::RigidBody*, kHumanoidLimbs> bodies{};
    std::array<engine::Joint*, kHumanoidLimbs> joints{};  // none for the pelvis

    void setIsKinematic(bool kinematic) const {
        for (engine::RigidBody* body : bodies) {
            body->setIsKinematic(kinematic);
        }
    }
};

// A humanoid standing at `position`, turned by `rotation`, its limbs kinematic or dynamic.
inline Humanoid buildHumanoid(engine::Runtime& runtime, const glm::vec3& position,
                              const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                              bool kinematic = false, const std::string& layer = "Default") {
    const auto& specs = humanoidLimbs();
    Humanoid h;
    h.root = &runtime.createObject("Character");
    h.root->transform().setLocalPosition(position);
    h.root->transform().setLocalRotation(rotation);
    for (int i = 0; i < kHumanoidLimbs; ++i) {
        const LimbSpec& s = specs[static_cast<std::size_t>(i)];
        engine::SceneObject* parent =
            s.parent < 0 ? h.root : h.limbs[static_cast<std::size_t>(s.parent)];
        const glm::vec3 parentPivot =
            s.parent < 0 ? glm::vec3(0.0f) : specs[static_cast<std::size_t>(s.parent)].pivot;
        engine::SceneObject& limb = runtime.createObject(s.name, parent);
        limb.transform().setLocalPosition(s.pivot - parentPivot);
        auto& capsule = limb.addComponent<engine::CapsuleCollider>();
        capsule.setCenter(s.center);
        capsule.setRadius(s.radius);
        capsule.setHeight(s.height);
        capsule.setAxis(s.axis);
        capsule.setLayer(layer);
        auto& body = limb.addComponent<engine::RigidBody>();
        body.setMass(s.mass);
        body.setIsKinematic(kinematic);
        body.setLinearDamping(kHumanoidLinearDamping);
        body.setAngularDamping(kHumanoidAngularDamping);
        h.limbs[static_cast<std::size_t>(i)] = &limb;
        h.bodies[static_cast<std::size_t>(i)] = &body;
        if (s.joint == LimbSpec::Joint::ConeTwist) {
            auto& joint = limb.addComponent<engine::ConeTwistJoint>();
            joint.m_connectedBody = h.bodies[static_cast<std::size_t>(s.parent)];
            joint.m_axis = s.jointAxis;
            joint.m_swingLimit1 = s.limit1;
            joint.m_swingLimit2 = s.limit2;
            joint.m_twistLimit = s.limit3;
            h.joints[static_cast<std::size_t>(i)] = &joint;
        } else if (s.joint == LimbSpec::Joint::Hinge) {
            auto& joint = limb.addComponent<engine::HingeJoint>();
            joint.m_connectedBody = h.bodies[static_cast<std::size_t>(s.parent)];
            joint.m_axis = s.jointAxis;
            joint.m_lowerLimit = s.limit1;
            joint.m_upperLimit = s.limit2;
            h.joints[static_cast<std::size_t>(i)] = &joint;
        }
    }
    return h;
}

}  // namespace testing_support
