// Layout rectangles: placement inside the parent, and the 2D maps to screen pixels.
#include "engine/ui/layout_rect.h"

#include "engine/content/registration.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

#include <cmath>

namespace engine {
namespace {

// Resolves where a layout rectangle sits by walking up the scene to the nearest enabled canvas and
// composing 2D maps on the way back down. geometryOf does the walk, childGeometry adds one level,
// and placeRect does the anchor arithmetic. The LayoutRect queries run that walk afresh and keep
// no result, so they follow the current fields of the ancestors, at a cost that grows with depth.
const auto registered = registerComponent<LayoutRect>("LayoutRect")
                            .field("anchorMin", &LayoutRect::m_anchorMin)
                            .field("anchorMax", &LayoutRect::m_anchorMax)
                            .field("pivot", &LayoutRect::m_pivot)
                            .field("anchoredPosition", &LayoutRect::m_anchoredPosition)
                            .field("size", &LayoutRect::m_size)
                            .validate(&LayoutRect::validate);

// The rotation about z of a transform's local rotation, and its x and y scale.
glm::mat3 localRotationScale(const Transform& transform) {
    const glm::quat& q = transform.localRotation();
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) {
        return rotationScale2D(0.0f, glm::vec2(transform.localScale()));
    }
    // Only the turn of the x axis within the plane is kept: a quarter turn about z takes it to (0,
    // 1, 0), which gives pi / 2.
    const glm::vec3 x = transform.localRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(x.y, x.x);
    return rotationScale2D(angle, glm::vec2(transform.localScale()));
}

bool finite(const glm::vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

glm::vec2 applyAffine(const glm::mat3& m, const glm::vec2& point) {
    return glm::vec2(m * glm::vec3(point, 1.0f));
}

glm::mat3 translation2D(const glm::vec2& offset) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(offset, 1.0f);
    return m;
}

glm::mat3 rotationScale2D(float radians, const glm::vec2& scale) {
    const float c = radians == 0.0f ? 1.0f : std::cos(radians);
    const float s = radians == 0.0f ? 0.0f : std::sin(radians);
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(c * scale.x, s * scale.x, 0.0f);
    m[1] = glm::vec3(-s * scale.y, c * scale.y, 0.0f);
    return m;
}

RectPlacement placeRect(const Rect& parent, const glm::vec2& anchorMin, const glm::vec2& anchorMax,
                        const glm::vec2& pivot, const glm::vec2& anchoredPosition,
                        const glm::vec2& size) {
    const glm::vec2 parentSize = parent.size();
    const glm::vec2 lowAnchor = parent.min + parentSize * anchorMin;
    const glm::vec2 highAnchor = parent.min + parentSize * anchorMax;
    // With anchors 0.25 and 0.75 in a parent spanning 0 to 400, size -20, pivot 0.5 and anchored
    // position 10, ownSize is 180, the pivot lands at 210 and the rectangle runs from -90 to 90
    // around it.
    const glm::vec2 ownSize = (highAnchor - lowAnchor) + size;
    RectPlacement out;
    out.pivotPosition = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition;
    out.rect.min = -ownSize * pivot;
    out.rect.max = ownSize * (glm::vec2(1.0f) - pivot);
    return out;
}

RectGeometry childGeometry(const RectGeometry& parent, const LayoutRect& child) {
    const RectPlacement placed = placeRect(parent.rect, child.m_anchorMin, child.m_anchorMax,
                                           child.m_pivot, child.m_anchoredPosition, child.m_size);
    RectGeometry out;
    out.rect = placed.rect;
    // Read from the right: scale and turn about the pivot, move the pivot into the parent, then go
    // to the screen. Swapping the last two factors would turn the child about the parent's origin.
    out.toScreen = parent.toScreen * translation2D(placed.pivotPosition) *
                   localRotationScale(child.transform());
    return out;
}

RectGeometry geometryOf(const SceneObject& object, const Canvas** canvasOut) {
    // A disabled canvas doesn't stop the walk; its object is treated like any other. On an enabled
    // one the object's own LayoutRect is ignored.
    if (const Canvas* canvas = object.component<Canvas>(); canvas && canvas->enabled()) {
        if (canvasOut) {
            *canvasOut = canvas;
        }
        RectGeometry root;
        root.rect = Rect{glm::vec2(0.0f), canvas->size()};
        root.toScreen = rotationScale2D(0.0f, glm::vec2(canvas->scaleFactor()));
        return root;
    }
    // With no enabled canvas above, the walk starts from a default RectGeometry and reports a null
    // canvas.
    RectGeometry parent;
    if (object.parent()) {
        parent = geometryOf(*object.parent(), canvasOut);
    } else if (canvasOut) {
        *canvasOut = nullptr;
    }
    const LayoutRect* rect = object.component<LayoutRect>();
    return rect ? childGeometry(parent, *rect) : parent;
}

void LayoutRect::stretchToParent() {
    m_anchorMin = glm::vec2(0.0f);
    m_anchorMax = glm::vec2(1.0f);
    m_anchoredPosition = glm::vec2(0.0f);
    m_size = glm::vec2(0.0f);
}

Rect LayoutRect::rect() const {
    return geometryOf(object()).rect;
}

glm::mat3 LayoutRect::localToScreen() const {
    return geometryOf(object()).toScreen;
}

bool LayoutRect::screenToLocal(const glm::vec2& screen, glm::vec2& local) const {
    const Canvas* on = nullptr;
    const RectGeometry geometry = geometryOf(object(), &on);
    // A zero scale anywhere up the chain collapses the map, which then has no inverse. local is
    // untouched on this return, but may hold non-finite values when the last check fails.
    if (!on || std::abs(glm::determinant(geometry.toScreen)) < 1e-12f) {
        return false;
    }
    local = applyAffine(glm::inverse(geometry.toScreen), screen);
    return finite(local);
}

Canvas* LayoutRect::canvas() const {
    const Canvas* on = nullptr;
    geometryOf(object(), &on);
    return const_cast<Canvas*>(on);
}

void LayoutRect::validate() {
    // Non-finite values would spread through every child's geometry; zero them.
    for (glm::vec2* v : {&m_anchorMin, &m_anchorMax, &m_pivot, &m_anchoredPosition, &m_size}) {
        // One bad component zeroes the whole vector: (NaN, 5) becomes (0, 0).
        if (!finite(*v)) {
            *v = glm::vec2(0.0f);
        }
    }
}

}  // namespace engine
