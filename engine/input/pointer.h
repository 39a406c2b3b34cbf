// Pointer events (mouse or touch) and how the interface layer joins their routing.
//
// Positions are in pixels of the window's drawable area, origin at the bottom-left corner,
// y up (the same space as Camera::screenPointToRay).
//
// Routing of one pointer (done by the input system each frame, in event order):
//   press:   if the interface takes the press at that point (a raycast target under it whose
//            groups allow input, other than a surface that only handles drags), only the
//            interface gets it. Otherwise the main camera's ray
//            picks the first collider hit and the components of that object get `onPressed`;
//            then the interface gets the press too, so a drag surface enabled inside that
//            `onPressed` receives the drag of this same touch.
//   move, release: to the interface (which delivers drags to whoever took them at press).
#pragma once

#include "engine/log/result.h"

#include <glm/glm.hpp>

namespace engine {

class SceneObject;

enum class PointerPhase { Press, Move, Release };

struct PointerEvent {
    int pointerId = 0;  // 0 for the mouse; touch ids otherwise
    PointerPhase phase = PointerPhase::Press;
    glm::vec2 position{0.0f};
};

// Implemented by the interface layer's event system and registered with the input system.
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    // Whether a press at this point lands on an interface element that takes input.
    virtual bool takesPress(const glm::vec2& position) const = 0;
    // Delivers one event to the interface.
    virtual void deliver(const PointerEvent& event) = 0;
    // Where a tap on `control` lands: the centre of its interface rectangle, in pixels; or why
    // it cannot be tapped (it is on no canvas).
    virtual Result<glm::vec2> controlPoint(const SceneObject& /*control*/) const {
        return fail("is on no interface canvas");
    }
    // Delivers a press just after `takesPress` said yes for its point, nothing else having
    // run in between: the router may hit-test it against the layout it answered from.
    virtual void deliverTakenPress(const PointerEvent& event) { deliver(event); }
};

}  // namespace engine
