// A level's stage on the shared rig: the sky, the sun and the magazine each level sets, in
// its standalone scene as in the game scene, and nothing broken when the rig lacks a part.
#include "core/level/level_stage.h"
#include "core/hero/gun_magazine.h"
#include "core/hero/player.h"
#include "core/hero/player_gun.h"
#include "engine/log/log.h"
#include "engine/physics/camera.h"
#include "engine/render/directional_light.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/core/level_fixture.h"

#include <gtest/gtest.h>

namespace {

using stravo::core::LevelStage;

class LevelStageTest : public testing_support::LevelTest {
protected:
    int bullets() { return hero().m_gun->Magazine->CountOfBullets(); }
};

// Each category's first level paints its own sky and sun, and loads its own magazine.
TEST_F(LevelStageTest, EachLevelSetsItsSkySunAndMagazineOnTheRig) {
    const struct {
        const char* scene;
        int bullets;
    } cases[] = {{"Street01", 2}, {"Street05", 4}, {"Rooftops01", 3}};
    engine::Color firstSky{};
    for (const auto& c : cases) {
        runtime = testing_support::makeRuntime(1.0 / 60.0);
        load(c.scene);
        const LevelStage& stage = *runtime->findFirst<LevelStage>();
        EXPECT_EQ(stage.m_bullets, c.bullets) << c.scene;
        EXPECT_EQ(bullets(), c.bullets) << c.scene << ": the magazine holds the level's bullets";
        const engine::Camera& sky = camera();
        EXPECT_EQ(sky.m_backgroundTop, stage.m_skyTop) << c.scene;
        EXPECT_EQ(sky.m_backgroundBottom, stage.m_skyBottom) << c.scene;
        const engine::DirectionalLight& sun = *runtime->findFirst<engine::DirectionalLight>();
        EXPECT_EQ(sun.m_color, stage.m_sunColor) << c.scene;
        EXPECT_EQ(sun.m_ambient, stage.m_ambient) << c.scene;
        EXPECT_FLOAT_EQ(sun.m_intensity, stage.m_sunIntensity) << c.scene;
        if (std::string(c.scene) == "Street01") {
            firstSky = sky.m_backgroundTop;
        } else if (std::string(c.scene) == "Rooftops01") {
            EXPECT_NE(sky.m_backgroundTop, firstSky) << "each category has its own sky";
        }
    }
}

// A scene whose level sets no stage keeps the rig's magazine of five.
TEST_F(LevelStageTest, ALevelWithoutAStageKeepsTheRigsMagazine) {
    load("Rescue");
    EXPECT_EQ(runtime->findFirst<LevelStage>(), nullptr);
    EXPECT_EQ(bullets(), 5);
}

TEST_F(LevelStageTest, ARigWithoutCameraSunOrHeroIsNamedAndNothingElseChanges) {
    tapToStart = false;
    engine::ScopedLogCapture log;
    runtime->createObject("Stage").addComponent<LevelStage>().m_bullets = 3;
    runtime->runFrames(2);
    for (const char* missing : {"main camera", "sun (directional light)", "hero with a gun"}) {
        EXPECT_TRUE(log.sink().contains(std::string("LevelStage on \"Stage\": the scene has no ") +
                                        missing))
            << missing;
    }
}

}  // namespace
