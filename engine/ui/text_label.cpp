// Text labels: cached layout, glyph quads at the exact pixel size.
#include "engine/ui/text_label.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_watch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Lays out a label's text on demand and turns the placed glyphs into textured quads. Measuring,
// bounds and mesh building go through layoutFor, which keeps one layout with the inputs that made
// it and redoes it when one of them differs. The setters therefore only store values, and a change
// takes effect at the next request. Layout works in interface units; buildMesh alone deals in
// pixels, choosing a bitmap size from the element's scale and mapping pens through its screen
// matrix. The constants here register the type by name during static initialisation.
const auto registeredAlignment = [] {
    registerEnum<Alignment>("Alignment", {{"UpperLeft", Alignment::UpperLeft},
                                          {"UpperCenter", Alignment::UpperCenter},
                                          {"UpperRight", Alignment::UpperRight},
                                          {"MiddleLeft", Alignment::MiddleLeft},
                                          {"MiddleCenter", Alignment::MiddleCenter},
                                          {"MiddleRight", Alignment::MiddleRight},
                                          {"LowerLeft", Alignment::LowerLeft},
                                          {"LowerCenter", Alignment::LowerCenter},
                                          {"LowerRight", Alignment::LowerRight}});
    return true;
}();

// Initialisers in one source file run from top to bottom, so the names of Alignment are registered
// before the alignment field that uses them.
const auto registered = registerComponent<TextLabel>("TextLabel")
                            .inherits<Visual>()
                            .field("text", &TextLabel::m_text)
                            .field("font", &TextLabel::m_font)
                            .field("fontSize", &TextLabel::m_fontSize)
                            .field("alignment", &TextLabel::m_alignment)
                            .field("wrap", &TextLabel::m_wrap)
                            .field("lineSpacing", &TextLabel::m_lineSpacing)
                            .validate(&TextLabel::validate);

// Glyphs are rasterised at most this tall; larger text scales the bitmaps up.
constexpr float kLargestPixelSize = 256.0f;

}  // namespace

// Replaces values that layout can't work with. A NaN would also defeat the cache, because NaN
// never equals itself and the key comparison would fail on each request. A size of 0 is allowed
// and yields no glyphs.
void TextLabel::validate() {
    if (!std::isfinite(m_fontSize) || m_fontSize < 0.0f) {
        m_fontSize = 0.0f;
    }
    if (!std::isfinite(m_lineSpacing)) {
        m_lineSpacing = 1.0f;
    }
}

// The returned reference points at the single cached layout, so a later call with another box or
// changed fields overwrites what it refers to. The key's initial box of -1 by -1 matches no
// rectangle of ordinary size, which makes the first request lay out.
const TextLayout& TextLabel::layoutFor(const glm::vec2& box) {
    const CacheKey& k = cacheKey_;
    const bool same = k.text == m_text && k.font == m_font && k.size == m_fontSize &&
                      k.alignment == m_alignment && k.wrap == m_wrap &&
                      k.lineSpacing == m_lineSpacing && k.box == box;
    if (!same) {
        CacheKey key{m_text, m_font, m_fontSize, m_alignment, m_wrap, m_lineSpacing, box};
        TextStyle style;
        FontLibrary& fonts = runtime().system<FontLibrary>();
        style.font = fonts.face(m_font);
        style.fallbacks = fonts.fallbacks();
        style.size = m_fontSize;
        style.alignment = m_alignment;
        style.wrap = m_wrap;
        style.lineSpacing = m_lineSpacing;
        cached_ = layoutText(m_text, style, box);
        // The key is stored only after the layout has been made, so an exception thrown by the
        // layout leaves the old key paired with the old result.
        cacheKey_ = std::move(key);
    }
    return cached_;
}

const TextLayout& TextLabel::layout() {
    const LayoutRect* rect = object().component<LayoutRect>();
    // Both sources give a size in interface units; without a layout rectangle, the object's
    // computed geometry supplies it.
    return layoutFor(rect ? rect->rectSize() : geometryOf(object()).rect.size());
}

void TextLabel::watchLook(UiWatch& watch) const {
    Visual::watchLook(watch);
    watch.text(UiWatch::kLook, m_text);
    watch.text(UiWatch::kLook, m_font);
    // Alignment and wrap are declared between these two members in the class, so the span from one
    // to the other takes them in. Moving the members changes what is noted.
    watch.range(UiWatch::kLook, m_fontSize, m_lineSpacing);
}

// Starts from the rectangle and only grows, so empty text gives the rectangle itself. With size 20
// and a pen at x 0, the left edge moves to -20; overflowing lines widen the area in the same way.
Rect TextLabel::drawnArea(const UiElement& element) {
    const Rect& rect = element.geometry.rect;
    Rect area = rect;
    const glm::vec2 margin(std::max(m_fontSize, 0.0f));
    for (const PlacedGlyph& g : layoutFor(rect.size()).glyphs) {
        area.min = glm::min(area.min, rect.min + g.pen - margin);
        area.max = glm::max(area.max, rect.min + g.pen + margin);
    }
    return area;
}

void TextLabel::buildMesh(UiMeshBuilder& mesh, const UiElement& element) {
    const Rect& rect = element.geometry.rect;
    const TextLayout& laid = layoutFor(rect.size());
    const auto color = UiMeshBuilder::pack(drawColor(element.alpha));
    if (laid.glyphs.empty() || color[3] == 0) {
        return;
    }
    const float exactPixels = m_fontSize * element.pixelsPerUnit;
    // Written as a negation so that NaN is refused too. From 0.5 up, rounding gives a bitmap at
    // least 1 pixel tall.
    if (!(exactPixels >= 0.5f)) {
        return;
    }
    // Size 36 at 1.5 pixels per unit gives 54-pixel bitmaps at scale 1. An exact size of 512 is
    // capped at 256 and drawn at scale 2.
    const float pixelSize = std::min(std::round(exactPixels), kLargestPixelSize);
    const float bitmapScale =
        exactPixels > kLargestPixelSize ? exactPixels / kLargestPixelSize : 1.0f;

    // Screen directions of one bitmap pixel to the right and one down.
    const glm::mat3& m = element.geometry.toScreen;
    const glm::vec2 column0(m[0]);
    const glm::vec2 column1(m[1]);
    // A collapsed axis has no direction, and normalising it would divide by zero.
    if (glm::length(column0) < 1e-6f || glm::length(column1) < 1e-6f) {
        return;
    }
    const glm::vec2 right = glm::normalize(column0) * bitmapScale;
    // Local y points up while bitmap rows run downwards, hence the minus sign.
    const glm::vec2 down = -glm::normalize(column1) * bitmapScale;
    // Upright, unscaled-bitmap text lands on whole pixels, which keeps its stems sharp.
    const bool snap = bitmapScale == 1.0f && std::abs(column0.y) < 1e-4f &&
                      std::abs(column1.x) < 1e-4f && column0.x > 0.0f && column1.y > 0.0f;

    GlyphAtlas& atlas = mesh.atlas();
    const float inverseSize = 1.0f / static_cast<float>(atlas.size());
    for (const PlacedGlyph& g : laid.glyphs) {
        // A null result drops this glyph only: the mesh is told the atlas is full and the loop
        // goes on with the rest.
        const AtlasGlyph* a = atlas.glyph(*g.face, g.glyph, static_cast<int>(pixelSize));
        if (!a) {
            mesh.noteAtlasFull();
            continue;
        }
        // Nothing to draw for a glyph with an empty bitmap; its advance is already part of the
        // pens that follow.
        if (a->size.x == 0 || a->size.y == 0) {
            continue;
        }
        glm::vec2 pen = applyAffine(m, rect.min + g.pen);
        // Only the pen is rounded. The bitmap offsets and sizes are whole pixels at scale 1, so
        // all four corners land on whole pixels as well.
        if (snap) {
            pen = glm::round(pen);
        }
        const glm::vec2 origin =
            pen + right * static_cast<float>(a->offset.x) + down * static_cast<float>(a->offset.y);
        const glm::vec2 across = right * static_cast<float>(a->size.x);
        const glm::vec2 along = down * static_cast<float>(a->size.y);
        const glm::vec2 uv0 = glm::vec2(a->position) * inverseSize;
        const glm::vec2 uv1 = glm::vec2(a->position + a->size) * inverseSize;
        std::array<UiVertex, 4> q;
        q[0].position = origin + along;  // bottom-left
        // The bottom corners take the larger v, because v grows down the bitmap while the quad is
        // built with y up.
        q[0].uv = {uv0.x, uv1.y};
        q[1].position = origin + along + across;
        q[1].uv = {uv1.x, uv1.y};
        q[2].position = origin + across;  // top-right
        q[2].uv = {uv1.x, uv0.y};
        q[3].position = origin;
        q[3].uv = {uv0.x, uv0.y};
        for (UiVertex& v : q) {
            v.color = color;
        }
        mesh.addGlyphQuad(q);
    }
}

}  // namespace engine
