// The kept layout and triangles of the interface: made again exactly when something they are
// made from changed, and then the same as a layout made from scratch.
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::UiTest;

namespace {

// Fixture for the kept-frame cases. SetUp builds a known scene and settles it, so a test starts
// with a layout and triangles already kept. A test then compares layoutCount and meshCount before
// and after one action, and expectKeptIsFresh compares the kept result with one made anew.
class KeptFrameTest : public UiTest {
public:
    // The cases below change the interface from outside.
    using UiTest::imageElement;
    using UiTest::press;
    using UiTest::runtime;
    using UiTest::ui;

    // These pointers refer to objects of the current runtime. SetUp assigns them, so any copy
    // taken before remake() is stale after it.
    engine::SceneObject* view = nullptr;
    engine::LayoutRect* content = nullptr;
    engine::VerticalLayout* column = nullptr;
    std::vector<engine::SceneObject*> rows;

    // A clipping list of six rows of 100 in a 300-tall view, each row an image with a
    // button and a caption, and a panel beside it under a group control.
    void SetUp() override {
        view = &imageElement("View", nullptr, {100, 500}, {400, 300});
        auto& scroll = view->addComponent<engine::ScrollView>();
        engine::SceneObject& list = element("List", view, {0, 0}, {400, 0});
        content = list.component<engine::LayoutRect>();
        // With anchors and pivot at the view's top-left, the list hangs from the top edge and
        // grows downward when it fits its rows. Row0 therefore covers y 700 to 800 on screen,
        // since the view spans 500 to 800.
        content->m_anchorMin = content->m_anchorMax = content->m_pivot = {0, 1};
        column = &list.addComponent<engine::VerticalLayout>();
        // The list is created with height 0 and takes its height from the rows. Six rows of 100
        // overflow the 300-tall view, so there is something to clip and scroll.
        column->m_fitContent = true;
        // The rows are created with width 0. Stretching gives them the list's 400, without which a
        // pointer could not hit them.
        column->m_stretchAcross = true;
        scroll.m_content = content;
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject& row =
                imageElement("Row" + std::to_string(i), &list, {0, 0}, {0, 100});
            row.addComponent<engine::Button>();
            element("Caption", &row, {0, 0}, {300, 80})
                .addComponent<engine::TextLabel>()
                .setText("Level " + std::to_string(i + 1));
            rows.push_back(&row);
        }
        engine::SceneObject& panel = imageElement("Panel", nullptr, {600, 500}, {200, 200});
        panel.addComponent<engine::GroupControl>();
        // Any layout still pending from the construction above is done here, so that the counts a
        // test reads next change only through its own action.
        settle();
    }

    // A runtime of its own for the next case.
    void remake() {
        testing_support::tearDownAndExpectNoHandlers(runtime);
        runtime = testing_support::makeRuntime();
        // The screen size belongs to the runtime's interface system, so the new runtime needs it
        // again before the scene is built.
        runtime->system<engine::UiSystem>().setScreenSize({1080.0f, 1920.0f});
        root = &runtime->createObject("Canvas");
        canvas = &root->addComponent<engine::Canvas>();
        // SetUp appends to the rows, so pointers into the runtime just torn down must go first.
        rows.clear();
        SetUp();
    }

    // Finds an object by its slash-separated path from the root, such as Canvas/View/List/Row2. It
    // searches the current scene on each call, so it still works after remake(). The path has to
    // exist.
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* found = runtime->currentScene().find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
};

// One change and the work it should cause. The change receives the fixture as an argument because
// remake() replaces the scene before each case runs.
struct ChangeCase {
    const char* name;
    std::function<void(KeptFrameTest&)> change;
    bool laidOut;  // a new layout is needed (else new triangles from the kept one)
};

TEST_F(KeptFrameTest, EachChangeMakesWhatItMustAndTheResultIsFresh) {
    // Changes to place, size, clipping, activity, group state or pointer catching need a new
    // layout. Colours, text, font size and a press only alter how the kept elements are drawn, so
    // those cases expect new triangles alone.
    const ChangeCase cases[] = {
        {"a row's place", [](KeptFrameTest& t) { t.content->setAnchoredY(40); }, true},
        {"a row's size",
         [](KeptFrameTest& t) {
             t.object("Canvas/View/List/Row2").component<engine::LayoutRect>()->m_size.y = 150;
         },
         true},
        {"a caption's scale",
         [](KeptFrameTest& t) {
             t.object("Canvas/View/List/Row0/Caption").transform().setLocalScale({2, 2, 1});
         },
         true},
        {"the list's spacing", [](KeptFrameTest& t) { t.column->m_spacing = 12; }, true},
        {"a group's alpha",
         [](KeptFrameTest& t) {
             t.object("Canvas/Panel").component<engine::GroupControl>()->m_alpha = 0.5f;
         },
         true},
        {"a group that blocks no input",
         [](KeptFrameTest& t) {
             t.object("Canvas/Panel").component<engine::GroupControl>()->m_blocksInput = false;
         },
         true},
        {"a row deactivated", [](KeptFrameTest& t) { t.rows[1]->setActive(false); }, true},
        {"an image disabled",
         [](KeptFrameTest& t) {
             t.object("Canvas/Panel").component<engine::Image>()->setEnabled(false);
         },
         true},
        {"an image that stops catching pointers",
         [](KeptFrameTest& t) {
             t.object("Canvas/Panel").component<engine::Image>()->m_raycastTarget = false;
         },
         true},
        {"a row added",
         [](KeptFrameTest& t) {
             t.imageElement("Row6", &t.content->object(), {0, 0}, {0, 100});
         },
         true},
        {"a row destroyed",
         [](KeptFrameTest& t) {
             t.rows[3]->destroy();
             // Destruction is carried out here, so that the buildMesh that follows already works
             // without the row.
             t.runtime->processDestruction();
         },
         true},
        {"the screen's size",
         [](KeptFrameTest& t) {
             t.ui().setScreenSize({720, 1280});
         },
         true},
        {"the clip turned off",
         [](KeptFrameTest& t) { t.view->component<engine::ScrollView>()->m_clip = false; }, true},
        {"an image's colour",
         [](KeptFrameTest& t) {
             t.object("Canvas/Panel").component<engine::Image>()->setColor({1, 0, 0, 1});
         },
         false},
        {"a caption's text",
         [](KeptFrameTest& t) {
             t.object("Canvas/View/List/Row0/Caption")
                 .component<engine::TextLabel>()
                 ->setText("Level one");
         },
         false},
        {"a caption's font size",
         [](KeptFrameTest& t) {
             t.object("Canvas/View/List/Row0/Caption").component<engine::TextLabel>()->m_fontSize =
                 20;
         },
         false},
        {"a row pressed",
         [](KeptFrameTest& t) {
             // The point lies in Row0, which covers x 100 to 500 and y 700 to 800.
             t.press({200, 750});
         },
         false},
        {"a button's pressed colour",
         [](KeptFrameTest& t) {
             t.rows[0]->component<engine::Button>()->m_normalColor = {0, 0, 1, 1};
         },
         false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        // Both counts are read after remake(), because they belong to the new runtime's interface
        // system.
        const std::uint64_t layouts = ui().layoutCount();
        const std::uint64_t meshes = ui().meshCount();
        ui().buildMesh();
        EXPECT_EQ(ui().layoutCount(), layouts) << "nothing changed: no layout";
        EXPECT_EQ(ui().meshCount(), meshes) << "nothing changed: no triangles";

        c.change(*this);
        ui().buildMesh();
        // Comparing the two truth values checks both directions: a true case needs at least one
        // more layout, a false case must have none. The exact number is left open, since a change
        // may take several layouts to settle.
        EXPECT_EQ(ui().layoutCount() > layouts, c.laidOut);
        EXPECT_GT(ui().meshCount(), meshes) << "the triangles are made again";
        // One buildMesh need not bring the layout to rest, so the comparison with a fresh one
        // waits until it has settled.
        settle();
        expectKeptIsFresh(c.name);
    }
}

// A tap once the interface settled hits the kept layout: it clicks and lays out nothing.
TEST_F(KeptFrameTest, ATapOnASettledListLaysOutNothing) {
    engine::Trackable listener;
    std::vector<int> clicks;
    for (int i = 0; i < 2; ++i) {
        rows[static_cast<std::size_t>(i)]->component<engine::Button>()->clicked().subscribe(
            listener, rows[static_cast<std::size_t>(i)]->component<engine::Button>(),
            [&clicks, i] { clicks.push_back(i); });
    }
    const std::uint64_t layouts = ui().layoutCount();
    // The view's top is at 800, so y 750 falls in Row0 and y 650 in Row1.
    tap({200, 750});
    tap({200, 650});
    EXPECT_THAT(clicks, testing::ElementsAre(0, 1));
    EXPECT_EQ(ui().layoutCount(), layouts);
    rows[0]->setActive(false);  // the second row moves up under the finger
    tap({200, 750});
    EXPECT_THAT(clicks, testing::ElementsAre(0, 1, 1));
    EXPECT_EQ(ui().layoutCount(), layouts + 1)
        << "laid out once for the press, kept for the release";
}

// A group that fits its content writes sizes its parent already read: the interface is
// laid out again until nothing moves, and what it keeps then is what laying out anew gives.
TEST_F(KeptFrameTest, ALayoutThatMovesWhatItReadIsLaidOutUntilItSettles) {
    engine::SceneObject& outer = element("Outer", nullptr, {0, 1000}, {800, 400});
    auto& outerColumn = outer.addComponent<engine::VerticalLayout>();
    outerColumn.m_childAlignment = engine::Alignment::UpperCenter;
    // The starting width of 50 differs from the fitted 100 + 10 + 100 = 210 on purpose. The outer
    // column first centres a row of the wrong width and has to be laid out again.
    engine::SceneObject& row = element("Row", &outer, {0, 0}, {50, 100});
    auto& rowLayout = row.addComponent<engine::HorizontalLayout>();
    rowLayout.m_fitContent = true;
    rowLayout.m_spacing = 10;
    imageElement("A", &row, {0, 0}, {100, 100});
    imageElement("B", &row, {0, 0}, {100, 100});
    const std::uint64_t layouts = ui().layoutCount();
    settle();
    EXPECT_GE(ui().layoutCount() - layouts, 2u);
    EXPECT_FLOAT_EQ(row.component<engine::LayoutRect>()->m_size.x, 210.0f);
    expectKeptIsFresh("after settling");
    const engine::UiFrame fresh = ui().buildFrame();
    // A 210-wide row centred in 800 starts at 400 - 105 = 295, so A covers 295 to 395 and x 345 is
    // its middle. Centred at its old width of 50, the row would start at 375 and the point would
    // miss A. The row hangs from y 1400, which puts 1350 at mid-height.
    const engine::UiElement* a = fresh.hit({400 - 105 + 50, 1350});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(&a->visual->object(), runtime->currentScene().find("Canvas/Outer/Row/A"))
        << "the row is centred at its fitted width";
}

}  // namespace
