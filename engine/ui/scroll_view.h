// A scroll view: a viewport that shows part of a larger content rectangle, moved by dragging.
//
// The content is a child of the scroll view's object with a layout rectangle (usually a
// layout group that fits its children). Dragging moves it with the finger along the enabled
// directions; it is held so that it always covers the viewport, and content smaller than the
// viewport stays at its top-left. On release it glides on and slows down (`m_inertia`), on
// real time. With `m_clip` nothing of the content is drawn or hit outside the viewport.
#pragma once

#include "engine/scene/component.h"
#include "engine/ui/pointer_handlers.h"

#include <glm/glm.hpp>

namespace engine {

class LayoutRect;

class ScrollView : public Component, public DragHandler {
public:
    Handle<LayoutRect> m_content;
    bool m_horizontal = false;
    bool m_vertical = true;
    bool m_clip = true;
    bool m_inertia = true;
    // Fraction of the speed kept after one second of gliding.
    float m_decelerationRate = 0.135f;

    glm::vec2 velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Moves the content to the top-left (the start of a list).
    void scrollToStart();
    // Holds the content so that it covers the viewport; answers the correction made.
    glm::vec2 clampContent();

    void onDragBegin(const PointerEvent& event) override;
    void onDragMove(const PointerEvent& event) override;
    void onDragEnd(const PointerEvent& event) override;
    void onLateFrame() override;

private:
    bool pointerInViewport(const glm::vec2& screen, glm::vec2& local) const;

    bool dragging_ = false;
    glm::vec2 dragStartPointer_{0.0f};
    glm::vec2 dragStartContent_{0.0f};
    glm::vec2 lastFramePosition_{0.0f};
    glm::vec2 velocity_{0.0f};
};

}  // namespace engine
