// The level glue between the hub and the game scene: which template a level is made from,
// entering the game (with the unlock question on a closed gate), restart and forward, the
// test operations, and the plain loaders of the simpler flow.
#include "core/glue/agent.h"
#include "core/glue/dummy_main.h"
#include "core/glue/game_agent.h"
#include "core/glue/load_current_level.h"
#include "core/glue/player_preview.h"
#include "core/level/level_number_manager.h"
#include "core/level/level_state_observer.h"
#include "engine/content/content_fault.h"
#include "engine/content/template.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save.h"
#include "framework/save/game_save_manager.h"
#include "framework/shop/item.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using torvin::manager::CategoryInfo;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::TorvinManager;

// A template whose root is named `name`, with nothing else in it.
std::shared_ptr<const engine::Template> namedTemplate(const std::string& name) {
    engine::ContentFaults faults;
    auto made = engine::Template::parse(R"({"object": {"name": ")" + name + "\"}}",
                                        "levels/" + name + ".json", faults);
    EXPECT_NE(made, nullptr) << name;
    return made;
}

// One category of `count` templates named "Level 0", "Level 1", ..., gates every 5 levels.
std::shared_ptr<GameSettings> settingsOf(int count) {
    auto settings = std::make_shared<GameSettings>();
    settings->mainSceneName = "Main";
    settings->gameSceneName = "Game";
    CategoryInfo category;
    for (int k = 0; k < count; ++k) {
        category.levelObjects.push_back(namedTemplate("Level " + std::to_string(k)));
    }
    settings->gameCategory.push_back(std::move(category));
    return settings;
}

// A run with a hub on its own data folder and three empty scenes: "Main" (the hub's main
// scene), "Game" and "Other". A scene's content is added by `fill` before the scene loads.
class GlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data.path();
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        for (const char* name : {"Main", "Game", "Other"}) {
            runtime->scenes().add(name, [this, name](engine::Scene& built) {
                if (fill && loading == name) {
                    fill(built);
                }
                return true;
            });
        }
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settingsOf(10);
        runtime->finishBuilding(root);
        runtime->runFrames(2);  // the first activation, then the main scene
        ASSERT_EQ(runtime->currentScene().name(), "Main");
    }
    void TearDown() override { testing_support::tearDownAndExpectNoHandlers(runtime); }

    // Loads `scene` with what `content` builds in it, and lets it start.
    void load(const std::string& scene, std::function<void(engine::Scene&)> content) {
        loading = scene;
        fill = std::move(content);
        ASSERT_TRUE(runtime->loadScene(scene));
        runtime->runFrames(2);
        ASSERT_EQ(scene, runtime->currentScene().name());
    }
    std::string scene() { return runtime->currentScene().name(); }

    // The game scene's rig, reduced to what the agent needs: the level root and a referee.
    static void gameRig(engine::Scene& scene) {
        engine::SceneObject& levelRoot = scene.createObject("Level Root");
        auto& referee =
            scene.createObject("Referee").addComponent<stravo::core::LevelStateObserver>();
        auto& agent = scene.createObject("Game Agent").addComponent<GameAgent>();
        agent.levelRoot = &levelRoot;
        agent.observer = &referee;
    }
    engine::SceneObject& levelRoot() { return *runtime->findFirst<GameAgent>()->levelRoot; }

    testing_support::TemporaryFolder data{"glue"};
    std::unique_ptr<engine::Runtime> runtime;
    TorvinManager* hub = nullptr;
    std::string loading;
    std::function<void(engine::Scene&)> fill;
};

TEST_F(GlueTest, TheGameSceneCreatesTheTemplateAtTheLevelModuloTheCategorysCount) {
    struct Case {
        int level;
        const char* created;
    } cases[] = {{0, "Level 0"}, {3, "Level 3"}, {9, "Level 9"}, {10, "Level 0"}, {23, "Level 3"}};
    for (const Case& c : cases) {
        hub->level = c.level;
        load("Game", gameRig);
        ASSERT_EQ(levelRoot().childCount(), 1u) << "level " << c.level;
        EXPECT_EQ(levelRoot().child(0).name(), c.created) << "level " << c.level;
        EXPECT_EQ(hub->level, c.level) << "creating a level changes no level number";
    }
}

TEST_F(GlueTest, ACategoryOutsideTheCatalogueCreatesNothing) {
    for (const int category : {1, -1}) {
        hub->category = category;
        load("Game", gameRig);
        EXPECT_EQ(levelRoot().childCount(), 0u) << "category " << category;
    }
}

TEST_F(GlueTest, PlayEntersTheGameSceneUnlessTheLevelIsAClosedGateThePlayerKeepsClosed) {
    struct Case {
        int level;
        const char* scene;
    } cases[] = {{0, "Game"}, {4, "Game"}, {5, "Main"}, {6, "Game"}};
    for (const Case& c : cases) {
        load("Main",
             [](engine::Scene& r) { r.createObject("Glue").addComponent<torvin::DummyMain>(); });
        hub->level = c.level;
        GameEvent::GameStarted.raise();
        runtime->runFrames(2);
        EXPECT_EQ(scene(), c.scene) << "level " << c.level;
        EXPECT_EQ(hub->level, c.level);
    }
}

TEST_F(GlueTest, RestartReloadsTheSameLevelAndForwardMovesOnUnlessTheNextGateStaysClosed) {
    hub->level = 2;
    load("Game", gameRig);
    GameEvent::RestartLevel.raise();
    runtime->runFrames(2);
    EXPECT_EQ(hub->level, 2);
    EXPECT_EQ(levelRoot().child(0).name(), "Level 2") << "the scene was loaded again";

    GameEvent::ForwardLevel.raise();
    runtime->runFrames(2);
    EXPECT_EQ(hub->level, 3);
    EXPECT_EQ(levelRoot().child(0).name(), "Level 3");

    hub->level = 4;  // the next level, 5, is a gate; the player does not open it
    GameEvent::ForwardLevel.raise();
    runtime->runFrames(2);
    EXPECT_EQ(hub->level, 4);
    EXPECT_EQ(levelRoot().child(0).name(), "Level 3") << "the scene stayed as it was";
}

TEST_F(GlueTest, TheTestOperationsWinLoseAndToast) {
    load("Game", gameRig);
    auto& agent = *runtime->findFirst<GameAgent>();
    struct Heard : engine::Trackable {
        int won = 0;
        std::vector<std::string> lost, toasts;
    } heard;
    GameEvent::LevelComplete.subscribe(heard, &heard, [&] { ++heard.won; });
    GameEvent::LevelFail.subscribe(heard, &heard,
                                   [&](const std::string& r) { heard.lost.push_back(r); });
    GameEvent::ToastPoped.subscribe(heard, &heard,
                                    [&](const std::string& t) { heard.toasts.push_back(t); });
    agent.GameWin();
    agent.GameLose();
    agent.ShowToast();
    agent.ShowBanner();  // through the hub's ads manager, when there is one
    GameEvent::LevelComplete.unsubscribe(heard, &heard);
    GameEvent::LevelFail.unsubscribe(heard, &heard);
    GameEvent::ToastPoped.unsubscribe(heard, &heard);
    EXPECT_EQ(heard.won, 1);
    EXPECT_EQ(heard.lost, std::vector<std::string>{""});
    EXPECT_EQ(heard.toasts, std::vector<std::string>{"这是一个TOAST."});
    EXPECT_EQ(hub->GetLevelSave(0)->value, 1.0f) << "the win completed the hub's level";
}

TEST_F(GlueTest, AgentCreatesFromTheFirstCategoryWithoutWrapping) {
    struct Case {
        int level;
        std::size_t children;
    } cases[] = {{0, 1}, {9, 1}, {10, 0}, {-1, 0}};
    for (const Case& c : cases) {
        hub->level = c.level;
        load("Other", [](engine::Scene& r) { r.createObject("Loader").addComponent<Agent>(); });
        const engine::SceneObject& loader = runtime->findFirst<Agent>()->object();
        EXPECT_EQ(loader.childCount(), c.children) << "level " << c.level;
    }
}

TEST_F(GlueTest, LoadCurrentLevelStoresLevelOneAndLoadsTheSceneOfThatBuildNumber) {
    // The build's scenes are Main (0), Game (1), Other (2): level number 1 is the game scene.
    loading = "Other";
    fill = [](engine::Scene& r) { r.createObject("Start").addComponent<LoadCurrentLevel>(); };
    ASSERT_TRUE(runtime->loadScene("Other"));
    runtime->runFrames(3);  // the load; its first frame asks for the level; the level
    EXPECT_EQ(LevelNumberManager::levelNumber(*runtime), 1);
    EXPECT_EQ(scene(), "Game");
}

TEST_F(GlueTest, EveryEnemyDeathTheRefereeSeesCountsInThePlayersKillCounter) {
    load("Game", gameRig);
    auto& referee = *runtime->findFirst<stravo::core::LevelStateObserver>();
    auto& saves = *TorvinManager::gameSaveManager();
    EXPECT_EQ(saves.GetUserPref("HERO_KILLS", 0.0f).value, 0.0f);
    referee.OnEnemyDeath.raise(1);
    referee.OnEnemyDeath.raise(2);
    EXPECT_EQ(saves.GetUserPref("HERO_KILLS", 0.0f).value, 2.0f);
    // The next level adds to the same counter.
    load("Game", gameRig);
    runtime->findFirst<stravo::core::LevelStateObserver>()->OnEnemyDeath.raise(1);
    EXPECT_EQ(saves.GetUserPref("HERO_KILLS", 0.0f).value, 3.0f);
}

TEST_F(GlueTest, ThePreviewShowsItsCategorysItemInUseAndIgnoresOthers) {
    load("Other", [](engine::Scene& r) {
        engine::SceneObject& root = r.createObject("Item Root");
        r.createObject("Own Look", &root);
        auto& preview = r.createObject("Preview").addComponent<PlayerPreview>();
        preview.itemRoot = &root;
        preview.categoryName = "OUTFITS";
    });
    auto& preview = *runtime->findFirst<PlayerPreview>();
    ASSERT_EQ(preview.itemRoot->childCount(), 1u);
    EXPECT_EQ(preview.itemRoot->child(0).name(), "Own Look")
        << "without a shop the hero keeps its own look";
    // Items bound to save entries of their own, as the shop manager binds them.
    torvin::save::ItemSave redSave, blueSave, gunSave;
    torvin::shop::Item red, blue, gun;
    red.itemTemplate = namedTemplate("Red Cap");
    blue.itemTemplate = namedTemplate("Blue Cap");
    gun.itemTemplate = namedTemplate("Long Gun");
    red.category = blue.category = "OUTFITS";
    gun.category = "GUNS";
    red.save = &redSave;
    blue.save = &blueSave;
    gun.save = &gunSave;
    const auto shown = [&] {
        runtime->runFrame();
        std::vector<std::string> names;
        for (const auto& child : preview.itemRoot->children()) {
            names.push_back(child->name());
        }
        return names;
    };
    red.SetActive(true, false);
    EXPECT_EQ(shown(), std::vector<std::string>{"Red Cap"});
    blue.NoticeUpdate();
    EXPECT_EQ(shown(), std::vector<std::string>{"Red Cap"}) << "an item not in use changes nothing";
    gun.SetActive(true, false);
    EXPECT_EQ(shown(), std::vector<std::string>{"Red Cap"}) << "another category changes nothing";
    red.SetActive(false, false);
    blue.SetActive(true, false);
    EXPECT_EQ(shown(), std::vector<std::string>{"Blue Cap"});
}

}  // namespace
