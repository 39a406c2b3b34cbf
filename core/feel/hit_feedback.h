// HitFeedback: what a player sees when the hero's bullet hits a character.
//
// It sits on the character's root, beside the character and its ragdoll; the hero's bullet
// calls `OnBulletHit` after each hit that cost a living character health. Each such hit
//   - flashes the body: every mesh under the character blends to `m_flashColor` and back to
//     its own colour over `m_flashSeconds` of game time;
//   - throws a small burst of debris (`m_debrisCount` small cubes of `m_debrisColor`) from
//     the point of the hit, spread about the bullet's direction; the pieces take part in no
//     physics and remove themselves (see Debris);
//   - when the hit was fatal, pushes the body along the bullet's direction so it falls at
//     once instead of toppling slowly from its standing pose: the limbs start as one body
//     turning forward about the knees, along the bullet's horizontal direction, the head at
//     `m_fatalPushSpeed`, the feet kicked back a little, all lifted by `m_pushLift` of that
//     speed, and the limb that was hit `m_hitLimbPushSpeed` faster.
// None of this changes what the hit did: health, death and the referee's count are the
// character's own rules; a character without this component simply shows nothing.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {
class MeshRenderer;
}

namespace stravo::core {

class Bone;

class HitFeedback : public engine::Component {
public:
    float m_fatalPushSpeed = 4.5f;
    float m_hitLimbPushSpeed = 3.0f;
    float m_pushLift = 0.15f;
    engine::Color m_flashColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_flashSeconds = 0.15f;
    std::int32_t m_debrisCount = 6;
    engine::Color m_debrisColor{0.95f, 0.3f, 0.25f, 1.0f};
    float m_debrisSpeed = 3.5f;
    float m_debrisSeconds = 0.5f;
    float m_debrisSize = 0.09f;

    // A hit of the hero's bullet flying along `direction`, at `point`, through `limb`.
    void OnBulletHit(const glm::vec3& direction, const glm::vec3& point, Bone& limb, bool fatal);
    // Whether a flash is under way.
    bool IsFlashing() const { return flashLeft_ > 0.0f; }

    void OnValidate();
    void onCreated() override;
    void onFrame() override;

private:
    struct Flashed {
        engine::Handle<engine::MeshRenderer> renderer;
        engine::Color rest;
    };

    void flash();
    void showFlash(float strength);
    void throwDebris(const glm::vec3& direction, const glm::vec3& point);
    void push(const glm::vec3& direction, Bone& limb);

    std::vector<Flashed> flashed_;
    float flashLeft_ = 0.0f;
};

}  // namespace stravo::core
