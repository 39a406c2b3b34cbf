/*
 * Takes a coin through two phases, chosen each frame by m_isCollected: it spins until Collect
 * runs, then pops until popDone_ is set. Collect is reached from a bullet's contact or as a
 * registered operation. The pop works from the scale and the renderers that onCreated recorded.
 */
#include "core/level/coin.h"

#include "core/bullets/player_bullet.h"
#include "engine/audio/audio_source.h"
#include "engine/content/registration.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/game_event.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<Coin>("Coin")
                            .field("m_amount", &Coin::m_amount)
                            .field("m_spinDegreesPerSecond", &Coin::m_spinDegreesPerSecond)
                            .field("m_popSeconds", &Coin::m_popSeconds)
                            .field("m_popScale", &Coin::m_popScale)
                            .field("m_collectSound", &Coin::m_collectSound)
                            .operation("Collect", &Coin::Collect)
                            .validate(&Coin::OnValidate);

}  // namespace

void Coin::OnValidate() {
    m_amount = std::max(m_amount, 0);
    m_popSeconds = std::max(m_popSeconds, 0.0f);
    m_popScale = std::max(m_popScale, 0.0f);
}

void Coin::onCreated() {
    // The pop multiplies this saved scale, not the current one, so its growth does not compound
    // from frame to frame.
    restScale_ = transform().localScale();
    for (engine::MeshRenderer* renderer : object().componentsInChildren<engine::MeshRenderer>()) {
        renderers_.emplace_back(renderer);
    }
}

void Coin::onContactBegin(engine::Collider& other) {
    if (other.object().component<PlayerBullet>()) {
        Collect();
    }
}

void Coin::Collect() {
    if (m_isCollected) {
        return;
    }
    // Set before the event is raised, so a handler that calls Collect again returns at once and
    // the coin is not paid twice.
    m_isCollected = true;
    for (engine::Collider* collider : object().components<engine::Collider>()) {
        collider->setEnabled(false);
    }
    if (engine::AudioSource* source = object().component<engine::AudioSource>();
        source && m_collectSound) {
        source->playOneShot(m_collectSound);
    }
    torvin::manager::GameEvent::CurrencyCollected.raise(m_amount, 0);
}

void Coin::onFrame() {
    if (m_isCollected) {
        pop();
    } else {
        spin();
    }
}

void Coin::spin() {
    const float degrees = m_spinDegreesPerSecond * runtime().clock().frameSeconds();
    // The new turn multiplies from the left, so the axis is the parent's vertical even for a
    // tilted coin. At 180 degrees per second, a frame of 0.02 s adds 3.6 degrees.
    transform().setLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) *
                                 transform().localRotation());
}

void Coin::pop() {
    if (popDone_) {
        return;  // nothing is drawn any more
    }
    popped_ += runtime().clock().frameSeconds();
    // OnValidate lets m_popSeconds be 0; t is then 1 straight away, without a division by zero.
    const float t = m_popSeconds > 0.0f ? std::min(popped_ / m_popSeconds, 1.0f) : 1.0f;
    // Eased out: the pop is quick at first and slows as it fades.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    // With the defaults, halfway through (0.175 s) t is 0.5 and eased 0.75, giving 1.6 times the
    // rest scale and an alpha of 0.25.
    transform().setLocalScale(restScale_ * (1.0f + (m_popScale - 1.0f) * eased));
    for (const auto& handle : renderers_) {
        if (engine::MeshRenderer* renderer = handle.get()) {
            renderer->ownMaterial().m_color.a = 1.0f - eased;
            renderer->setEnabled(t < 1.0f);
        }
    }
    popDone_ = t >= 1.0f;
}

}  // namespace stravo::core
