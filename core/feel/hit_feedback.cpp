#include "core/feel/hit_feedback.h"

#include "core/characters/bone.h"
#include "core/characters/ragdoll.h"
#include "core/feel/debris.h"
#include "engine/content/registration.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<HitFeedback>("HitFeedback")
                            .field("m_fatalPushSpeed", &HitFeedback::m_fatalPushSpeed)
                            .field("m_hitLimbPushSpeed", &HitFeedback::m_hitLimbPushSpeed)
                            .field("m_pushLift", &HitFeedback::m_pushLift)
                            .field("m_flashColor", &HitFeedback::m_flashColor)
                            .field("m_flashSeconds", &HitFeedback::m_flashSeconds)
                            .field("m_debrisCount", &HitFeedback::m_debrisCount)
                            .field("m_debrisColor", &HitFeedback::m_debrisColor)
                            .field("m_debrisSpeed", &HitFeedback::m_debrisSpeed)
                            .field("m_debrisSeconds", &HitFeedback::m_debrisSeconds)
                            .field("m_debrisSize", &HitFeedback::m_debrisSize)
                            .validate(&HitFeedback::OnValidate);

// The height of a standing character's head above its feet, at scale 1: the limb there gets
// the whole push.
constexpr float kHeadHeight = 1.6f;
// Where a pushed body turns about, as a share of that height (about the knees).
constexpr float kPivotShare = 0.3f;

// More pieces than this would be a fountain, not a burst.
constexpr std::int32_t kMostDebris = 32;

// The bullet's direction on the ground plane; straight ahead (+Z) when it flies vertically.
glm::vec3 horizontal(const glm::vec3& direction) {
    const glm::vec3 flat(direction.x, 0.0f, direction.z);
    const float length = glm::length(flat);
    return length > 1e-4f ? flat / length : glm::vec3(0, 0, 1);
}

engine::Color mix(const engine::Color& a, const engine::Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

void HitFeedback::OnValidate() {
    m_fatalPushSpeed = std::max(m_fatalPushSpeed, 0.0f);
    m_hitLimbPushSpeed = std::max(m_hitLimbPushSpeed, 0.0f);
    m_flashSeconds = std::max(m_flashSeconds, 0.0f);
    m_debrisCount = std::clamp(m_debrisCount, 0, kMostDebris);
    m_debrisSeconds = std::max(m_debrisSeconds, 0.0f);
    m_debrisSize = std::max(m_debrisSize, 0.0f);
}

void HitFeedback::onCreated() {
    for (engine::MeshRenderer* renderer :
         object().componentsInChildren<engine::MeshRenderer>(true)) {
        flashed_.push_back({renderer, renderer->material().m_color});
    }
}

void HitFeedback::OnBulletHit(const glm::vec3& direction, const glm::vec3& point, Bone& limb,
                              bool fatal) {
    flash();
    throwDebris(direction, point);
    if (fatal) {
        push(direction, limb);
    }
}

void HitFeedback::onFrame() {
    if (flashLeft_ <= 0.0f) {
        return;
    }
    flashLeft_ = std::max(flashLeft_ - runtime().clock().frameSeconds(), 0.0f);
    showFlash(m_flashSeconds > 0.0f ? flashLeft_ / m_flashSeconds : 0.0f);
}

void HitFeedback::flash() {
    if (m_flashSeconds <= 0.0f) {
        return;
    }
    flashLeft_ = m_flashSeconds;
    showFlash(1.0f);
}

void HitFeedback::showFlash(float strength) {
    for (const Flashed& part : flashed_) {
        if (engine::MeshRenderer* renderer = part.renderer.get()) {
            // Keeps the alpha the part has now (a fading part stays faded).
            const float alpha = renderer->material().m_color.a;
            engine::Color shown = mix(part.rest, m_flashColor, strength);
            shown.a = alpha;
            renderer->ownMaterial().m_color = shown;
        }
    }
}

void HitFeedback::throwDebris(const glm::vec3& direction, const glm::vec3& point) {
    const glm::vec3 ahead = horizontal(direction);
    const glm::vec3 up(0, 1, 0);
    const glm::vec3 side = glm::cross(up, ahead);
    // Spread by the golden angle: an even, fixed fan that draws nothing from the random
    // source, so a hit's look never changes what the level's draws give.
    constexpr float kGoldenAngle = 2.39996323f;
    for (std::int32_t i = 0; i < m_debrisCount; ++i) {
        const float angle = kGoldenAngle * static_cast<float>(i);
        const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(m_debrisCount);
        const glm::vec3 heading =
            glm::normalize(ahead * 0.6f + side * (0.8f * std::cos(angle)) +
                           up * (0.5f + 0.5f * std::sin(angle) * std::sin(angle)));
        engine::SceneObject& piece = runtime().createObject("Debris");
        piece.transform().setPosition(point);
        piece.transform().setLocalScale(glm::vec3(m_debrisSize));
        auto& renderer = piece.addComponent<engine::MeshRenderer>();
        renderer.m_mesh = engine::PrimitiveMesh::Box;
        renderer.m_color = m_debrisColor;
        renderer.m_castShadow = false;
        auto& debris = piece.addComponent<Debris>();
        debris.m_velocity = heading * (m_debrisSpeed * (0.7f + 0.6f * share));
        debris.m_spinDegreesPerSecond = glm::vec3(360.0f + 240.0f * share, 180.0f, 90.0f);
        debris.m_lifeSeconds = m_debrisSeconds * (0.75f + 0.5f * share);
    }
}

void HitFeedback::push(const glm::vec3& direction, Bone& limb) {
    const Ragdoll* ragdoll = object().component<Ragdoll>();
    if (!ragdoll) {
        return;
    }
    // Every limb starts as one body turning forward about a pivot low on the legs (the root
    // stands on the ground): the head at the whole speed, the feet kicked back a little. The
    // same push for every limb would slide the body along upright instead.
    const glm::vec3 ahead = horizontal(direction);
    const float height = kHeadHeight * transform().lossyScale().y;
    const float pivot = transform().position().y + kPivotShare * height;
    const float reach = (1.0f - kPivotShare) * height;
    const glm::vec3 turn = glm::cross(glm::vec3(0, 1, 0), ahead) * (m_fatalPushSpeed / reach);
    const glm::vec3 lift(0, m_pushLift * m_fatalPushSpeed, 0);
    for (const auto& bone : ragdoll->m_bones) {
        engine::RigidBody* body = bone ? bone->m_rigidbody.get() : nullptr;
        if (!body) {
            continue;
        }
        const float share = (body->transform().position().y - pivot) / reach;
        glm::vec3 velocity = ahead * (m_fatalPushSpeed * share) + lift;
        if (bone.get() == &limb) {
            velocity += ahead * m_hitLimbPushSpeed;
        }
        body->setVelocity(velocity);
        body->setAngularVelocity(turn);
    }
}

}  // namespace stravo::core
