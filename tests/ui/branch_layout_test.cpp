// Laying out only the branch that changed: after any edit, once the interface settles, the
// kept layout and triangles are what a whole new layout and a new build make, while an edit
// lays out only the branch that can depend on it.
#include "engine/ui/button.h"
#include "engine/ui/group_control.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using testing_support::UiTest;

namespace {

// Fixture that builds one screen in SetUp and lets the tests reach into it by path. The pointers
// it keeps are borrowed from the scene, so they are good until the object is destroyed; making the
// screen again replaces the named ones.
class BranchLayoutTest : public UiTest {
public:
    // The edits below change the screen from outside.
    using UiTest::canvas;
    using UiTest::ui;

    std::vector<engine::SceneObject*> objects;  // every object of the screen below the canvas
    engine::SceneObject* header = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* list = nullptr;
    engine::SceneObject* view = nullptr;

    // Notes the object in the list the random edits draw from, then hands it on so that calls can
    // be nested. An object made without it would not be drawn for an edit.
    engine::SceneObject& add(engine::SceneObject& object) {
        objects.push_back(&object);
        return object;
    }
    engine::SceneObject& text(const std::string& name, engine::SceneObject* parent, glm::vec2 size,
                              const std::string& words) {
        engine::SceneObject& object = add(element(name, parent, {0, 0}, size));
        object.addComponent<engine::TextLabel>().setText(words);
        return object;
    }

    void SetUp() override { makeScreen(); }

    // A screen as the game's are made: a panel under a group control with a header row
    // that fits its content, a column of cards that fit theirs, a clipping list of rows
    // with buttons, a grid, and a turned badge anchored to a corner.
    void makeScreen() {
        engine::SceneObject& panel = add(imageElement("Panel", nullptr, {40, 40}, {1000, 1800}));
        panel.addComponent<engine::GroupControl>();

        header = &add(element("Header", &panel, {0, 0}, {0, 120}));
        auto* headerRect = header->component<engine::LayoutRect>();
        // Anchors and pivot sit at the middle of the top edge, so the row hangs 20 below the
        // panel's top and widens to both sides as it fits its content.
        headerRect->m_anchorMin = headerRect->m_anchorMax = headerRect->m_pivot = {0.5f, 1.0f};
        headerRect->m_anchoredPosition = {0, -20};
        auto& row = header->addComponent<engine::HorizontalLayout>();
        row.m_fitContent = true;
        row.m_spacing = 12;
        row.m_childAlignment = engine::Alignment::MiddleCenter;
        add(imageElement("Icon", header, {0, 0}, {100, 100}));
        text("Title", header, {400, 100}, "Chapter 1 \u00b7 Level 12 \u5173\u5361");
        engine::SceneObject& badge = add(imageElement("Badge", header, {0, 0}, {90, 90}));
        text("Count", &badge, {80, 80}, "3");

        body = &add(element("Body", &panel, {20, 1000}, {960, 600}));
        auto& column = body->addComponent<engine::VerticalLayout>();
        // Not fitting: the column keeps its own height, and the cards inside it take its width.
        // That is why a change in one card can move its neighbours but stops at the body.
        column.m_stretchAcross = true;
        column.m_spacing = 8;
        column.m_padding = {10, 10, 10, 10};
        for (int i = 0; i < 3; ++i) {
            engine::SceneObject& card =
                add(imageElement("Card" + std::to_string(i), body, {0, 0}, {0, 100}));
            auto& cardRow = card.addComponent<engine::HorizontalLayout>();
            cardRow.m_fitContent = true;
            cardRow.m_spacing = 6;
            add(imageElement("Picture", &card, {0, 0}, {80, 80}));
            text("Name", &card, {300, 60}, "Card " + std::to_string(i));
        }

        view = &add(imageElement("View", &panel, {20, 300}, {600, 600}));
        auto& scroll = view->addComponent<engine::ScrollView>();
        // Height 0 at first: the fitting column below gives the list its height from its rows.
        list = &add(element("List", view, {0, 0}, {600, 0}));
        auto* listRect = list->component<engine::LayoutRect>();
        // Pinned to the view's top left corner, so the list grows downwards.
        listRect->m_anchorMin = listRect->m_anchorMax = listRect->m_pivot = {0, 1};
        auto& listColumn = list->addComponent<engine::VerticalLayout>();
        listColumn.m_fitContent = true;
        listColumn.m_stretchAcross = true;
        listColumn.m_spacing = 10;
        scroll.m_content = listRect;
        // Twelve rows of 110 with eleven gaps of 10 make 1430, well over the view's 600, so there
        // are rows to clip and room to scroll.
        for (int i = 0; i < 12; ++i) {
            engine::SceneObject& item =
                add(imageElement("Row" + std::to_string(i), list, {0, 0}, {0, 110}));
            // A row has a button but no layout group, so what it holds is placed by anchors and
            // one child can move without the others.
            item.addComponent<engine::Button>();
            engine::SceneObject& icon = add(imageElement("Icon", &item, {0, 0}, {90, 90}));
            auto* iconRect = icon.component<engine::LayoutRect>();
            iconRect->m_anchorMin = iconRect->m_anchorMax = {0.0f, 0.5f};
            iconRect->m_pivot = {0.0f, 0.5f};
            text("Caption", &item, {400, 80}, "Level " + std::to_string(i + 1) + " \u5173\u5361");
        }

        engine::SceneObject& grid = add(element("Grid", &panel, {650, 300}, {330, 0}));
        auto& cells = grid.addComponent<engine::GridLayout>();
        cells.m_fitContent = true;
        // Three cells and two gaps take 320 of the grid's 330, so the six cells come to two rows.
        cells.m_cellSize = {100, 100};
        cells.m_spacing = {10, 10};
        for (int i = 0; i < 6; ++i) {
            add(imageElement("Cell" + std::to_string(i), &grid, {0, 0}, {10, 10}));
        }

        engine::SceneObject& corner = add(imageElement("Corner", &panel, {0, 0}, {150, 60}));
        auto* cornerRect = corner.component<engine::LayoutRect>();
        cornerRect->m_anchorMin = cornerRect->m_anchorMax = cornerRect->m_pivot = {1, 1};
        corner.transform().setLocalEulerAngles({0, 0, 15});
        text("Label", &corner, {140, 50}, "NEW");
        // Brings the new screen to rest, so that the counts the tests take afterwards hold their
        // own change and not the first layout.
        settle();
    }

public:
    engine::SceneObject& object(const std::string& path) {
        engine::SceneObject* found = runtime->currentScene().find("Canvas/Panel/" + path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    std::size_t nodeCount() { return ui().currentFrame().nodes().size(); }
};

// One random edit of the kinds screens and animations make.
struct Edit {
    const char* name;
    // Gets the fixture, the drawn object and the generator. Edits of one fixed place, such as the
    // scroll, ignore the object.
    std::function<void(BranchLayoutTest&, engine::SceneObject&, std::mt19937&)> apply;
};

float uniform(std::mt19937& random, float low, float high) {
    // Draws from the caller's generator, so a seed repeats its run of edits.
    return std::uniform_real_distribution<float>(low, high)(random);
}

// Draws an edit and an object at random and applies one to the other. Many pairs do not fit, such
// as a font size on an image, and then nothing changes; the step still checks that the kept result
// is fresh.
class RandomEditsTest : public BranchLayoutTest {
public:
    using BranchLayoutTest::expectKeptIsFresh;
    using BranchLayoutTest::objects;
    using BranchLayoutTest::settle;

    // The screen made anew, in place of the one the edits so far left.
    void remakeScreen() {
        object("").destroy();
        // Carries the destruction out now, before a new panel takes the same path, so that lookups
        // by path can't meet the old one.
        runtime->processDestruction();
        // The pointers went with the old screen; makeScreen fills the list again.
        objects.clear();
        makeScreen();
    }

    void edit(std::mt19937& random, std::string& what) {
        // Static, so the table is built once. It therefore outlives the fixture of the first call,
        // which is why the lambdas capture nothing and get the fixture as an argument.
        static const Edit edits[] = {
            {"anchored position",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 // An object without the component is left as it is; the other edits that look up
                 // a component on the drawn object follow the same rule.
                 if (auto* rect = o.component<engine::LayoutRect>()) {
                     rect->m_anchoredPosition +=
                         glm::vec2(uniform(r, -40, 40), uniform(r, -40, 40));
                 }
             }},
            {"size",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* rect = o.component<engine::LayoutRect>()) {
                     rect->m_size = glm::vec2(uniform(r, 20, 300), uniform(r, 20, 200));
                 }
             }},
            {"anchors",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* rect = o.component<engine::LayoutRect>()) {
                     const glm::vec2 low(uniform(r, 0, 0.5f), uniform(r, 0, 0.5f));
                     // The low corner is at most 0.5 and the width adds at most 0.5, so the
                     // anchors stay within 0..1. Both share the same y, so the stretch is
                     // horizontal.
                     rect->setAnchors(low, low + glm::vec2(uniform(r, 0, 0.5f), 0));
                 }
             }},
            {"pivot",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* rect = o.component<engine::LayoutRect>()) {
                     rect->m_pivot = glm::vec2(uniform(r, 0, 1), uniform(r, 0, 1));
                 }
             }},
            {"scale",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 const float s = uniform(r, 0.5f, 1.5f);
                 o.transform().setLocalScale({s, s, 1});
             }},
            {"turn",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 o.transform().setLocalEulerAngles({0, 0, uniform(r, -30, 30)});
             }},
            {"group alpha",
             [](BranchLayoutTest& t, engine::SceneObject&, std::mt19937& r) {
                 // The screen has one group control, on the panel, so this edit goes there
                 // whatever object was drawn.
                 t.object("").component<engine::GroupControl>()->m_alpha = uniform(r, 0, 1);
             }},
            {"group interactable",
             [](BranchLayoutTest& t, engine::SceneObject&, std::mt19937&) {
                 auto* group = t.object("").component<engine::GroupControl>();
                 group->m_interactable = !group->m_interactable;
             }},
            {"spacing",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* layout = o.component<engine::LinearLayout>()) {
                     layout->m_spacing = uniform(r, 0, 30);
                 }
             }},
            {"padding",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* layout = o.component<engine::LayoutGroup>()) {
                     layout->m_padding = glm::vec4(uniform(r, 0, 20));
                 }
             }},
            {"fit toggled",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937&) {
                 if (auto* layout = o.component<engine::LayoutGroup>()) {
                     layout->m_fitContent = !layout->m_fitContent;
                 }
             }},
            {"alignment",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* layout = o.component<engine::LayoutGroup>()) {
                     layout->m_childAlignment = static_cast<engine::Alignment>(
                         std::uniform_int_distribution<int>(0, 8)(r));
                 }
             }},
            {"colour",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* visual = o.component<engine::Visual>()) {
                     visual->m_color = {uniform(r, 0, 1), uniform(r, 0, 1), 1, uniform(r, 0.2f, 1)};
                 }
             }},
            {"raycast",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937&) {
                 if (auto* visual = o.component<engine::Visual>()) {
                     visual->m_raycastTarget = !visual->m_raycastTarget;
                 }
             }},
            {"text",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* label = o.component<engine::TextLabel>()) {
                     label->setText(std::string(std::uniform_int_distribution<int>(1, 30)(r), 'W') +
                                    " \u5173");
                 }
             }},
            {"font size",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* label = o.component<engine::TextLabel>()) {
                     label->m_fontSize = uniform(r, 16, 48);
                 }
             }},
            {"fill",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* image = o.component<engine::Image>()) {
                     image->m_fillMethod = engine::FillMethod::Horizontal;
                     image->setFillAmount(uniform(r, 0, 1));
                 }
             }},
            {"button colour",
             [](BranchLayoutTest&, engine::SceneObject& o, std::mt19937& r) {
                 if (auto* button = o.component<engine::Button>()) {
                     button->m_normalColor = {uniform(r, 0, 1), 1, 1, 1};
                 }
             }},
            {"scroll",
             [](BranchLayoutTest& t, engine::SceneObject&, std::mt19937& r) {
                 // A list of 1430 in a view of 600 can scroll 830, so on the screen as built the
                 // range also reaches a little beyond the end.
                 t.list->component<engine::LayoutRect>()->setAnchoredY(uniform(r, 0, 900));
             }},
            {"clip toggled",
             [](BranchLayoutTest& t, engine::SceneObject&, std::mt19937&) {
                 auto* scroll = t.view->component<engine::ScrollView>();
                 scroll->m_clip = !scroll->m_clip;
             }},
            {"activation", [](BranchLayoutTest&, engine::SceneObject& o,
                              std::mt19937&) { o.setActive(!o.activeFlag()); }},
            {"reparenting",
             [](BranchLayoutTest& t, engine::SceneObject& o, std::mt19937& r) {
                 engine::SceneObject* to = t.objects[std::uniform_int_distribution<std::size_t>(
                     0, t.objects.size() - 1)(r)];
                 // Moving an object under itself or its own branch would close a loop in the tree,
                 // so such a draw changes nothing.
                 if (to != &o && !to->isDescendantOf(o)) {
                     o.setParent(to, false);
                 }
             }},
        };
        // The edit is drawn first, the object second and the values last; a change to this order,
        // or to the number of table entries, gives a seed a different run.
        const Edit& chosen =
            edits[std::uniform_int_distribution<std::size_t>(0, std::size(edits) - 1)(random)];
        engine::SceneObject& target =
            *objects[std::uniform_int_distribution<std::size_t>(0, objects.size() - 1)(random)];
        // Put together before the edit is applied, since reparenting changes the path.
        what = std::string(chosen.name) + " of " + target.path();
        chosen.apply(*this, target, random);
    }
};

TEST_F(RandomEditsTest, AfterEveryEditTheKeptLayoutAndTrianglesAreFresh) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Each seed starts from a newly made screen, so a failing one can be run alone with the
        // same edits.
        remakeScreen();
        std::mt19937 random(seed);
        std::size_t partial = 0;
        for (int step = 0; step < 120; ++step) {
            std::string what;
            edit(random, what);
            what = "seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " + what;
            SCOPED_TRACE(what);
            const std::uint64_t objectsBefore = ui().laidOutObjects();
            const std::size_t nodes = nodeCount();
            // A layout that did not come to rest fails here with the edit named, instead of going
            // on to the comparison.
            ASSERT_LT(settle(), 10);
            const std::uint64_t laidOut = ui().laidOutObjects() - objectsBefore;
            // Counts steps that laid out something but less than the whole tree. A colour lays out
            // nothing and a change of shape everything, so neither adds to it.
            partial += laidOut > 0 && laidOut < nodes ? 1 : 0;
            expectKeptIsFresh(what);
            // A fatal failure inside a helper leaves just the helper. Without this check the loop
            // would go on and bury the first broken edit under later ones.
            if (HasFatalFailure()) {
                return;
            }
        }
        // Freshness alone would also pass if each edit laid out the whole screen. This floor, more
        // than 15 of the 120 steps, shows that branches are really laid out alone.
        EXPECT_GT(partial, 15u) << "seed " << seed << ": edits laid out only their branch";
    }
}

// One change and the number of objects it may lay out again in the first build after it. The lower
// bound catches a branch left out, the upper one a branch taken too wide.
struct BranchCase {
    const char* name;
    std::function<void(BranchLayoutTest&)> change;
    // The objects laid out again: at least and at most.
    std::size_t least;
    std::size_t most;
};

class BranchCasesTest : public BranchLayoutTest {
public:
    using BranchLayoutTest::list;
    using BranchLayoutTest::object;
};

// Each change lays out the branch that can depend on it, and the result is fresh.
TEST_F(BranchCasesTest, EachChangeLaysOutItsBranch) {
    // The numbers follow from makeScreen. Header with Icon, Title, Badge and Count is 5. Body with
    // three cards of Picture and Name is 1 + 3 * 3 = 10. Corner with Label is 2. List with twelve
    // rows of Icon and Caption is 1 + 12 * 3 = 37. An object added to one of these branches
    // changes its case.
    const BranchCase cases[] = {
        // Count (1 object) grows the header row, which fits its content; the
        // panel has no layout group: the header's branch (5 objects).
        {"a child that grows its fitting parent",
         [](BranchLayoutTest& t) {
             t.object("Header/Title").component<engine::LayoutRect>()->m_size.x = 520;
         },
         5, 5},
        // A card grows: its column (not fitting) places every card again.
        {"a card's child that grows its card",
         [](BranchLayoutTest& t) {
             t.object("Body/Card1/Name").component<engine::LayoutRect>()->m_size.x = 420;
         },
         10, 10},
        {"a moved anchor",
         [](BranchLayoutTest& t) {
             t.object("Corner").component<engine::LayoutRect>()->setAnchors({0.9f, 0.9f},
                                                                            {0.9f, 0.9f});
         },
         2, 2},
        {"a turned badge",
         [](BranchLayoutTest& t) {
             t.object("Corner").transform().setLocalEulerAngles({0, 0, 5});
         },
         2, 2},
        {"a row's caption moved inside its row",
         [](BranchLayoutTest& t) {
             // The row has no layout group, so the caption's own rectangle is the one thing to
             // place again.
             t.object("View/List/Row3/Caption").component<engine::LayoutRect>()->setAnchoredX(30);
         },
         1, 1},
        // The list fits its rows: a taller row moves every row below, and the list.
        {"a taller row",
         [](BranchLayoutTest& t) {
             // The view has a fixed size, so the change climbs from the row to the list and stops
             // there.
             t.object("View/List/Row3").component<engine::LayoutRect>()->m_size.y = 200;
         },
         37, 37},
        {"a row's colour",
         [](BranchLayoutTest& t) {
             // A colour changes triangles but no rectangle: nothing is laid out, yet the freshness
             // check below still demands the new colour.
             t.object("View/List/Row3").component<engine::Image>()->setColor({1, 0, 0, 1});
         },
         0, 0},
        {"a caption's text",
         [](BranchLayoutTest& t) {
             // The label's rectangle is set by hand, not by its words, so a new text needs new
             // triangles and no layout.
             t.object("View/List/Row3/Caption").component<engine::TextLabel>()->setText("Level 44");
         },
         0, 0},
    };
    // The changes pile up on one screen; a case starts from what the ones before it left.
    for (const BranchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = ui().laidOutObjects();
        c.change(*this);
        // Measured across one build, before settle runs, so that further rounds don't add to the
        // count.
        ui().buildMesh();
        const std::uint64_t first = ui().laidOutObjects() - before;
        EXPECT_GE(first, c.least);
        EXPECT_LE(first, c.most);
        settle();
        expectKeptIsFresh(c.name);
    }
}

// Reparenting and activation change the trees' shape: everything is laid out anew, and the
// result is fresh.
TEST_F(BranchCasesTest, ShapeChangesLayOutEverything) {
    // Run in this order on one screen: the third change needs the second, which switches off the
    // card it switches on again.
    const std::function<void(BranchLayoutTest&)> changes[] = {
        [](BranchLayoutTest& t) { t.object("View/List/Row2").setParent(&t.object("Body"), false); },
        [](BranchLayoutTest& t) { t.object("Body/Card0").setActive(false); },
        [](BranchLayoutTest& t) { t.object("Body/Card0").setActive(true); },
        [](BranchLayoutTest& t) {
            t.object("Header/Badge").component<engine::Image>()->setEnabled(false);
        },
    };
    for (const auto& change : changes) {
        change(*this);
        const std::size_t before = ui().laidOutObjects();
        ui().buildMesh();
        const std::uint64_t laidOut = ui().laidOutObjects() - before;
        // Compared with the tree after the build, since the change itself can alter how many nodes
        // there are.
        EXPECT_EQ(laidOut, ui().keptFrame().nodes().size());
        settle();
        expectKeptIsFresh("after a change of shape");
    }
}

// A field written directly, with no setter, is noticed like one written through a setter:
// one of every kind the layout or the triangles are made from. (A transform's rotation and
// scale have no public fields: their setters are their only writers, see the edits above.)
TEST_F(BranchCasesTest, DirectWritesOfEveryWatchedKindAreNoticed) {
    // No setter runs in these, so the interface must find the change by looking at the values. A
    // write added here has to store something other than what was there; an equal value would go
    // unnoticed and fail the case.
    const std::pair<const char*, std::function<void(BranchLayoutTest&)>> writes[] = {
        {"a rectangle's size",
         [](BranchLayoutTest& t) {
             t.object("Corner").component<engine::LayoutRect>()->m_size.y = 80;
         }},
        {"a group control's alpha",
         [](BranchLayoutTest& t) {
             t.object("").component<engine::GroupControl>()->m_alpha = 0.5f;
         }},
        {"a group control's input flag",
         [](BranchLayoutTest& t) {
             t.object("").component<engine::GroupControl>()->m_blocksInput = false;
         }},
        {"a layout group's spacing",
         [](BranchLayoutTest& t) {
             t.object("Body").component<engine::VerticalLayout>()->m_spacing = 2;
         }},
        {"a grid's cell size",
         [](BranchLayoutTest& t) {
             t.object("Grid").component<engine::GridLayout>()->m_cellSize = {90, 90};
         }},
        {"a scroll view's clip",
         [](BranchLayoutTest& t) {
             t.object("View").component<engine::ScrollView>()->m_clip = false;
         }},
        {"a visual's colour",
         [](BranchLayoutTest& t) { t.object("Corner").component<engine::Image>()->m_color.g = 0; }},
        {"an image's fill",
         [](BranchLayoutTest& t) {
             auto* image = t.object("Corner").component<engine::Image>();
             image->m_fillMethod = engine::FillMethod::Vertical;
             image->m_fillAmount = 0.5f;
         }},
        {"a short text in place",
         [](BranchLayoutTest& t) {
             // Turns NEW into MEW with the length and the storage unchanged, so a check of the
             // size or the address would miss it.
             t.object("Corner/Label").component<engine::TextLabel>()->m_text[0] = 'M';
         }},
        {"a long text in place",
         [](BranchLayoutTest& t) {
             // This text is 28 bytes in UTF-8, beyond what the common libraries keep inside the
             // string object, so the write lands in heap memory that comparing the object's own
             // bytes would not see.
             t.object("Header/Title").component<engine::TextLabel>()->m_text[0] = 'K';
         }},
        {"a text's font",
         [](BranchLayoutTest& t) {
             t.object("Corner/Label").component<engine::TextLabel>()->m_font = "DejaVu Sans Bold";
         }},
        {"a text's size",
         [](BranchLayoutTest& t) {
             t.object("Corner/Label").component<engine::TextLabel>()->m_fontSize = 20;
         }},
        {"a button's colour",
         [](BranchLayoutTest& t) {
             t.object("View/List/Row0").component<engine::Button>()->m_normalColor = {0, 1, 0, 1};
         }},
        {"a button's interactable flag",
         [](BranchLayoutTest& t) {
             t.object("View/List/Row0").component<engine::Button>()->m_interactable = false;
         }},
        {"a canvas's settings",
         [](BranchLayoutTest& t) { t.canvas->m_referenceResolution.x = 720; }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // The count goes up when a build makes new triangles, so a rise across the call shows that
        // the kept mesh was not simply used again.
        const std::uint64_t meshes = ui().meshCount();
        write(*this);
        ui().buildMesh();
        EXPECT_GT(ui().meshCount(), meshes) << "noticed";
        settle();
        expectKeptIsFresh(name);
    }
}

}  // namespace
