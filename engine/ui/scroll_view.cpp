// Scroll views: drag to move the content, held so it covers the viewport, gliding on release.
#include "engine/ui/scroll_view.h"

#include "engine/content/registration.h"
#include "engine/log/log.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout_rect.h"

#include <cmath>

namespace engine {
namespace {

// Moves a content rectangle inside its parent viewport by changing only the content's anchored
// position. A drag records where pointer and content started, each move places the content from
// those two points, and clampContent() pulls it back within its limits. onLateFrame() measures the
// speed while dragging and, once the drag ends, uses that speed to glide. The drag handlers and
// the frame step share dragging_ and velocity_, so the speed left at release is the one the glide
// starts with.
const auto registered = registerComponent<ScrollView>("ScrollView")
                            .field("content", &ScrollView::m_content)
                            .field("horizontal", &ScrollView::m_horizontal)
                            .field("vertical", &ScrollView::m_vertical)
                            .field("clip", &ScrollView::m_clip)
                            .field("inertia", &ScrollView::m_inertia)
                            .field("decelerationRate", &ScrollView::m_decelerationRate)
                            .operation("scrollToStart", &ScrollView::scrollToStart);

// Slower than this (units per second) the glide stops.
constexpr float kStopSpeed = 1.0f;

}  // namespace

namespace {

// The content's rectangle in the viewport's local units, when it is a child of the viewport.
bool contentInViewport(const ScrollView& view, Rect& viewport, Rect& content) {
    // Both rectangles are needed, and the content must be a direct child: its placement is worked
    // out against this viewport, so under another parent the result would be in the wrong space.
    // On false the outputs are not to be used.
    const LayoutRect* own = view.object().component<LayoutRect>();
    const LayoutRect* inner = view.m_content.get();
    if (!own || !inner || inner->object().parent() != &view.object()) {
        return false;
    }
    viewport = own->rect();
    const RectPlacement placed =
        placeRect(viewport, inner->m_anchorMin, inner->m_anchorMax, inner->m_pivot,
                  inner->m_anchoredPosition, inner->m_size);
    // The placed rectangle is relative to the content's pivot; adding the pivot's position brings
    // it into the viewport's units, where the edges can be compared.
    content = Rect{placed.pivotPosition + placed.rect.min, placed.pivotPosition + placed.rect.max};
    return true;
}

}  // namespace

// Works out one shift per axis, adds it to the anchored position and returns it, zero when nothing
// had to move or there is no usable content. Both axes are held, even one that cannot be dragged.
// For a viewport from -100 to 100 and content from -80 to 220 on x, the left edge shows a gap of
// 20, so the shift is -20. Content larger than the viewport can leave a gap at one end only, hence
// the else-if chain.
glm::vec2 ScrollView::clampContent() {
    Rect viewport;
    Rect content;
    if (!contentInViewport(*this, viewport, content)) {
        return glm::vec2(0.0f);
    }
    glm::vec2 correction(0.0f);
    // x: content narrower than the viewport sits at its left; wider, it covers it.
    if (content.size().x <= viewport.size().x) {
        correction.x = viewport.min.x - content.min.x;
    } else if (content.min.x > viewport.min.x) {
        correction.x = viewport.min.x - content.min.x;
    } else if (content.max.x < viewport.max.x) {
        correction.x = viewport.max.x - content.max.x;
    }
    // y: shorter content sits at the top.
    if (content.size().y <= viewport.size().y) {
        correction.y = viewport.max.y - content.max.y;
    } else if (content.max.y < viewport.max.y) {
        correction.y = viewport.max.y - content.max.y;
    } else if (content.min.y > viewport.min.y) {
        correction.y = viewport.min.y - content.min.y;
    }
    m_content->m_anchoredPosition += correction;
    return correction;
}

void ScrollView::scrollToStart() {
    // Without this, a glide in progress would carry the content away from the start again.
    velocity_ = glm::vec2(0.0f);
    Rect viewport;
    Rect content;
    if (contentInViewport(*this, viewport, content)) {
        m_content->m_anchoredPosition +=
            glm::vec2(viewport.min.x - content.min.x, viewport.max.y - content.max.y);
        clampContent();
    }
}

// Only converts the point to local units; it does not test that the point lies inside. A drag
// therefore keeps working after the pointer leaves the viewport.
bool ScrollView::pointerInViewport(const glm::vec2& screen, glm::vec2& local) const {
    const LayoutRect* own = object().component<LayoutRect>();
    return own && own->screenToLocal(screen, local);
}

void ScrollView::onDragBegin(const PointerEvent& event) {
    if (!m_content) {
        log::error("ScrollView \"{}\" has no content to scroll", object().path());
        return;
    }
    if (!pointerInViewport(event.position, dragStartPointer_)) {
        return;
    }
    // Set only once the start point is known; onDragMove() ignores moves until then. Zeroing the
    // speed below makes a new drag catch a gliding list.
    dragging_ = true;
    velocity_ = glm::vec2(0.0f);
    dragStartContent_ = m_content->m_anchoredPosition;
    lastFramePosition_ = dragStartContent_;
}

void ScrollView::onDragMove(const PointerEvent& event) {
    glm::vec2 local(0.0f);
    if (!dragging_ || !m_content || !pointerInViewport(event.position, local)) {
        return;
    }
    glm::vec2 delta = local - dragStartPointer_;
    if (!m_horizontal) {
        delta.x = 0.0f;
    }
    if (!m_vertical) {
        delta.y = 0.0f;
    }
    // Placed from the start of the drag, not from the last move, so clamping adds up no error. If
    // the pointer has moved 50 but the content was held at 30, moving back to 40 leaves it at 30
    // until the pointer is below that.
    m_content->m_anchoredPosition = dragStartContent_ + delta;
    clampContent();
}

void ScrollView::onDragEnd(const PointerEvent&) {
    dragging_ = false;
}

void ScrollView::onLateFrame() {
    if (!m_content) {
        return;
    }
    const float dt = runtime().clock().realFrameSeconds();
    LayoutRect& content = *m_content;
    if (dragging_) {
        // A frame of zero length keeps the previous speed and avoids a division by zero. A pointer
        // held still for a frame brings the speed to zero, so releasing then starts no glide.
        if (dt > 0.0f) {
            velocity_ = (content.m_anchoredPosition - lastFramePosition_) / dt;
        }
    } else if (m_inertia && glm::length(velocity_) > kStopSpeed && dt > 0.0f) {
        content.m_anchoredPosition += velocity_ * dt;
        // The power makes the slowdown independent of the frame rate: at 0.135, a speed of 1000 is
        // 135 after one second, however many frames that took. A rate of 1 never slows, and 0
        // stops after one step.
        velocity_ *= std::pow(std::clamp(m_decelerationRate, 0.0f, 1.0f), dt);
        const glm::vec2 correction = clampContent();
        // Hitting an end stops the glide along that direction.
        for (int axis = 0; axis < 2; ++axis) {
            if (correction[axis] != 0.0f) {
                velocity_[axis] = 0.0f;
            }
        }
    } else {
        velocity_ = glm::vec2(0.0f);
        // Clamped at rest too, so the content stays held when it or the viewport changes size.
        clampContent();
    }
    // Recorded after clamping, so the next speed counts the distance really moved, not what the
    // clamp took back.
    lastFramePosition_ = content.m_anchoredPosition;
}

}  // namespace engine
