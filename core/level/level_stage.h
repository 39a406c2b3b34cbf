// LevelStage: what a level sets on the shared rig when it starts.
//
// Every level is played on the same rig (camera, sun, ground, hero), in the game scene and in
// its own standalone scene alike, and a level template can only name its own objects. So a
// level's look and its rules reach the rig through this component on the template's root:
// when first active it paints the main camera's sky, sets the first sun's colour, strength,
// ambient light, shadows and direction, and gives the hero's magazine the level's number of
// bullets, filled. It changes nothing that it finds missing (no camera, no sun, no hero)
// and logs which one it missed. `m_teachesCurve` marks a level meant to teach a drawn curve:
// nothing in play reads it; `stravo --check-levels` proves that straight shots cannot win it.
//
// Whether the hero's first-active step (which fills its magazine) runs before or after this
// one, the magazine ends holding `m_bullets`: the capacity is set before it is filled.
#pragma once

#include "engine/scene/color.h"
#include "engine/scene/component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace stravo::core {

class LevelStage : public engine::Component {
public:
    // The sky: the camera's background from the bottom of the screen to its top.
    engine::Color m_skyBottom{0.75f, 0.9f, 1.0f, 1.0f};
    engine::Color m_skyTop{0.49f, 0.77f, 0.95f, 1.0f};
    // The sun (the scene's first directional light) and the light every surface gets.
    engine::Color m_sunColor{1.0f, 0.96f, 0.91f, 1.0f};
    float m_sunIntensity = 1.0f;
    engine::Color m_ambient{0.55f, 0.6f, 0.7f, 1.0f};
    float m_shadowStrength = 0.45f;
    // The sun's direction as Euler degrees of its object (applied Z, then X, then Y).
    glm::vec3 m_sunAngles{52.0f, -35.0f, 0.0f};
    // The hero's bullets in this level (its magazine's capacity, filled); 0 leaves the rig's.
    std::int32_t m_bullets = 0;
    bool m_teachesCurve = false;

    void OnValidate();
    void onFirstActive() override;

private:
    void paintSky() const;
    void placeSun() const;
    void loadMagazine() const;
};

}  // namespace stravo::core
