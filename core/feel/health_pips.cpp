/*
 * Mirrors a character's health in a row of coloured pips. onCreated finds the character above and
 * collects the pips with their resting scales; onFrame then reads the health, recolours through
 * show and advances running pops through animatePops. shown_ links the frames: it holds the last
 * count drawn, or -1 before the first draw.
 */
#include "core/feel/health_pips.h"

#include "core/characters/npc.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<HealthPips>("HealthPips")
                            .field("m_fullColor", &HealthPips::m_fullColor)
                            .field("m_emptyColor", &HealthPips::m_emptyColor)
                            .field("m_popScale", &HealthPips::m_popScale)
                            .field("m_popSeconds", &HealthPips::m_popSeconds);

}  // namespace

void HealthPips::onCreated() {
    owner_ = object().componentInParent<NPC>();
    if (!owner_) {
        engine::log::error("the health pips on \"{}\" have no character above them",
                           object().path());
    }
    for (const auto& child : object().children()) {
        if (engine::MeshRenderer* renderer = child->component<engine::MeshRenderer>()) {
            // The resting scale is stored because a pop multiplies it; scaling the current value
            // instead would compound from frame to frame.
            pips_.push_back({renderer, child->transform().localScale(), 0.0f});
        }
    }
}

void HealthPips::onFrame() {
    const NPC* owner = owner_.get();
    if (!owner) {
        return;
    }
    if (owner->IsDead()) {
        shown_ = 0;
        object().setActive(false);
        return;
    }
    show(owner->m_health);
    animatePops(runtime().clock().frameSeconds());
}

void HealthPips::show(std::int32_t health) {
    // Five health on three pips gives 3, and a negative health gives 0.
    const auto full = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(health, 0, static_cast<std::int64_t>(pips_.size())));
    if (full == shown_) {
        return;
    }
    for (std::size_t k = 0; k < pips_.size(); ++k) {
        Pip& pip = pips_[k];
        const bool isFull = static_cast<std::int32_t>(k) < full;
        // Going from 3 to 1 pops pips 1 and 2; the first draw pops none, as shown_ is still -1.
        if (shown_ >= 0 && !isFull && static_cast<std::int32_t>(k) < shown_) {
            pip.popLeft = m_popSeconds;  // emptied just now
        }
        if (engine::MeshRenderer* renderer = pip.renderer.get()) {
            renderer->ownMaterial().m_color = isFull ? m_fullColor : m_emptyColor;
        }
    }
    shown_ = full;
}

void HealthPips::animatePops(float dt) {
    for (Pip& pip : pips_) {
        if (pip.popLeft <= 0.0f) {
            continue;
        }
        pip.popLeft = std::max(pip.popLeft - dt, 0.0f);
        // With m_popScale 1.6 and 0.2 of 0.25 seconds left, t is 0.8 and the pip is drawn at 1.48
        // times its resting scale. Holding popLeft at 0 or above makes the last step land exactly
        // on that scale.
        const float t = m_popSeconds > 0.0f ? pip.popLeft / m_popSeconds : 0.0f;
        if (engine::MeshRenderer* renderer = pip.renderer.get()) {
            renderer->transform().setLocalScale(pip.restScale * (1.0f + (m_popScale - 1.0f) * t));
        }
    }
}

}  // namespace stravo::core
