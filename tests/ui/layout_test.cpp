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
    // The corners go through the full local-to-screen transform, so the result includes the canvas
    // scale as well as the element's own position and scale. It is worked out from the current
    // fields on each call.
    const glm::mat3 m = rect.localToScreen();
    const Rect local = rect.rect();
    const glm::vec2 a = engine::applyAffine(m, local.min);
    const glm::vec2 b = engine::applyAffine(m, local.max);
    // Ordering the mapped corners per axis keeps min below max even if a negative scale swaps
    // them.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

void expectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    // An absolute tolerance in screen pixels. It absorbs float rounding in the chained transforms,
    // while a misplacement of even a hundredth of a pixel still fails.
    const float tolerance = 1e-3f;
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, tolerance) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, tolerance) << what;
}

// One rectangle's layout fields and the screen area they should give. The canvas is at scale 1, so
// units and pixels agree.
struct PlacementCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;  // on a 1080x1920 canvas at scale 1
};

class LayoutTest : public UiTest {};

// Along each axis the length is the anchor span in the parent plus the size, and the pivot point
// sits at the anchor point plus the position. For "centred, moved" the anchor (540, 960) plus
// (-40, 100) gives (500, 1060); taking off half of 100 by 50 gives the corner (450, 1035). For
// "between anchors, grown" the anchors span 270 to 810, so the width is 540 + 60 = 600 and runs
// from 240 to 840.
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
        // The cases share one canvas. The earlier rectangles stay in place but do not disturb the
        // later ones, as the root has no layout group here.
        engine::SceneObject& object = runtime->createObject(c.name, root);
        auto& rect = object.addComponent<engine::LayoutRect>();
        rect.m_anchorMin = c.anchorMin;
        rect.m_anchorMax = c.anchorMax;
        rect.m_pivot = c.pivot;
        rect.m_anchoredPosition = c.position;
        rect.m_size = c.size;
        // No frame is built first: without a layout group, a rectangle follows directly from its
        // own fields and its parents.
        expectNear(screenRect(rect), c.expected, c.name);
        EXPECT_FLOAT_EQ(rect.rectSize().x, c.expected.size().x) << c.name;
    }
}

// The panel covers (100, 200) to (500, 500), so its top centre is (300, 500). The child's top edge
// sits 10 below that at 490, its bottom at 450, and its width of 200 runs from 200 to 400.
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

// Local coordinates have their origin at the pivot, so turning or scaling leaves the screen point
// (500, 500) where it is.
TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivot) {
    engine::SceneObject& object = element("Wheel", nullptr, {500, 500}, {200, 100});
    auto& rect = *object.component<engine::LayoutRect>();
    rect.m_pivot = {0.5f, 0.5f};  // the pivot now sits at (500, 500)
    // A positive turn about z is counter-clockwise with y pointing up, so local (100, 0) becomes
    // an offset of (0, 100) and lands at (500, 600).
    object.transform().setLocalEulerAngles({0, 0, 90});
    const glm::mat3 m = rect.localToScreen();
    // The local +x edge midpoint turns to point up.
    const glm::vec2 right = engine::applyAffine(m, {100, 0});
    EXPECT_NEAR(right.x, 500.0f, 1e-3f);
    EXPECT_NEAR(right.y, 600.0f, 1e-3f);

    object.transform().setLocalEulerAngles({0, 0, 0});
    // The half size of 100 by 50 becomes 200 by 25, which gives 300 to 700 across and 475 to 525
    // up.
    object.transform().setLocalScale({2, 0.5f, 1});
    expectNear(screenRect(rect), {{300, 475}, {700, 525}}, "scaled about the pivot");

    glm::vec2 local(0.0f);
    // The way back undoes the scale: the point is 100 pixels right of the pivot, and 100 / 2 = 50
    // local units.
    ASSERT_TRUE(rect.screenToLocal({600, 500}, local));
    EXPECT_NEAR(local.x, 50.0f, 1e-3f);
    // A zero scale on one axis makes the transform impossible to invert, so screenToLocal has to
    // report failure instead of dividing by zero.
    object.transform().setLocalScale({0, 1, 1});
    EXPECT_FALSE(rect.screenToLocal({600, 500}, local)) << "a collapsed element maps no point back";
}

// Inputs of the scale rule and the factor they should give, in pixels per canvas unit.
struct ScaleCase {
    glm::vec2 screen, reference;
    engine::CanvasScaling rule;
    float match;
    float expected;
};

// Both rules start from the ratios of screen to reference width and height. MatchWidthOrHeight
// takes the width ratio at 0, the height ratio at 1 and a geometric blend between: ratios 1 and
// 1.25 at 0.5 give the square root of 1.25, not 1.125. A match that is not a number counts as 0.
// ShortSide gives the smaller ratio: 2160x1920 has ratios 2 and 1, so the factor is 1.
TEST_F(LayoutTest, CanvasScaleFactorFollowsTheReferenceResolution) {
    using enum engine::CanvasScaling;
    const ScaleCase cases[] = {
        {{1080, 1920}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 1.0f},
        {{540, 960}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 0.5f},
        {{540, 960}, {1080, 1920}, MatchWidthOrHeight, 1.0f, 0.5f},
        {{1080, 2400}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 1.0f},   // a taller phone
        {{1080, 2400}, {1080, 1920}, MatchWidthOrHeight, 1.0f, 1.25f},  // matching height
        {{1080, 2400}, {1080, 1920}, MatchWidthOrHeight, 0.5f, std::sqrt(1.25f)},
        {{2160, 1920}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 2.0f},
        {{1920, 1080}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 1920.0f / 1080.0f},
        {{1920, 1080}, {1080, 1920}, MatchWidthOrHeight, NAN, 1920.0f / 1080.0f},
        // The short side: the side that is short for the reference sets the scale.
        {{540, 960}, {1080, 1920}, ShortSide, 0.0f, 0.5f},
        {{1080, 2400}, {1080, 1920}, ShortSide, 0.0f, 1.0f},
        {{2160, 1920}, {1080, 1920}, ShortSide, 0.0f, 1.0f},
        {{1920, 1080}, {1080, 1920}, ShortSide, 0.0f, 0.5625f},
        {{1920, 1080}, {1080, 1920}, ShortSide, 1.0f, 0.5625f},  // the match plays no part
        {{1000, 1000}, {1080, 1920}, ShortSide, 0.0f, 1000.0f / 1920.0f},
        {{800, 600}, {0, 0}, ShortSide, 0.5f, 1.0f},  // no reference: units are pixels
        {{800, 600}, {0, 0}, MatchWidthOrHeight, 0.5f, 1.0f},
        {{0, 0}, {1080, 1920}, MatchWidthOrHeight, 0.0f, 1.0f / 1080.0f},  // a minimised window
        {{0, 0}, {1080, 1920}, ShortSide, 0.0f, 1.0f / 1920.0f},           // lays out as one pixel
    };
    for (const ScaleCase& c : cases) {
        // The rule is a static function of its inputs, so the table needs no canvas and no change
        // of the screen size.
        EXPECT_NEAR(engine::Canvas::scaleFactorFor(c.screen, c.reference, c.rule, c.match),
                    c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << (c.rule == ShortSide ? " short side" : " match ")
            << c.match;
    }

    // Both ratios are 0.5 here, so the expected factor does not depend on which rule the canvas
    // uses.
    ui().setScreenSize({540, 960});
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->size(), glm::vec2(1080, 1920))
        << "the canvas keeps its reference size in its own units";
    // The box spans 100 to 300 in canvas units, which is 50 to 150 in pixels at half scale.
    engine::SceneObject& object = element("Box", nullptr, {100, 100}, {200, 200});
    expectNear(screenRect(*object.component<engine::LayoutRect>()), {{50, 50}, {150, 150}},
               "half scale");
}

// A screen of a portrait 1080x1920 reference laid out on windows of every shape, by the
// default rule: the reference is whole on screen, as large as it can be, its corner
// elements in the screen's corners and in proportion.
struct ShapeCase {
    const char* name;
    glm::vec2 screen;
    // Pixels per canvas unit, the smaller of screen width / 1080 and screen height / 1920.
    float scale;
    // The screen divided by the scale. One side equals the reference and the other is at least as
    // long: 1536x2048 at 2048 / 1920 gives 1440x1920.
    glm::vec2 canvasSize;  // units
};

// The four elements are made once and the screen is resized under them, so the test also shows
// that their rectangles follow a new canvas size without being made again.
TEST_F(LayoutTest, WindowsOfEveryShapeKeepTheReferenceLayoutOnScreenAndInProportion) {
    const ShapeCase cases[] = {
        {"portrait phone, the reference's shape", {540, 960}, 0.5f, {1080, 1920}},
        {"taller phone", {1080, 2400}, 1.0f, {1080, 2400}},
        {"portrait tablet", {1536, 2048}, 2048.0f / 1920.0f, {1440, 1920}},
        {"square", {1000, 1000}, 1000.0f / 1920.0f, {1920, 1920}},
        {"landscape 16:9", {1920, 1080}, 0.5625f, {1920.0f * 1920.0f / 1080.0f, 1920}},
        {"landscape 1600x900", {1600, 900}, 0.46875f, {1600.0f / 0.46875f, 1920}},
        {"wide landscape", {2400, 900}, 0.46875f, {2400.0f / 0.46875f, 1920}},
    };
    EXPECT_EQ(canvas->m_scaleBy, engine::CanvasScaling::ShortSide) << "the default rule";
    // Using one point for both anchors and the pivot ties an element's corner or edge to the same
    // place on the canvas. The position is then the plain inset from there, negative where it has
    // to point inward from the right or top.
    auto anchored = [this](const char* name, glm::vec2 anchor, glm::vec2 position,
                           glm::vec2 size) -> engine::LayoutRect& {
        engine::SceneObject& object = element(name, nullptr, position, size);
        auto& rect = *object.component<engine::LayoutRect>();
        rect.m_anchorMin = rect.m_anchorMax = rect.m_pivot = anchor;
        return rect;
    };
    // A level's overlay: a bar in the top-left corner, a counter in the top-right one, a
    // message in the middle, a button at the bottom, all 40 units from the edges.
    engine::LayoutRect& bar = anchored("Bar", {0, 1}, {40, -40}, {400, 120});
    engine::LayoutRect& counter = anchored("Counter", {1, 1}, {-40, -40}, {400, 150});
    engine::LayoutRect& message = anchored("Message", {0.5f, 0.5f}, {0, 0}, {1000, 300});
    engine::LayoutRect& button = anchored("Button", {0.5f, 0}, {0, 40}, {600, 160});
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui().setScreenSize(c.screen);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->size().x, c.canvasSize.x, 1e-2f);
        EXPECT_NEAR(canvas->size().y, c.canvasSize.y, 1e-2f);
        // The reference is whole on screen and fills one of its sides.
        const glm::vec2 reference = canvas->m_referenceResolution * c.scale;
        EXPECT_LE(reference.x, c.screen.x + 1e-2f);
        EXPECT_LE(reference.y, c.screen.y + 1e-2f);
        EXPECT_NEAR(std::max(reference.x / c.screen.x, reference.y / c.screen.y), 1.0f, 1e-5f);

        // Insets and sizes are given in canvas units and have to be scaled for screen pixels. At
        // 540x960 the inset is 20, so the bar runs from 20 to 220 across and from 880 to 940 up.
        const float inset = 40 * c.scale;
        const Rect screen{{0, 0}, c.screen};
        expectNear(screenRect(bar),
                   {{inset, c.screen.y - inset - 120 * c.scale},
                    {inset + 400 * c.scale, c.screen.y - inset}},
                   "the bar in the top-left corner");
        expectNear(screenRect(counter),
                   {{c.screen.x - inset - 400 * c.scale, c.screen.y - inset - 150 * c.scale},
                    {c.screen.x - inset, c.screen.y - inset}},
                   "the counter in the top-right corner");
        expectNear(screenRect(message),
                   {c.screen * 0.5f - glm::vec2(500, 150) * c.scale,
                    c.screen * 0.5f + glm::vec2(500, 150) * c.scale},
                   "the message in the middle");
        expectNear(screenRect(button),
                   {{c.screen.x * 0.5f - 300 * c.scale, inset},
                    {c.screen.x * 0.5f + 300 * c.scale, inset + 160 * c.scale}},
                   "the button at the bottom");
        for (const engine::LayoutRect* rect : {&bar, &counter, &message, &button}) {
            const Rect placed = screenRect(*rect);
            EXPECT_TRUE(glm::all(glm::greaterThanEqual(placed.min, screen.min - 1e-3f)) &&
                        glm::all(glm::lessThanEqual(placed.max, screen.max + 1e-3f)))
                << rect->object().name() << " stays on screen";
        }
        // The narrowest canvas of the table is 1080 units wide: the bar ends at 440 there and the
        // counter starts at 640.
        EXPECT_LT(screenRect(bar).max.x, screenRect(counter).min.x) << "the corners stay apart";
        // On the 1920-unit height most cases have, the message spans 810 to 1110, above the
        // button's top at 200 and below the bar's bottom at 1760.
        EXPECT_LT(screenRect(message).max.y, screenRect(bar).min.y) << "the middle stays free";
        EXPECT_LT(screenRect(button).max.y, screenRect(message).min.y);
    }
}

// Cases for the layout groups. A group writes its children's rectangles while the interface is
// laid out, so each case builds a frame before it reads any of them.
class LayoutGroupTest : public UiTest {};

TEST_F(LayoutGroupTest, VerticalListStacksChildrenAndFitsItsHeight) {
    engine::SceneObject& list = element("List", nullptr, {100, 1000}, {400, 10});
    auto& column = list.addComponent<engine::VerticalLayout>();
    // The first two values pad the left and right sides, the last two the top and bottom, as the
    // expected 110 to 490 across and the 20s in the height show.
    column.m_padding = {10, 10, 20, 20};
    column.m_spacing = 5;
    // Stretching replaces the rows' own width of 50 with the list's 400 less the padding of 10 on
    // both sides, which is 380.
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
    // The list's bottom edge stays at 1000 and its height grows from 10 to 245, so its top is at
    // 1245. The first row starts 20 below that, at 1225, and ends at 1125.
    expectNear(screenRect(*rows[0]), {{110, 1000 + 245 - 20 - 100}, {490, 1000 + 245 - 20}},
               "first row");
    // The third row follows directly after one gap of 5, from 1120 down to 1020, which leaves the
    // bottom padding of 20. The inactive row adds neither height nor a second gap.
    expectNear(screenRect(*rows[2]), {{110, 1020}, {490, 1120}}, "third row, after the gap");
}

TEST_F(LayoutGroupTest, HorizontalRowCentresItsChildren) {
    engine::SceneObject& bar = element("Bar", nullptr, {0, 0}, {1000, 200});
    auto& row = bar.addComponent<engine::HorizontalLayout>();
    row.m_spacing = 100;
    // The block is 200 + 100 + 300 = 600 wide, and half of the remaining 400 puts its start at
    // 200. Across the row each child is centred by its own height: 50 to 150 for the first, 75 to
    // 125 for the second.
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
    // The cell size overrides the children's own size of 1 by 1.
    cells.m_cellSize = {100, 80};
    cells.m_spacing = {20, 10};
    cells.m_fitContent = true;
    std::vector<engine::LayoutRect*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(element("Cell" + std::to_string(i), &grid, {0, 0}, {1, 1})
                            .component<engine::LayoutRect>());
    }
    ui().buildFrame();
    // Gaps count only between cells: three columns need 3 * 100 + 2 * 20 = 340, while a fourth
    // would need 460.
    EXPECT_EQ(cells.columnsFor(grid.component<engine::LayoutRect>()->rect(), 5), 3)
        << "three cells of 100+20 fit in 350";
    // Five cells in three columns make two rows, so the fitted height is two cells and one gap,
    // replacing the initial 1000.
    EXPECT_FLOAT_EQ(grid.component<engine::LayoutRect>()->m_size.y, 80 + 10 + 80);
    // The grid's bottom edge stays at 0, so its top is the fitted height of 170, and rows are
    // filled downward from there.
    const float top = 170;
    expectNear(screenRect(*items[0]), {{0, top - 80}, {100, top}}, "cell 0");
    expectNear(screenRect(*items[2]), {{240, top - 80}, {340, top}},
               "cell 2, end of the first row");
    expectNear(screenRect(*items[3]), {{0, 0}, {100, 80}}, "cell 3 starts the second row");
}

}  // namespace
