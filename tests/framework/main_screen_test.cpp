// The main screen and its level list: the level label in both formats and languages, which
// levels are open, closed, current and video-marked, and the real screen template driven
// through its panels with a hub over a save.
#include "engine/content/asset_cache.h"
#include "engine/content/content_fault.h"
#include "engine/content/template.h"
#include "engine/input/input_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text_label.h"
#include "framework/localization/localization_file.h"
#include "framework/localization/localization_manager.h"
#include "framework/manager/game_event.h"
#include "framework/manager/torvin_manager.h"
#include "framework/save/game_save_manager.h"
#include "framework/ui/category_button_controller.h"
#include "framework/ui/level_button_controller.h"
#include "framework/ui/list_controller.h"
#include "framework/ui/main_canvas_controller.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/temporary_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using torvin::localization::Language;
using torvin::localization::LocalizationManager;
using torvin::manager::CategoryInfo;
using torvin::manager::GameEvent;
using torvin::manager::GameSettings;
using torvin::manager::SwitcherType;
using torvin::manager::TorvinManager;
using torvin::ui::LevelButtonController;
using torvin::ui::ListController;
using torvin::ui::MainCanvasController;
using Entry = ListController::LevelEntry;

TEST(LevelListRules, OpensEveryWonLevelAndTheFirstUnwonOne) {
    // A positive value means won and -1 not won. Each entry holds index, value, active and
    // showVideo: levels 0 and 1 are won, level 2 is the first unwon one and opens, level 3 stays
    // closed. A step of 0 gives no video marks.
    const auto entries = ListController::Entries({1, 1, -1, -1}, 0, 0);
    const std::vector<Entry> expected = {
        {0, 1, true, false}, {1, 1, true, false}, {2, -1, true, false}, {3, -1, false, false}};
    EXPECT_EQ(entries, expected);
    // A level won after a closed one (a skipped level) is open again; the value is truncated.
    const auto skipped = ListController::Entries({1, -1, 1.9f, -1}, 0, 0);
    // Level 1 is the first unwon level, yet level 2 is open because it was won itself. Its value
    // 1.9 becomes 1, and level 3 is neither won nor the first unwon.
    EXPECT_TRUE(skipped[2].active);
    EXPECT_EQ(skipped[2].value, 1);
    EXPECT_FALSE(skipped[3].active);
}

TEST(LevelListRules, TheVideoMarkSitsOnEveryGateNotYetUnlocked) {
    struct Case {
        // The step is the distance between gates and the progress is the number of gates already
        // unlocked. With step 5 and progress 2, gates 5 and 10 are open and marks remain at 15,
        // 20, 25 and 30. Level 0 is never a gate, and a step of zero or less means no gates.
        int step;
        int progress;
        std::vector<int> marked;
    } cases[] = {{10, 0, {10, 20, 30}},    {10, 1, {20, 30}}, {10, 3, {}},
                 {5, 2, {15, 20, 25, 30}}, {0, 0, {}},        {-3, 0, {}}};
    for (const Case& c : cases) {
        std::vector<int> marked;
        // Thirty-one levels give the indices 0 to 30, so the gate at 30 is still inside the list.
        // All are unwon, which shows that the marks depend on step and progress alone.
        for (const Entry& entry :
             ListController::Entries(std::vector<float>(31, -1.0f), c.step, c.progress)) {
            if (entry.showVideo) {
                marked.push_back(entry.index);
            }
        }
        EXPECT_EQ(marked, c.marked) << "step " << c.step << ", progress " << c.progress;
    }
}

// A template whose root is named `name`, with nothing else in it.
std::shared_ptr<const engine::Template> namedTemplate(const std::string& name) {
    // The name is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    engine::ContentFaults faults;
    return engine::Template::parse(R"({"object": {"name": ")" + name + "\"}}",
                                   "levels/" + name + ".json", faults);
}

// A hub with its localisation manager, on its own data folder, over a category of ten levels
// with gates every five, and the main screen template placed under a canvas.
class MainScreenTest : public ::testing::Test {
protected:
    // Builds the hub and runs it up to the main scene. `won` gives the saved values of the first
    // levels; levels beyond its end keep what the save holds. It may be called again in one test
    // once the previous runtime has been torn down.
    void start(Language language, bool categories, std::vector<float> won = {}) {
        engine::RuntimeOptions options = testing_support::testOptions();
        options.dataDirectory = data.path();
        runtime = std::make_unique<engine::Runtime>(std::move(options));
        // The hub needs a scene with the name given in its settings. This one builds nothing,
        // because the tests place the screen themselves.
        runtime->scenes().add("Main", [](engine::Scene&) { return true; });
        auto settings = std::make_shared<GameSettings>();
        settings->mainSceneName = "Main";
        CategoryInfo category;
        for (int k = 0; k < 10; ++k) {
            category.levelObjects.push_back(namedTemplate("Level " + std::to_string(k)));
        }
        category.categoryName = "LOCALIZATION_KEY_CATEGORY_STREETS";
        settings->gameCategory.push_back(category);
        settings->switchers = {{SwitcherType::CATEGORY, categories}, {SwitcherType::LIST, true}};
        // Objects made for building stay inactive until finishBuilding(), so the settings,
        // language and tables can be filled in before any component starts. The localisation
        // object is a child of the hub's object, so finishing the root covers both.
        engine::SceneObject& root = runtime->createBuildingObject("TorvinManager", nullptr);
        hub = &root.addComponent<TorvinManager>();
        hub->gameSettings = settings;
        engine::SceneObject& texts = runtime->createBuildingObject("Localization", &root);
        auto& manager = texts.addComponent<LocalizationManager>();
        manager.defaultyLanguage = language;
        auto& cache = runtime->system<engine::AssetCache>();
        manager.localizationChineseSimplified =
            cache.load<torvin::localization::LocalizationFile>("texts/localization_zh.json");
        manager.localizationOthers =
            cache.load<torvin::localization::LocalizationFile>("texts/localization_en.json");
        runtime->finishBuilding(root);
        runtime->runFrames(2);  // the first activation, then the main scene
        for (std::size_t k = 0; k < won.size(); ++k) {
            // Written after the hub has started, and before the screen is placed: the screen picks
            // the first unfinished level from these values.
            hub->GetLevelSave(static_cast<int>(k))->value = won[k];
        }
    }
    // The main screen, as the main scene places it.
    MainCanvasController& placeScreen() {
        engine::SceneObject& canvas = runtime->createObject("Canvas");
        canvas.addComponent<engine::Canvas>().m_referenceResolution = {1080, 1920};
        canvas.addComponent<engine::LayoutRect>();
        const auto screen = runtime->system<engine::AssetCache>().load<engine::Template>(
            "templates/framework/main_screen.json");
        EXPECT_NE(screen, nullptr);
        auto* made = screen->makeCopy<MainCanvasController>(*runtime, &canvas);
        EXPECT_NE(made, nullptr);
        runtime->runFrames(2);
        return *made;
    }
    // Collects the buttons anew from the list's root. Fetch them again after SetList(), since
    // pointers from an earlier call belong to the earlier filling.
    std::vector<LevelButtonController*> buttons() {
        return runtime->findFirst<ListController>()
            ->listRoot->componentsInChildren<LevelButtonController>();
    }
    void TearDown() override {
        // The runtime is null until start() has been called.
        if (runtime) {
            testing_support::tearDownAndExpectNoHandlers(runtime);
        }
    }

    // Declared before the runtime and so destroyed after it: the folder outlives the hub that
    // keeps its save there.
    testing_support::TemporaryFolder data{"main-screen"};
    std::unique_ptr<engine::Runtime> runtime;
    // Points at a component inside the current runtime; each start() sets it again.
    TorvinManager* hub = nullptr;
};

TEST_F(MainScreenTest, TheLabelNamesTheNextLevelInTheLanguagesFormat) {
    struct Case {
        Language language;
        bool categories;
        const char* text;
    } cases[] = {{Language::ENGLISH, true, "Chapter 1 · Level 5"},
                 {Language::ENGLISH, false, "Level 5"},
                 {Language::CHINESE, true, "第1章 第5关"},
                 {Language::CHINESE, false, "第5关"}};
    for (const Case& c : cases) {
        // Levels 0 to 3 are won, so the next is index 4, shown as 5 because labels count from one.
        // The chapter number appears only when the CATEGORY switch is on.
        start(c.language, c.categories, {1, 1, 1, 1});
        MainCanvasController& screen = placeScreen();
        EXPECT_EQ(hub->level, 4) << "the screen moved the hub to the first unfinished level";
        ASSERT_NE(screen.levelLabel.get(), nullptr);
        EXPECT_EQ(screen.levelLabel->text(), c.text);
        // Ends this case's runtime before start() builds the next one over the same data folder.
        testing_support::tearDownAndExpectNoHandlers(runtime);
    }
}

TEST_F(MainScreenTest, TheListShowsWonLevelsOpenTheNextCurrentAndTheRestClosed) {
    start(Language::ENGLISH, true, {1, 1, -1, -1});
    MainCanvasController& screen = placeScreen();
    ASSERT_EQ(hub->level, 2);
    // The list is reached the way a player reaches it, through the category panel. Each second of
    // running time lets the panel change finish before the next call.
    screen.OpenCategory();
    runtime->runFor(1.0);
    screen.SelectCategory(0);
    runtime->runFor(1.0);  // the list panel opens and fills itself
    auto shown = buttons();
    ASSERT_EQ(shown.size(), 10u);
    for (LevelButtonController* button : shown) {
        // The checks use the button's own index, so they do not depend on the order in which the
        // buttons are found.
        const int i = button->index;
        EXPECT_EQ(button->active, i <= 2) << "level " << i;
        EXPECT_EQ(button->object().component<engine::Button>()->interactable(), i <= 2) << i;
        EXPECT_EQ(button->currentLevelBg->activeFlag(), i == 2) << "level " << i;
        EXPECT_EQ(button->lockObject->activeFlag(), i > 2) << "level " << i;
        // The only mark is at 5: the gates lie five levels apart, none is unlocked yet, and the
        // ten levels end at index 9, before the next gate at 10.
        EXPECT_EQ(button->videoObject->activeFlag(), i == 5) << "level " << i;
    }
    EXPECT_EQ(shown[0]->levelNameText->text(), "1");

    // Filling the list again leaves one set of buttons.
    runtime->findFirst<ListController>()->SetList();
    runtime->findFirst<ListController>()->SetList();
    runtime->runFrame();
    // Counting the first filling, the list has now been filled three times, so buttons left behind
    // would bring the count up to 30.
    EXPECT_EQ(buttons().size(), 10u);

    // A level button picks its level and starts the game.
    int started = 0;
    engine::Trackable listener;
    // The callback changes a local counter through a reference, so it must be unsubscribed before
    // the test ends.
    GameEvent::GameStarted.subscribe(listener, &listener, [&] { ++started; });
    shown = buttons();
    shown[1]->object().component<engine::Button>()->click();
    GameEvent::GameStarted.unsubscribe(listener, &listener);
    // The hub stood at level 2, so 1 can only come from the click.
    EXPECT_EQ(hub->level, 1);
    EXPECT_EQ(started, 1);
}

TEST_F(MainScreenTest, BackGoesOnePanelBackAndAnswersFalseOnTheTitle) {
    start(Language::ENGLISH, true);
    MainCanvasController& screen = placeScreen();
    // The back key reaches the screen through the input system, as Escape does in the window.
    auto& input = runtime->system<engine::InputSystem>();
    auto& panels = *screen.tweeningCanvasController;
    // Panels are found by these keys, so renaming one in the screen template breaks the navigation
    // tested below.
    for (const char* key : {"Main", "Setting", "Category", "List", "Shop"}) {
        EXPECT_EQ(panels.tweeningCanvasDict.count(key), 1u) << "no panel for the key " << key;
    }
    // Reads the current panel at every call, so the same check can follow each step.
    const auto current = [&] { return panels.currentCanvas->key; };
    EXPECT_EQ(current(), "Main");
    // The settings card pops over the title, and back closes it.
    screen.OpenSetting();
    runtime->runFor(1.0);
    // The settings card is judged by the active flag of its content object, since it lies over the
    // title and does not take its place.
    engine::SceneObject& setting = panels.tweeningCanvasDict.at("Setting")->contentGroup->object();
    EXPECT_TRUE(setting.activeFlag());
    // True means that the screen used the back key. Once the card has closed, the title has
    // nothing left to go back to and the answer is false.
    EXPECT_TRUE(input.goBack());
    runtime->runFor(1.0);
    EXPECT_FALSE(setting.activeFlag());
    EXPECT_EQ(current(), "Main");
    EXPECT_FALSE(input.goBack());
    screen.OpenCategory();
    runtime->runFor(1.0);
    screen.SelectCategory(0);
    runtime->runFor(1.0);
    EXPECT_EQ(current(), "List");
    // Two steps lead from the list to the title, List to Category and Category to Main, each with
    // time to finish. Only the third press, on the title, answers false.
    EXPECT_TRUE(input.goBack());
    runtime->runFor(1.0);
    EXPECT_EQ(current(), "Category");
    EXPECT_TRUE(input.goBack());
    runtime->runFor(1.0);
    EXPECT_EQ(current(), "Main");
    EXPECT_FALSE(input.goBack());
}

}  // namespace
