// The level solver: the paths it plans, and what it proves about real and broken levels.
#include "core/hero/gun_magazine.h"
#include "core/solver/candidate_paths.h"
#include "core/solver/level_solver.h"
#include "core/solver/level_source.h"
#include "core/solver/level_trial.h"
#include "engine/content/asset_cache.h"
#include "engine/content/manifest.h"
#include "engine/input/input_system.h"
#include "engine/input/touch_script.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "framework/manager/game_event.h"
#include "framework/manager/game_settings.h"
#include "tests/support/runtime_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace stravo::core;

namespace {

// ---- the paths planned ----

LevelLayout rescueLikeLayout() {
    // The numbers fix the order the path tests expect. From the muzzle the enemies stand about
    // 11.2, 6.3 and 13.6 away, in list order. The line to the first is at x 0.264 when it reaches
    // y 8, so it passes the hostage at 0.25 by little more than 0.01, while the other two lines
    // stay well clear.
    LevelLayout layout;
    layout.muzzle = {0.38f, 0.8f};
    layout.zoneMin = {-4.3f, -3.3f};
    layout.zoneMax = {4.3f, 15.7f};
    layout.enemies = {{{0.2f, 12.0f}, 1}, {{-2.2f, 6.5f}, 1}, {{3.5f, 14.0f}, 3}};
    layout.hostages = {{0.25f, 8.0f}};  // right in the line of the first enemy
    return layout;
}

bool inside(const LevelLayout& layout, const glm::vec2& p) {
    return p.x >= layout.zoneMin.x && p.x <= layout.zoneMax.x && p.y >= layout.zoneMin.y &&
           p.y <= layout.zoneMax.y;
}

// The distance from `point` to the line from a through b.
float distanceToLine(const glm::vec2& a, const glm::vec2& b, const glm::vec2& point) {
    // The points a and b must differ, as normalizing a zero vector gives no direction. With d of
    // length one, the cross product below is the distance itself. It is measured to the endless
    // line, so a point behind a or past b can also come out near zero; the tests compare distances
    // from the muzzle as well for that reason.
    const glm::vec2 d = glm::normalize(b - a);
    const glm::vec2 v = point - a;
    return std::abs(d.x * v.y - d.y * v.x);
}

TEST(CandidatePaths, EveryPointLiesInTheDrawingZoneAndTheCountIsKept) {
    const LevelLayout layout = rescueLikeLayout();
    engine::Random random(3);
    const std::vector<PlanePath> paths = candidatePaths(layout, random, 60);
    ASSERT_EQ(paths.size(), 60u);
    for (std::size_t k = 0; k < paths.size(); ++k) {
        ASSERT_FALSE(paths[k].empty()) << "path " << k;
        // A path holds few points of its own, so the check walks the densified path: a stretch
        // between two points that leaves the zone would otherwise go unseen.
        for (const glm::vec2& p : densified(layout, paths[k], 0.35f)) {
            EXPECT_TRUE(inside(layout, p))
                << "path " << k << " leaves the zone at " << p.x << ", " << p.y;
        }
    }
    // The count limits the whole list: five is fewer than the nine straight lines three enemies
    // allow, and five come back. Without an enemy the list is empty and is not filled up to the
    // ten asked for.
    EXPECT_EQ(candidatePaths(layout, random, 5).size(), 5u);
    LevelLayout cleared = layout;
    cleared.enemies.clear();
    EXPECT_TRUE(candidatePaths(cleared, random, 10).empty()) << "nothing to aim at";
}

TEST(CandidatePaths, StraightLinesComeFirstClearOnesBeforeThoseThroughAHostage) {
    const LevelLayout layout = rescueLikeLayout();
    engine::Random random(3);
    // The order is not by distance alone. The enemy behind the hostage is nearer than the far
    // clear one, about 11.2 against 13.6, yet its line comes third because clear lines go first.
    const std::vector<PlanePath> paths = candidatePaths(layout, random, 20);
    // Aimed at: the near clear enemy, the far clear one, then the one behind the hostage.
    const glm::vec2 expected[] = {layout.enemies[1].at, layout.enemies[2].at, layout.enemies[0].at};
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_EQ(paths[k].size(), 1u) << "a straight line is one point, at the zone's edge";
        EXPECT_LT(distanceToLine(layout.muzzle, paths[k][0], expected[k]), 0.05f) << "line " << k;
        EXPECT_GT(glm::distance(layout.muzzle, paths[k][0]),
                  glm::distance(layout.muzzle, expected[k]))
            << "the line goes on past its enemy";
    }
}

TEST(CandidatePaths, TheSameRandomStateGivesTheSameList) {
    const LevelLayout layout = rescueLikeLayout();
    engine::Random first(42);
    engine::Random second(42);
    engine::Random other(43);
    const auto a = candidatePaths(layout, first, 50);
    EXPECT_EQ(a, candidatePaths(layout, second, 50));
    EXPECT_NE(a, candidatePaths(layout, other, 50)) << "the random waypoints follow the seed";
}

TEST(CandidatePaths, StraightPathsAreLinesFromTheMuzzleThroughEachEnemyAndItsSides) {
    const LevelLayout layout = rescueLikeLayout();
    const std::vector<PlanePath> paths = straightPaths(layout);
    ASSERT_EQ(paths.size(), 3 * layout.enemies.size()) << "the middle and both sides of each";
    for (std::size_t k = 0; k < paths.size(); ++k) {
        ASSERT_EQ(paths[k].size(), 1u) << "a straight line is one point, at the zone's edge";
        EXPECT_TRUE(inside(layout, paths[k][0])) << "path " << k;
        // The start value stays in place when no enemy is nearer to the muzzle than the path's
        // end, and the check after the loop then fails. Only enemies the path reaches past may
        // count, since the endless line could also run close to one beyond its end.
        float nearest = 1e9f;
        for (const LevelLayout::Enemy& enemy : layout.enemies) {
            if (glm::distance(layout.muzzle, paths[k][0]) >
                glm::distance(layout.muzzle, enemy.at)) {
                nearest = std::min(nearest, distanceToLine(layout.muzzle, paths[k][0], enemy.at));
            }
        }
        EXPECT_LT(nearest, 0.45f) << "path " << k << " passes no enemy";
    }
    // The first lines go to the enemies whose line passes no hostage.
    EXPECT_LT(distanceToLine(layout.muzzle, paths[0][0], layout.enemies[1].at), 0.05f);
    LevelLayout cleared = layout;
    cleared.enemies.clear();
    EXPECT_TRUE(straightPaths(cleared).empty());
}

// ---- proofs on levels ----

// A level of the build changed before it starts.
struct FixtureLevel {
    std::string name;
    std::string file;
    // Runs after the level file has built its objects and before their components get any call, so
    // it can find objects by name and set values the components will start with.
    std::function<void(engine::Scene&)> change;
};

// A rescue level whose every enemy stands far beyond the end of the drawing zone.
const FixtureLevel kOutOfReach{
    "Out Of Reach", "levels/rescue.json", [](engine::Scene& scene) {
        float x = -3.0f;
        for (const char* enemy : {"Level/Enemy Left", "Level/Enemy Right", "Level/Enemy Far"}) {
            scene.find(enemy)->transform().setPosition({x, 0, 70});
            x += 3.0f;
        }
    }};
// A rescue level with one bullet for three enemies.
const FixtureLevel kOneBullet{"One Bullet", "levels/rescue.json", [](engine::Scene& scene) {
                                  scene.find("Hero/Gun")->component<GunMagazine>()->m_size = 1;
                              }};

// Fresh runtimes as `stravo --check-levels` makes them, knowing the fixture levels as well.
RuntimeFactory trialRuntimes() {
    // Every call of the returned function builds a whole new runtime, so nothing in one trial's
    // runtime carries over into the next. The scenes of the manifest are added first and the two
    // fixture levels after them.
    return [] {
        std::unique_ptr<engine::Runtime> runtime = testing_support::makeRuntime(1.0 / 60.0);
        runtime->system<engine::Screen>().setSize({540, 960});
        engine::loadManifestScenes(*runtime);
        for (const FixtureLevel* level : {&kOutOfReach, &kOneBullet}) {
            // The builder keeps only a pointer to the fixture level. That holds because both
            // levels are constants of this namespace and outlive the runtimes the tests make. A
            // level file that cannot be built answers false, which makes the load fail before the
            // change looks for objects.
            runtime->scenes().add(level->name, [level](engine::Scene& scene) {
                if (!engine::buildSceneFile(scene, level->file)) {
                    return false;
                }
                level->change(scene);
                return true;
            });
        }
        return runtime;
    };
}

// Plays a touch script from the level's start as `stravo --headless --scene --script` does;
// answers whether GameEvent.LevelComplete came.
bool scriptWinsOnAFreshRun(const std::string& level, const std::string& script) {
    std::unique_ptr<engine::Runtime> runtime = trialRuntimes()();
    bool won = false;
    engine::Trackable watcher;
    torvin::manager::GameEvent::LevelComplete.subscribe(watcher, &watcher, [&won] { won = true; });
    // This function returns a value, so the fatal ASSERT macros cannot be used in it. A failed
    // load or parse is recorded with EXPECT, and the check below keeps an unparsed script from
    // being played.
    EXPECT_TRUE(loadLevel(*runtime, level));
    const auto parsed = engine::TouchScript::parse(script, level);
    EXPECT_TRUE(parsed) << (parsed ? "" : parsed.reason());
    if (parsed) {
        // loadLevel ran the frame of the load: the script starts on the next, as --script does.
        runtime->system<engine::InputSystem>().play(*parsed);
        runtime->runFrames(static_cast<int>(parsed->frameCount()));
    }
    // The handler writes to a local variable, so it has to leave the event, which does not belong
    // to this runtime, before the function returns.
    torvin::manager::GameEvent::LevelComplete.unsubscribe(watcher, &watcher);
    return won;
}

TEST(LevelSolver, WinsRescueWithinItsMagazineAndItsScriptWinsWhenPlayedAgain) {
    const auto proof = proveLevel(trialRuntimes(), "Rescue");
    ASSERT_TRUE(proof) << proof.reason();
    ASSERT_TRUE(proof->won) << proof->reason;
    EXPECT_EQ(proof->magazine, 5);
    // The counts nest: the shots kept are among the good ones, and the good ones are among those
    // tried.
    EXPECT_GE(proof->shots.size(), 1u);
    EXPECT_LE(static_cast<int>(proof->shots.size()), proof->magazine);
    EXPECT_GE(proof->tried, proof->shots.size());
    EXPECT_GE(proof->good, proof->shots.size()) << "every kept shot did its job";
    EXPECT_LE(proof->good, proof->tried);
    EXPECT_TRUE(scriptWinsOnAFreshRun("Rescue", proof->script())) << proof->script();
}

TEST(LevelSolver, TheSameSeedGivesTheSameAnswer) {
    SolverOptions options;
    options.seed = 11;
    options.candidatesPerShot = 10;
    const auto first = proveLevel(trialRuntimes(), "Boss", options);
    const auto second = proveLevel(trialRuntimes(), "Boss", options);
    // Only a completed proof is required, not a win: with ten candidates a shot the search may
    // fail, and then both runs must fail with the same counts and script.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->won, second->won);
    EXPECT_EQ(first->tried, second->tried);
    EXPECT_EQ(first->good, second->good);
    EXPECT_EQ(first->script(), second->script());
}

TEST(LevelSolver, ALevelThatCannotBeWonIsReportedSoWithItsReason) {
    const struct {
        const char* level;
        const char* reason;
    } cases[] = {
        {"Out Of Reach", "hurt an enemy without harming a hostage"},
        {"Sandbox", "no referee"},
    };
    // A level that was tried and not won is still a successful result, with won false and a
    // reason. Six candidates are allowed for each shot, so at most six tried in all, none of them
    // good, means the search ended at the first shot.
    for (const auto& c : cases) {
        SolverOptions options;
        options.candidatesPerShot = 6;
        const auto proof = proveLevel(trialRuntimes(), c.level, options);
        ASSERT_TRUE(proof) << c.level << ": " << proof.reason();
        EXPECT_FALSE(proof->won) << c.level;
        EXPECT_NE(proof->reason.find(c.reason), std::string::npos)
            << c.level << ": " << proof->reason;
        EXPECT_LE(proof->tried, options.candidatesPerShot) << c.level;
        EXPECT_EQ(proof->good, 0u) << c.level;
    }
}

TEST(LevelSolver, NeverPlaysMoreShotsThanTheMagazineHolds) {
    SolverOptions options;
    options.candidatesPerShot = 8;
    const auto proof = proveLevel(trialRuntimes(), "One Bullet", options);
    ASSERT_TRUE(proof) << proof.reason();
    EXPECT_EQ(proof->magazine, 1);
    EXPECT_LE(proof->shots.size(), 1u);
    // Either outcome is allowed here, as the test does not settle whether one bullet can deal with
    // all three enemies. Only a lost level has to name the empty magazine.
    if (!proof->won) {
        EXPECT_NE(proof->reason.find("magazine of 1 bullets ran out"), std::string::npos)
            << proof->reason;
    }
}

// Straight lines only: a level whose enemy stands behind a hostage is not won that way, one
// with a clear line to every enemy is; the normal search wins both.
TEST(LevelSolver, StraightLinesOnlyWinNoLevelThatTeachesACurve) {
    const struct {
        const char* level;
        bool teachesCurve;
        bool straightWins;
    } cases[] = {{"Street01", false, true}, {"Street03", true, false}};
    for (const auto& c : cases) {
        SolverOptions straight;
        straight.straightOnly = true;
        const auto proof = proveLevel(trialRuntimes(), c.level, straight);
        ASSERT_TRUE(proof) << c.level << ": " << proof.reason();
        EXPECT_EQ(proof->teachesCurve, c.teachesCurve) << c.level;
        EXPECT_EQ(proof->won, c.straightWins) << c.level << ": " << proof->reason;
        // Three lines an enemy and two enemies give six tries for each bullet; a magazine of 5
        // would allow 30.
        EXPECT_LE(proof->tried, 3 * 2 * static_cast<std::size_t>(proof->magazine))
            << c.level << ": only the straight lines are tried";
        if (!c.straightWins) {
            // Default options bring the curved paths back, which shows that the level can be won
            // and that the restriction to straight lines lost it.
            const auto curved = proveLevel(trialRuntimes(), c.level);
            ASSERT_TRUE(curved) << c.level << ": " << curved.reason();
            EXPECT_TRUE(curved->won) << c.level << ": " << curved->reason;
        }
    }
}

// The levels of the settings, each with the standalone scene the solver plays.
TEST(SettingsLevels, EveryTemplateOfEveryCategoryHasItsScene) {
    std::unique_ptr<engine::Runtime> runtime = trialRuntimes()();
    engine::ContentFaults faults;
    const auto manifest =
        engine::ContentManifest::load(runtime->system<engine::AssetCache>().root(), faults);
    ASSERT_TRUE(manifest);
    const auto settings = runtime->system<engine::AssetCache>().load<torvin::manager::GameSettings>(
        "records/game_settings.json");
    ASSERT_TRUE(settings);
    const auto levels = settingsLevels(*settings, *manifest);
    ASSERT_TRUE(levels) << levels.reason();
    ASSERT_FALSE(levels->empty());
    std::vector<int> perCategory;
    for (const SettingsLevel& level : *levels) {
        // Counts start at zero and the list grows when a higher category number turns up. The
        // level number must equal the count so far in its category: categories 0, 0, 1 need levels
        // 0, 1, 0. A category number passed over keeps its zero and fails the check after the
        // loop.
        if (static_cast<std::size_t>(level.category) >= perCategory.size()) {
            perCategory.resize(static_cast<std::size_t>(level.category) + 1);
        }
        EXPECT_EQ(level.level, perCategory[static_cast<std::size_t>(level.category)]++);
        EXPECT_NE(runtime->scenes().find(level.scene), nullptr) << level.scene;
        const std::string file = level.templatePath.substr(level.templatePath.rfind('/') + 1);
        EXPECT_EQ(level.templatePath, "templates/levels/" + file);
    }
    for (std::size_t c = 0; c < perCategory.size(); ++c) {
        EXPECT_GE(perCategory[c], 1) << "category " << c << " has a template";
    }
    EXPECT_EQ((*levels)[0].scene, "Street01");

    // A category without templates, or a template without its scene, is named.
    torvin::manager::GameSettings broken = *settings;
    broken.gameCategory[1].levelObjects.clear();
    const auto empty = settingsLevels(broken, *manifest);
    ASSERT_FALSE(empty);
    EXPECT_NE(empty.reason().find("category 1"), std::string::npos) << empty.reason();
    engine::ContentManifest partial = *manifest;
    std::erase_if(partial.scenes, [](const engine::ContentManifest::SceneEntry& e) {
        return e.name == "Street02";
    });
    const auto unplayable = settingsLevels(*settings, partial);
    ASSERT_FALSE(unplayable);
    EXPECT_NE(unplayable.reason().find("levels/street_02.json"), std::string::npos)
        << unplayable.reason();
}

TEST(LevelSolver, ALevelTheBuildDoesNotHaveIsAnError) {
    // Unlike a level that cannot be won, an unknown name gives no proof at all, only an error.
    const auto proof = proveLevel(trialRuntimes(), "No Such Level");
    ASSERT_FALSE(proof);
    EXPECT_NE(proof.reason().find("no level \"No Such Level\""), std::string::npos)
        << proof.reason();
}

}  // namespace
