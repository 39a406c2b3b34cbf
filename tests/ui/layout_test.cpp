// Layout rectangles under a canvas: anchors, pivots, sizes, rotation and scale, the canvas's
// scale factor, and the layout groups.
#include "engine/ui/layout_group.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <cmath>

using engine::Rect;
using testing_support::UiTest;

namespace {

// The screen rectangle an element covers (its corners mapped, upright elements only).
Rect screenRect(const engine::LayoutRect& rect) {
    const glm::mat3 m = rect.localToScreen();
    const Rect local = rect.rect();
    const glm::vec2 a = engine::applyAffine(m, local.min);
    const glm::vec2 b = engine::applyAffine(m, local.max);
    return Rect{glm::min(a, b), glm::max(a, b)};
}

void expectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    const float tolerance = 1e-3f;
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance) << what;
}

struct PlacementCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // on a 1080x1920 canvas at scale 1
};

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    const PlacementCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {{490, 935}, {590, 985}}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-40, 100},
         {100, 50},
         {{450, 1035}, {550, 1085}}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {{10, 20}, {110, 70}}},
        {"top-right corner, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         {{970, 1850}, {1070, 1900}}},
        {"pivot at own top-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         {{540, 910}, {640, 960}}},
        {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {{0, 0}, {1080, 1920}}},
        {"fills with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -60},
         {{20, 30}, {1060, 1890}}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}, {{0, 1720}, {1080, 1920}}},
        {"top bar, pivot ignored along the stretch",
         {0, 1},
         {1, 1},
         {0, 1},
         {0, -10},
         {0, 200},
         {{0, 1710}, {1080, 1910}}},
        {"left column of half height",
         {0, 0.25f},
         {0, 0.75f},
         {0, 0.5f},
         {30, 0},
         {300, 0},
         {{30, 480}, {330, 1440}}},
        {"between anchors, grown",
         {0.25f, 0.5f},
         {0.75f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {60, 100},
         {{240, 910}, {840, 1010}}},
    };
    for (const PlacementCase& c : cases) {
        engine::SceneObject& object = runtime->createObject(c.name, root);
        auto& rect = object.addComponent<engine::LayoutRect>();
        rect.m_anchorMin = c.anchorMin;
        rect.m_anchorMax = c.anchorMax;
        rect.m_pivot = c.pivot;
        rect.m_anchoredPosition = c.position;
        rect.m_size = c.size;
        expectNear(screenRect(rect), c.expected, c.name);
        EXPECT_FLOAT_EQ(rect.rectSize().x, c.expected.size().x) << c.name;
    }
}

TEST_F(LayoutTest, ChildrenAreAnchoredInTheirParentsRectangle) {
    engine::SceneObject& panel = element("Panel", nullptr, {100, 200}, {400, 300});
    engine::SceneObject& child = runtime->createObject("Child", &panel);
    auto& rect = child.addComponent<engine::LayoutRect>();
    rect.m_anchorMin = {0.5f, 1.0f};
    rect.m_anchorMax = {0.5f, 1.0f};
    rect.m_pivot = {0.5f, 1.0f};
    rect.m_anchoredPosition = {0, -10};
    rect.m_size = {200, 40};
    expectNear(screenRect(rect), {{200, 450}, {400, 490}}, "top centre of the panel");

    // An object without a rectangle in between passes its parent's rectangle through.
    engine::SceneObject& plain = runtime->createObject("Plain", &panel);
    engine::SceneObject& inner = runtime->createObject("Inner", &plain);
    auto& filling = inner.addComponent<engine::LayoutRect>();
    filling.stretchToParent();
    expectNear(screenRect(filling), {{100, 200}, {500, 500}}, "through a plain object");
}

TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivot) {
    engine::SceneObject& object = element("Wheel", nullptr, {500, 500}, {200, 100});
    auto& rect = *object.component<engine::LayoutRect>();
    rect.m_pivot = {0.5f, 0.5f};  // the pivot now sits at (500, 500)
    object.transform().setLocalEulerAngles({0, 0, 90});
    const glm::mat3 m = rect.localToScreen();
    // The local +x edge midpoint turns to point up.
    const glm::vec2 right = engine::applyAffine(m, {100, 0});
    EXPECT_NEAR(right.x, 500.0f, 1e-3f);
    EXPECT_NEAR(right.y, 600.0f, 1e-3f);

    object.transform().setLocalEulerAngles({0, 0, 0});
    object.transform().setLocalScale({2, 0.5f, 1});
    expectNear(screenRect(rect), {{300, 475}, {700, 525}}, "scaled about the pivot");

    glm::vec2 local(0.0f);
    ASSERT_TRUE(rect.screenToLocal({600, 500}, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    object.transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(rect.screenToLocal({600, 500}, local)) << "a collapsed element maps no point back";
}

struct ScaleCase {
    glm::vec2 screen, reference;
    float match;
    float expected;
};

TEST_F(LayoutTest, CanvasScaleFactorFollowsTheReferenceResolution) {
    const ScaleCase cases[] = {
        {{1080, 1920}, {1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, {1080, 1920}, 0.0f, 0.5f},
        {{540, 960}, {1080, 1920}, 1.0f, 0.5f},
        {{1080, 2400}, {1080, 1920}, 0.0f, 1.0f},   // a taller phone, matching width
        {{1080, 2400}, {1080, 1920}, 1.0f, 1.25f},  // matching height
        {{1080, 2400}, {1080, 1920}, 0.5f, std::sqrt(1.25f)},
        {{2160, 1920}, {1080, 1920}, 0.0f, 2.0f},
        {{800, 600}, {0, 0}, 0.5f, 1.0f},              // no reference: units are pixels
        {{0, 0}, {1080, 1920}, 0.0f, 1.0f / 1080.0f},  // a minimised window lays out as one pixel
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(engine::Canvas::scaleFactorFor(c.screen, c.reference, c.match), c.expected,
                    1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }

    ui().setScreenSize({540, 960});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), glm::vec2(1080, 1920))
        << "the canvas keeps its reference size in its own units";
    engine::SceneObject& object = element("Box", nullptr, {100, 100}, {200, 200});
    expectNear(screenRect(*object.component<engine::LayoutRect>()), {{50, 50}, {150, 150}},
               "half scale");
}

class LayoutGroupTest : public UiTest {};

TEST_F(LayoutGroupTest, VerticalListStacksChildrenAndFitsItsHeight) {
    engine::SceneObject& list = element("List", nullptr, {100, 1000}, {400, 10});
    auto& column = list.addComponent<engine::VerticalLayout>();
    column.m_padding = {10, 10, 20, 20};
    column.m_spacing = 5;
    column.m_stretchAcross = true;
    column.m_fitContent = true;
    std::vector<engine::LayoutRect*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(element("Row" + std::to_string(i), &list, {0, 0}, {50, 100})
                           .component<engine::LayoutRect>());
    }
    runtime->createObject("NotLaidOut", &list);  // no rectangle: skipped
    rows[1]->object().setActive(false);          // inactive: skipped and takes no room
    ui().buildFrame();

    const auto& own = *list.component<engine::LayoutRect>();
    EXPECT_FLOAT_EQ(own.m_size.y, 20 + 100 + 5 + 100 + 20)
        << "fits two rows, one gap and the padding";
    expectNear(screenRect(*rows[0]), {{110, 1000 + 245 - 20 - 100}, {490, 1000 + 245 - 20}},
               "first row");
    expectNear(screenRect(*rows[2]), {{110, 1020}, {490, 1120}}, "third row, after the gap");
}

TEST_F(LayoutGroupTest, HorizontalRowCentresItsChildren) {
    engine::SceneObject& bar = element("Bar", nullptr, {0, 0}, {1000, 200});
    auto& row = bar.addComponent<engine::HorizontalLayout>();
    row.m_spacing = 100;
    row.m_childAlignment = engine::Alignment::MiddleCenter;
    auto& a = *element("A", &bar, {0, 0}, {200, 100}).component<engine::LayoutRect>();
    auto& b = *element("B", &bar, {0, 0}, {300, 50}).component<engine::LayoutRect>();
    a.m_pivot = {0.5f, 0.5f};  // pivots are kept and do not change where the child lands
    ui().buildFrame();
    expectNear(screenRect(a), {{200, 50}, {400, 150}}, "first, centred block of 600");
    expectNear(screenRect(b), {{500, 75}, {800, 125}}, "second");
}

TEST_F(LayoutGroupTest, GridFillsRowsLeftToRightThenDown) {
    engine::SceneObject& grid = element("Grid", nullptr, {0, 0}, {350, 1000});
    auto& cells = grid.addComponent<engine::GridLayout>();
    cells.m_cellSize = {100, 80};
    cells.m_spacing = {20, 10};
    cells.m_fitContent = true;
    std::vector<engine::LayoutRect*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(element("Cell" + std::to_string(i), &grid, {0, 0}, {1, 1})
                            .component<engine::LayoutRect>());
    }
    ui().buildFrame();
    EXPECT_EQ(cells.columnsFor(grid.component<engine::LayoutRect>()->rect(), 5), 3)
        << "three cells of 100+20 fit in 350";
    EXPECT_FLOAT_EQ(grid.component<engine::LayoutRect>()->m_size.y, 80 + 10 + 80);
    const float top = 170;
    expectNear(screenRect(*items[0]), {{0, top - 80}, {100, top}}, "cell 0");
    expectNear(screenRect(*items[2]), {{240, top - 80}, {340, top}},
               "cell 2, end of the first row");
    expectNear(screenRect(*items[3]), {{0, 0}, {100, 80}}, "cell 3 starts the second row");
}

}  // namespace
