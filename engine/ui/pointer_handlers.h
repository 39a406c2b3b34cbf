// What a component implements to receive pointers from the interface.
//
// The event system finds the element under a press (the topmost visual that catches
// pointers, under groups that let input through) and then looks from that element's object
// up through its parents for the nearest object with a component of each kind:
//   - PointerHandler: press, release, and click (press and release on the same object);
//   - DragHandler: drag begin, move and end, delivered to the object found at press time for
//     as long as that pointer is down, even when it leaves the element.
// Every enabled component of that kind on the found object is called, in component order.
// Positions are screen pixels, bottom-left origin, y up.
//
//   class PathChooser : public engine::Component, public engine::DragHandler {
//       void onDragMove(const engine::PointerEvent& event) override;  // event.position
//       void onDragEnd(const engine::PointerEvent& event) override;
//   };
#pragma once

#include "engine/input/pointer.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerPress(const PointerEvent& /*event*/) {}
    virtual void onPointerRelease(const PointerEvent& /*event*/) {}
    virtual void onPointerClick(const PointerEvent& /*event*/) {}
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    // The pointer moved past the drag threshold since its press; the event's position is the
    // press position, and the first move follows at once.
    virtual void onDragBegin(const PointerEvent& /*event*/) {}
    virtual void onDragMove(const PointerEvent& /*event*/) {}
    // The pointer was released (or the event system was reset) after a drag began.
    virtual void onDragEnd(const PointerEvent& /*event*/) {}
};

}  // namespace engine
