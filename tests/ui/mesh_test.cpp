// The triangles the interface draws: fills, group alphas, batching and clipping.
#include "engine/ui/group_control.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text_label.h"
#include "tests/ui/ui_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <set>

using testing_support::UiTest;

namespace {

// Builds small element trees and checks the vertices and runs that buildMesh() makes of them: how
// many triangles there are, where they lie, what colour they carry and where one run gives way to
// the next. Each test adds elements through the UiTest fixture, sets up their components, then
// asks ui() for the mesh. A change to a component shows only in a mesh built after it, so tests
// that alter something build again before they look. Vertices come three to a triangle, which
// makes a plain rectangle 6 of them.
constexpr float kPi = 3.14159265f;

class MeshTest : public UiTest {
protected:
    // The bounds of every vertex of the mesh.
    static engine::Rect bounds(const engine::UiMesh& mesh) {
        // Starts inside out, so the first vertex sets both corners. An empty mesh would return
        // this inverted rectangle, so callers make sure there are vertices first.
        engine::Rect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (const auto& v : mesh.vertices) {
            r.min = glm::min(r.min, v.position);
            r.max = glm::max(r.max, v.position);
        }
        return r;
    }
    static std::shared_ptr<engine::Picture> picture() {
        auto p = std::make_shared<engine::Picture>();
        p->width = p->height = 2;
        // 2 x 2 pixels of 4 bytes each make 16; width, height and this length have to agree.
        p->pixels.assign(16, 255);
        return p;
    }
};

struct FillCase {
    const char* name;
    engine::FillMethod method;
    float amount;
    bool reversed;
    // Checked exactly, because bounds alone cannot tell one triangle from several that cover the
    // same extent.
    std::size_t vertices;
    engine::Rect covered;  // of an image at (0,0) 200x100
};

TEST_F(MeshTest, FillAmountShowsPartOfTheImage) {
    const FillCase cases[] = {
        {"whole", engine::FillMethod::None, 0.3f, false, 6, {{0, 0}, {200, 100}}},
        {"left half", engine::FillMethod::Horizontal, 0.5f, false, 6, {{0, 0}, {100, 100}}},
        {"right quarter", engine::FillMethod::Horizontal, 0.25f, true, 6, {{150, 0}, {200, 100}}},
        {"bottom tenth", engine::FillMethod::Vertical, 0.1f, false, 6, {{0, 0}, {200, 10}}},
        {"nothing", engine::FillMethod::Horizontal, 0.0f, false, 0, {}},
        // Radial from the top, clockwise: a tenth reaches no corner (one triangle), 0.3
        // passes the top-right corner (two), a full turn passes all four (five).
        // (36 degrees from the top meets the top edge at tan 36 of the half width; 108 degrees
        // meets the side edge below the middle.)
        {"radial tenth",
         engine::FillMethod::Radial,
         0.1f,
         false,
         3,
         {{100, 50}, {100 + 100 * std::tan(0.2f * kPi), 100}}},
        {"radial 0.3",
         engine::FillMethod::Radial,
         0.3f,
         false,
         6,
         {{100, 50 - 50 * std::tan(0.1f * kPi)}, {200, 100}}},
        {"radial 0.3 anticlockwise",
         engine::FillMethod::Radial,
         0.3f,
         true,
         6,
         {{0, 50 - 50 * std::tan(0.1f * kPi)}, {100, 100}}},
        {"radial whole", engine::FillMethod::Radial, 1.0f, false, 15, {{0, 0}, {200, 100}}},
    };
    // One image serves the whole table. Every case sets method, amount and direction afresh, so
    // nothing carries over from the row before.
    engine::SceneObject& object = imageElement("Bar", nullptr, {0, 0}, {200, 100});
    auto& image = *object.component<engine::Image>();
    for (const FillCase& c : cases) {
        image.m_fillMethod = c.method;
        image.setFillAmount(c.amount);
        image.m_fillReversed = c.reversed;
        const engine::UiMesh& mesh = ui().buildMesh();
        ASSERT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        if (c.vertices > 0) {
            // Radial angles are measured as if the box were square and then stretched with it. A
            // tenth of a turn is 36 degrees, and tan 36 is about 0.727, so the edge is met at x =
            // 100 + 72.7 = 172.7; an angle taken on the real 200x100 box would give 136.3.
            const engine::Rect r = bounds(mesh);
            EXPECT_NEAR(r.min.x, c.covered.min.x, 1e-2f) << c.name;
            EXPECT_NEAR(r.min.y, c.covered.min.y, 1e-2f) << c.name;
            EXPECT_NEAR(r.max.x, c.covered.max.x, 1e-2f) << c.name;
            EXPECT_NEAR(r.max.y, c.covered.max.y, 1e-2f) << c.name;
        }
    }
    // An amount above the range is clamped by the setter, not stored as given.
    image.setFillAmount(7.0f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
}

TEST_F(MeshTest, ASlicedImageKeepsItsCornersAndStretchesTheRest) {
    // A 64 x 32 picture with borders of 16 (left, right) and 8 (bottom, top) pixels.
    struct Case {
        const char* name;
        glm::vec2 size;
        float scale;
        std::set<float> xs;  // the slice lines across, in pixels
        std::set<float> ys;
        std::size_t vertices;
    };
    // Six vertices a slice: nine slices give 54. At a width of 20 the two 16-pixel borders need
    // 32, so both shrink by 20/32 to 10 and meet in the middle; two columns of three rows leave 6
    // slices, 36 vertices.
    const Case cases[] = {
        {"nine slices", {200, 100}, 1.0f, {0, 16, 184, 200}, {0, 8, 92, 100}, 54},
        {"borders at twice the size", {200, 100}, 2.0f, {0, 32, 168, 200}, {0, 16, 84, 100}, 54},
        {"narrower than two borders: they shrink alike and the middle column goes",
         {20, 100},
         1.0f,
         {0, 10, 20},
         {0, 8, 92, 100},
         36},
    };
    engine::SceneObject& object = imageElement("Panel", nullptr, {0, 0}, {200, 100});
    auto& image = *object.component<engine::Image>();
    auto sliced = std::make_shared<engine::Picture>();
    sliced->width = 64;
    sliced->height = 32;
    sliced->pixels.assign(64 * 32 * 4, 255);
    image.setPicture(sliced);
    image.m_sliceBorder = {16, 8, 16, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Size and scale are written straight to the fields, with no setter to announce the
        // change, so the next build has to pick them up by itself.
        object.component<engine::LayoutRect>()->m_size = c.size;
        image.m_sliceScale = c.scale;
        const engine::UiMesh& mesh = ui().buildMesh();
        ASSERT_EQ(mesh.vertices.size(), c.vertices);
        // Sets fold the corners that neighbouring slices share into one value per slice line. The
        // comparison is exact, which works because these coordinates are all whole numbers.
        std::set<float> xs;
        std::set<float> ys;
        std::set<float> us;
        std::set<float> vs;
        for (const auto& v : mesh.vertices) {
            xs.insert(v.position.x);
            ys.insert(v.position.y);
            us.insert(v.uv.x);
            vs.insert(v.uv.y);
        }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
        // The picture is cut at its borders whatever the size on screen.
        EXPECT_EQ(us, (std::set<float>{0.0f, 0.25f, 0.75f, 1.0f}));
        // 16 of 64 pixels across and 8 of 32 up both give 0.25, and 0.75 from the far side. The
        // narrow case still has both values: its two columns meet at x = 10, one ending at 0.25
        // and the other starting at 0.75.
        EXPECT_EQ(vs, (std::set<float>{0.0f, 0.25f, 0.75f, 1.0f}));
    }
}

TEST_F(MeshTest, GroupAlphasMultiplyDownTheTree) {
    engine::SceneObject& panel = element("Panel", nullptr, {0, 0}, {500, 500});
    panel.addComponent<engine::GroupControl>().setAlpha(0.5f);
    engine::SceneObject& inner = element("Inner", &panel, {0, 0}, {500, 500});
    inner.addComponent<engine::GroupControl>().setAlpha(0.5f);
    engine::SceneObject& object = imageElement("Image", &inner, {0, 0}, {100, 100});
    object.component<engine::Image>()->setColor({1.0f, 0.0f, 0.0f, 0.8f});
    const engine::UiMesh& mesh = ui().buildMesh();
    ASSERT_FALSE(mesh.vertices.empty());
    // The product of the alphas is 0.2, and 0.2 x 255 = 51. The group alphas leave the red channel
    // at 255.
    EXPECT_EQ(mesh.vertices[0].color,
              (std::array<std::uint8_t, 4>{255, 0, 0, 51}));  // 0.8 x 0.5 x 0.5

    // Only the outer group changes; the inner one keeps 0.5, and the zero above it still removes
    // the image.
    panel.component<engine::GroupControl>()->setAlpha(0.0f);
    EXPECT_TRUE(ui().buildMesh().vertices.empty()) << "an invisible branch adds no triangles";
}

TEST_F(MeshTest, ImagesAndTextsShareRunsUntilThePictureChanges) {
    imageElement("A", nullptr, {0, 0}, {100, 100});
    element("Label", nullptr, {0, 200}, {600, 100})
        .addComponent<engine::TextLabel>()
        .setText("Coins \u91D1\u5E01");
    imageElement("B", nullptr, {0, 400}, {100, 100});
    EXPECT_EQ(ui().buildMesh().runs.size(), 1u) << "plain images and glyphs in one draw call";

    imageElement("Pictured", nullptr, {0, 600}, {100, 100})
        .component<engine::Image>()
        ->setPicture(picture());
    imageElement("C", nullptr, {0, 800}, {100, 100});
    // Runs keep the drawing order: A, the label and B, then the pictured image, then C. C could
    // share a batch with the first three but is drawn after the picture, so it needs a run of its
    // own.
    const engine::UiMesh& mesh = ui().buildMesh();
    ASSERT_EQ(mesh.runs.size(), 3u);
    EXPECT_TRUE(mesh.runs[1].picture);
    EXPECT_EQ(mesh.runs[0].count + mesh.runs[1].count + mesh.runs[2].count, mesh.vertices.size());
    std::size_t glyphVertices = 0;
    for (const auto& v : mesh.vertices) {
        glyphVertices += v.glyph > 0.5f;
    }
    EXPECT_EQ(glyphVertices, 6u * 7u) << "seven visible characters, the space adds none";
}

TEST_F(MeshTest, ScrollViewsClipTheirContent) {
    engine::SceneObject& view = imageElement("View", nullptr, {100, 500}, {400, 300});
    auto& scroll = view.addComponent<engine::ScrollView>();
    // The list starts 200 below the view, at y = 300 on screen. "Below" therefore covers 300 to
    // 400, under the viewport's lower edge at 500, while "Row" covers 550 to 650 and is inside.
    engine::SceneObject& list = element("List", &view, {0, -200}, {400, 1000});
    scroll.m_content = list.component<engine::LayoutRect>();
    imageElement("Below", &list, {0, 0}, {400, 100});  // scrolled out under the viewport
    imageElement("Row", &list, {0, 250}, {400, 100});
    imageElement("After", nullptr, {0, 0}, {10, 10});
    const engine::UiMesh& mesh = ui().buildMesh();
    EXPECT_EQ(mesh.vertices.size(), 3u * 6u) << "a row wholly outside the clip is not built";
    // No picture changes here, so it is the change of clip that splits the runs: the view, the
    // row, and the image outside the view. The clip reads x, y, width, height.
    ASSERT_EQ(mesh.runs.size(), 3u);
    EXPECT_FALSE(mesh.runs[0].clipped) << "the viewport itself is not clipped by itself";
    EXPECT_TRUE(mesh.runs[1].clipped);
    EXPECT_EQ(mesh.runs[1].clip, glm::ivec4(100, 500, 400, 300));
    EXPECT_FALSE(mesh.runs[2].clipped);
}

TEST_F(MeshTest, TextIsRasterisedAtThePixelSizeOfTheScreen) {
    element("Label", nullptr, {0, 0}, {600, 100}).addComponent<engine::TextLabel>().setText("H");
    ui().setScreenSize({540, 960});  // scale 0.5: 36 units become 18 pixels
    const engine::UiMesh& mesh = ui().buildMesh();
    const float height = bounds(mesh).size().y;
    const auto face = runtime->system<engine::FontLibrary>().face("DejaVu Sans");
    // The expected height comes from the face at 18 pixels. A glyph box made at 36 and halved
    // could differ, because boxes are whole pixels. With a single letter, the mesh bounds are that
    // letter's box.
    const engine::GlyphBox box = face->glyphBox(face->glyphIndex(U'H'), 18.0f);
    EXPECT_FLOAT_EQ(height, static_cast<float>(box.height()));
    for (const auto& v : mesh.vertices) {
        EXPECT_FLOAT_EQ(v.position.x, std::round(v.position.x))
            << "upright text sits on whole pixels";
    }
}

}  // namespace
