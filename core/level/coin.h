// Coin: currency placed in a level, collected by the hero's bullet flying through it.
//
// The coin's object carries a trigger collider; the first contact with a hero bullet (a
// PlayerBullet, nothing else: not an enemy's bullet, not a falling body) collects it, once:
// it raises `GameEvent.CurrencyCollected(m_amount, 0)` for the game screen to pay at the end
// of the level, plays its sound and pops (its look grows by `m_popScale` and fades out over
// `m_popSeconds` of game time, then stops being drawn). Its trigger is switched off at the
// collection, so it takes part in no later contact. While it waits it spins about the
// vertical axis at `m_spinDegreesPerSecond`.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class MeshRenderer;
class SoundClip;
}  // namespace engine

namespace stravo::core {

class Coin : public engine::Component {
public:
    // The currency paid for this coin (currency 0, the game's coins).
    std::int32_t m_amount = 1;
    float m_spinDegreesPerSecond = 180.0f;
    float m_popSeconds = 0.35f;
    float m_popScale = 1.8f;
    std::shared_ptr<const engine::SoundClip> m_collectSound;
    bool m_isCollected = false;

    bool IsCollected() const { return m_isCollected; }
    // Collects the coin when it has not been collected yet.
    void Collect();

    void OnValidate();
    void onCreated() override;
    void onFrame() override;
    void onContactBegin(engine::Collider& other) override;

private:
    void spin();
    void pop();

    std::vector<engine::Handle<engine::MeshRenderer>> renderers_;
    glm::vec3 restScale_{1.0f};
    float popped_ = 0.0f;  // seconds of the pop so far
    bool popDone_ = false;
};

}  // namespace stravo::core
