// Layout rectangles: where an interface element sits inside its parent's rectangle.
//
// A rectangle is placed by two anchor points given as fractions of the parent's rectangle
// (0,0 bottom-left, 1,1 top-right), a pivot given as a fraction of its own rectangle, the
// anchored position (the offset of its pivot from the point between its anchors that the
// pivot picks) and a size that is added to the span between its anchors: the size itself
// when both anchors coincide, a margin (negative to inset) when they are apart.
//
// Rotation and scale are the object's transform's local rotation (about z) and local scale
// (x and y), applied around the pivot. The transform's local position is not used: an
// element's place is given by the fields here only.
//
// Interface units: a canvas maps its units to screen pixels by its scale factor. Screen
// pixels have their origin at the bottom-left corner with y up, like pointer positions.
// Geometry is derived from the fields on each query (the hierarchies are shallow), so it is
// never stale; the canvas's frame pass computes it once per element, top down.
#pragma once

#include "engine/scene/component.h"

#include <glm/glm.hpp>

namespace engine {

class Canvas;
class SceneObject;

// An axis-aligned rectangle.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    // Inclusive of the lower edges, exclusive of the upper ones, so two rectangles that
    // touch never both contain a point.
    bool contains(const glm::vec2& point) const {
        return point.x >= min.x && point.y >= min.y && point.x < max.x && point.y < max.y;
    }
    bool operator==(const Rect&) const = default;
};

// Where an element lands, as its own rectangle (local units, relative to its pivot) and the
// 2D affine map from those local units to screen pixels.
struct RectGeometry {
    Rect rect;
    glm::mat3 toScreen{1.0f};
};

// One rectangle placed inside its parent's rectangle (in the parent's local space).
struct RectPlacement {
    Rect rect;                      // relative to the pivot
    glm::vec2 pivotPosition{0.0f};  // in the parent's local space
};

RectPlacement placeRect(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                        const glm::vec2& pivot, const glm::vec2& anchoredPosition,
                        const glm::vec2& size);

class LayoutRect : public Component {
public:
    glm::vec2 m_anchorMin{0.5f, 0.5f};
    glm::vec2 m_anchorMax{0.5f, 0.5f};
    glm::vec2 m_pivot{0.5f, 0.5f};
    glm::vec2 m_anchoredPosition{0.0f, 0.0f};
    glm::vec2 m_size{100.0f, 100.0f};

    // ---- the forms animations and screens use ----
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(const glm::vec2& position) { m_anchoredPosition = position; }
    void setAnchoredX(float x) { m_anchoredPosition.x = x; }
    void setAnchoredY(float y) { m_anchoredPosition.y = y; }
    // Anchors, pivot and offsets in one call.
    void setAnchors(const glm::vec2& anchorMin, const glm::vec2& anchorMax) {
        m_anchorMin = anchorMin;
        m_anchorMax = anchorMax;
    }
    // Both anchors at the parent's corners with no margin: fills the parent.
    void stretchToParent();

    // ---- geometry (derived on each call) ----
    // This element's rectangle in its own units, relative to its pivot.
    Rect rect() const;
    // Its size in its own units (the rectangle's size).
    glm::vec2 rectSize() const { return rect().size(); }
    // The map from its local units to screen pixels; identity when it is on no canvas.
    glm::mat3 localToScreen() const;
    // A screen point (pixels) in local units; false when the map cannot be inverted (a zero
    // scale on the way) or the element is on no canvas.
    bool screenToLocal(const glm::vec2& screen, glm::vec2& local) const;
    // The canvas this element is drawn on, or nullptr.
    Canvas* canvas() const;

    void validate();
};

// The geometry of a child in the geometry of its parent: the step the frame pass repeats.
RectGeometry childGeometry(const RectGeometry& parent, const LayoutRect& child);
// The geometry of an object's rectangle, walking up to its canvas: objects without a layout
// rectangle take their parent's. `canvas` receives the canvas found (nullptr: none).
RectGeometry geometryOf(const SceneObject& object, const Canvas** canvas = nullptr);

// 2D affine helpers on glm::mat3 (column vectors, the last row 0 0 1).
glm::vec2 applyAffine(const glm::mat3& m, const glm::vec2& point);
glm::mat3 translation2D(const glm::vec2& offset);
glm::mat3 rotationScale2D(float radians, const glm::vec2& scale);

}  // namespace engine
