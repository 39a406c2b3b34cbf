/*
 * Copies a level's authored settings onto objects it looks up in the running scene. The three
 * steps that onFirstActive calls do not depend on one another, so a missing target ends its own
 * step and the others still run.
 */
#include "core/level/level_stage.h"

#include "core/hero/gun_magazine.h"
#include "core/hero/player.h"
#include "core/hero/player_gun.h"
#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

#include <fmt/format.h>

#include <algorithm>

namespace stravo::core {
namespace {

const auto registered = engine::registerComponent<LevelStage>("LevelStage")
                            .field("m_skyBottom", &LevelStage::m_skyBottom)
                            .field("m_skyTop", &LevelStage::m_skyTop)
                            .field("m_sunColor", &LevelStage::m_sunColor)
                            .field("m_sunIntensity", &LevelStage::m_sunIntensity)
                            .field("m_ambient", &LevelStage::m_ambient)
                            .field("m_shadowStrength", &LevelStage::m_shadowStrength)
                            .field("m_sunAngles", &LevelStage::m_sunAngles)
                            .field("m_bullets", &LevelStage::m_bullets)
                            .field("m_teachesCurve", &LevelStage::m_teachesCurve)
                            .validate(&LevelStage::OnValidate);

// `what` ends the logged sentence "the scene has no ...", so callers pass a noun phrase.
void missing(const engine::SceneObject& stage, const char* what) {
    engine::log::error(
        fmt::format("LevelStage on \"{}\": the scene has no {}", stage.name(), what));
}

}  // namespace

// Brings authored values into range. A negative bullet count becomes 0, which loadMagazine takes
// as leaving the magazine alone, and which keeps its cast to unsigned from wrapping to a huge
// capacity.
void LevelStage::OnValidate() {
    m_sunIntensity = std::max(m_sunIntensity, 0.0f);
    m_shadowStrength = std::clamp(m_shadowStrength, 0.0f, 1.0f);
    m_bullets = std::max(m_bullets, 0);
}

void LevelStage::onFirstActive() {
    paintSky();
    placeSun();
    loadMagazine();
}

void LevelStage::paintSky() const {
    engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera) {
        missing(object(), "main camera to paint the sky on");
        return;
    }
    camera->m_backgroundBottom = m_skyBottom;
    camera->m_backgroundTop = m_skyTop;
}

void LevelStage::placeSun() const {
    engine::DirectionalLight* sun = runtime().findFirst<engine::DirectionalLight>();
    if (!sun) {
        missing(object(), "sun (directional light)");
        return;
    }
    // The values are copied once, so changing this component's fields later does not reach the
    // light unless placeSun runs again.
    sun->m_color = m_sunColor;
    sun->m_intensity = m_sunIntensity;
    sun->m_ambient = m_ambient;
    sun->m_shadowStrength = m_shadowStrength;
    sun->transform().setRotation(engine::eulerDegreesToQuat(m_sunAngles));
}

void LevelStage::loadMagazine() const {
    // Returns before the lookup, so a level that sets no bullets needs no hero and logs nothing.
    if (m_bullets == 0) {
        return;
    }
    const Player* hero = runtime().findFirst<Player>();
    // A missing hero, gun or magazine ends up as the same null, and so in one message.
    PlayerGun* gun = hero ? hero->m_gun.get() : nullptr;
    GunMagazine* magazine = gun ? gun->Magazine.get() : nullptr;
    if (!magazine) {
        missing(object(), "hero with a gun and a magazine to load");
        return;
    }
    // With m_bullets at 3, a magazine the hero already filled to 5 is refilled here to 3; if the
    // hero's own Reload comes later, it finds the capacity already at 3.
    magazine->m_size = static_cast<std::uint32_t>(m_bullets);
    magazine->Reload();
}

}  // namespace stravo::core
