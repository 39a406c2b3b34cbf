// Images: the picture's triangles, whole, cut by a fill, or swept around the centre.
#include "engine/ui/image.h"

#include "engine/content/asset_types.h"
#include "engine/content/registration.h"
#include "engine/ui/ui_frame.h"
#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_watch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Turns an image element into triangles for the mesh builder, by one of three paths. buildMesh
// first drops an invalid picture, then hands bordered pictures to buildSliced, which lays up to
// nine quads; the rest go on as one quad cropped by the fill, or as a fan for a radial fill. Plain
// and filled vertices go through Corners, which takes texture coordinates from the full drawn
// area, so a fill crops the picture instead of squeezing it. Nothing is added when the packed
// colour has alpha 0.
const auto registeredFill = [] {
    registerEnum<FillMethod>("FillMethod", {{"None", FillMethod::None},
                                            {"Horizontal", FillMethod::Horizontal},
                                            {"Vertical", FillMethod::Vertical},
                                            {"Radial", FillMethod::Radial}});
    return true;
}();

// The enum above is registered first: namespace-scope objects in one source file are initialised
// in the order they are defined, and fillMethod is a field of that enum.
const auto registered = registerComponent<Image>("Image")
                            .inherits<Visual>()
                            .field("picture", &Image::m_picture)
                            .field("fillMethod", &Image::m_fillMethod)
                            .field("fillAmount", &Image::m_fillAmount)
                            .field("fillReversed", &Image::m_fillReversed)
                            .field("keepAspect", &Image::m_keepAspect)
                            .field("sliceBorder", &Image::m_sliceBorder, NumberRule::NotNegative)
                            .field("sliceScale", &Image::m_sliceScale, NumberRule::NotNegative)
                            .validate(&Image::validate);

// Maps local points of the picture's rectangle to vertices.
struct Corners {
    Rect area;  // where the picture is drawn, local units
    const glm::mat3* toScreen;
    std::array<std::uint8_t, 4> color;

    UiVertex at(const glm::vec2& local) const {
        // The floor keeps an area of zero width or height from dividing by zero.
        const glm::vec2 size = glm::max(area.size(), glm::vec2(1e-6f));
        UiVertex v;
        v.position = applyAffine(*toScreen, local);
        // Local y runs up and v runs down, so the bottom edge gets v = 1.
        v.uv = glm::vec2((local.x - area.min.x) / size.x, 1.0f - (local.y - area.min.y) / size.y);
        v.color = color;
        return v;
    }
};

// The point on the edge of the square [-1, 1]^2 in the direction `turn` (in turns, 0 up).
glm::vec2 squareEdge(float turn, bool clockwise) {
    const float angle = turn * 2.0f * 3.14159265358979f;
    glm::vec2 d(std::sin(angle), std::cos(angle));
    if (!clockwise) {
        d.x = -d.x;
    }
    // Dividing by the larger component pushes the unit vector out to the square: 1/8 of a turn
    // gives (0.707, 0.707) and so the corner (1, 1). Sine and cosine are never both 0, so the
    // divisor isn't 0 either.
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void Image::setFillAmount(float amount) {
    // std::clamp would pass a NaN through, so it is caught first; an infinite amount also becomes
    // 0, not 1.
    m_fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::validate() {
    setFillAmount(m_fillAmount);
}

bool Image::sliced() const {
    return m_sliceBorder != glm::vec4(0.0f);
}

void Image::buildSliced(UiMeshBuilder& mesh, const UiElement& element,
                        const std::shared_ptr<const Picture>& picture) {
    const Rect area = element.geometry.rect;
    const glm::vec2 size = area.size();
    const glm::vec2 pictureSize(static_cast<float>(picture->width),
                                static_cast<float>(picture->height));
    // Borders in picture pixels, kept inside the picture; then in units, shrunk alike on an
    // axis whose two borders would overlap.
    const glm::vec2 low = glm::min(glm::vec2(m_sliceBorder.x, m_sliceBorder.y), pictureSize);
    // The low border has first claim: in a picture 32 wide, borders of 20 and 20 become 20 and 12.
    const glm::vec2 high = glm::min(glm::vec2(m_sliceBorder.z, m_sliceBorder.w), pictureSize - low);
    glm::vec2 lowUnits = low * m_sliceScale;
    glm::vec2 highUnits = high * m_sliceScale;
    for (int axis = 0; axis < 2; ++axis) {
        const float both = lowUnits[axis] + highUnits[axis];
        if (both > size[axis] && both > 0.0f) {
            // Continuing with 20 and 12 at scale 1 in a rectangle 16 wide, shrink is 0.5 and the
            // borders become 10 and 6, leaving no middle.
            const float shrink = size[axis] / both;
            lowUnits[axis] *= shrink;
            highUnits[axis] *= shrink;
        }
    }
    // Four lines on each axis: local positions and picture coordinates (v runs down).
    const float xs[4] = {area.min.x, area.min.x + lowUnits.x, area.max.x - highUnits.x, area.max.x};
    const float ys[4] = {area.min.y, area.min.y + lowUnits.y, area.max.y - highUnits.y, area.max.y};
    // Taken from the borders before shrinking, so a shrunk corner shows its whole piece of the
    // picture at a smaller size.
    const float us[4] = {0.0f, low.x / pictureSize.x, 1.0f - high.x / pictureSize.x, 1.0f};
    const float vs[4] = {1.0f, 1.0f - low.y / pictureSize.y, high.y / pictureSize.y, 0.0f};
    const auto color = UiMeshBuilder::pack(drawColor(element.alpha));
    if (color[3] == 0) {
        return;
    }
    const auto vertex = [&](int i, int j) {
        UiVertex v;
        v.position = applyAffine(element.geometry.toScreen, {xs[i], ys[j]});
        v.uv = {us[i], vs[j]};
        v.color = color;
        return v;
    };
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) {
                continue;  // an empty slice
            }
            mesh.addQuad(picture,
                         {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)});
        }
    }
}

void Image::watchLook(UiWatch& watch) const {
    Visual::watchLook(watch);
    watch.range(UiWatch::kLook, m_picture, m_sliceScale);
}

void Image::buildMesh(UiMeshBuilder& mesh, const UiElement& element) {
    // A picture that is set but not valid counts as none, so the element is drawn in plain colour
    // and its borders are ignored.
    const std::shared_ptr<const Picture> picture =
        m_picture && m_picture->valid() ? m_picture : std::shared_ptr<const Picture>();
    if (picture && sliced()) {
        buildSliced(mesh, element, picture);
        return;
    }
    Rect area = element.geometry.rect;
    if (m_keepAspect && picture) {
        const glm::vec2 size = area.size();
        const float aspect =
            static_cast<float>(picture->width) / static_cast<float>(picture->height);
        glm::vec2 fitted = size;
        if (size.x > size.y * aspect) {
            fitted.x = size.y * aspect;
        } else {
            fitted.y = aspect > 0.0f ? size.x / aspect : size.y;
        }
        const glm::vec2 center = area.center();
        area = Rect{center - fitted * 0.5f, center + fitted * 0.5f};
    }
    const Corners corners{area, &element.geometry.toScreen,
                          UiMeshBuilder::pack(drawColor(element.alpha))};
    if (corners.color[3] == 0) {
        return;
    }
    // Clamped again because m_fillAmount is public and can be set without setFillAmount.
    const float amount =
        m_fillMethod == FillMethod::None ? 1.0f : std::clamp(m_fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    Rect shown = area;
    switch (m_fillMethod) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            if (m_fillReversed) {
                shown.min.x = area.max.x - area.size().x * amount;
            } else {
                // At 0.25 an area 200 wide is shown up to 50 from its left edge, with u from 0 to
                // 0.25.
                shown.max.x = area.min.x + area.size().x * amount;
            }
            break;
        case FillMethod::Vertical:
            if (m_fillReversed) {
                shown.min.y = area.max.y - area.size().y * amount;
            } else {
                shown.max.y = area.min.y + area.size().y * amount;
            }
            break;
        case FillMethod::Radial: {
            // A fan from the centre through the edge points of the sweep: its start, every
            // corner it passes (corners sit at 1/8, 3/8, 5/8 and 7/8 of a turn), its end.
            const glm::vec2 center = area.center();
            const glm::vec2 half = area.size() * 0.5f;
            // At 0.5 the list is 0, 0.125, 0.375, 0.5, which makes three triangles. Without the
            // corner entries a triangle spanning a corner would cut it off.
            std::vector<float> turns{0.0f};
            for (float corner : {0.125f, 0.375f, 0.625f, 0.875f}) {
                if (corner < amount) {
                    turns.push_back(corner);
                }
            }
            turns.push_back(amount);
            const UiVertex middle = corners.at(center);
            for (std::size_t i = 0; i + 1 < turns.size(); ++i) {
                // Scaling by half stretches the square to the area, so the corners stay at those
                // turns even when the area isn't square.
                const glm::vec2 a = center + squareEdge(turns[i], !m_fillReversed) * half;
                const glm::vec2 b = center + squareEdge(turns[i + 1], !m_fillReversed) * half;
                mesh.addTriangle(picture, middle, corners.at(a), corners.at(b));
            }
            return;
        }
    }
    mesh.addQuad(picture, {corners.at(shown.min), corners.at({shown.max.x, shown.min.y}),
                           corners.at(shown.max), corners.at({shown.min.x, shown.max.y})});
}

}  // namespace engine
