// The interface's event system: pointers to the elements under them.
//
// The input system asks `takesPress` before any 3D press handler runs and sends every
// pointer event through `deliver` (see engine/input/pointer.h for the routing); tests call
// `deliver` directly. An element under the press takes it from the scene, except a drag
// surface: an element whose nearest handler from it upwards handles drags and no presses.
// A press there reaches the scene's press handlers first and then the surface, which takes
// the touch's drag.
//
// Per pointer id:
//   press    the topmost element under the pointer that catches pointers, under groups
//            that block input, is hit (UiFrame::hit). When every group above it is
//            interactable, the nearest PointerHandler object from it upwards gets the press
//            and the nearest DragHandler object from it upwards is remembered as the drag
//            target. The hit test runs at delivery, so an element enabled by a 3D press
//            handler just before is hit by the same touch.
//   move     once the pointer has moved `dragThreshold` pixels from its press, the drag
//            target gets drag begin (at the press position, so what follows the finger
//            follows it from where it went down) and then a move for this and every later move.
//   release  drag end (when a drag began), the press object's release, then a click when
//            the release hits the same press object again, unless a drag began on another
//            object (scrolling a list does not click the entry under the finger).
// A target is called only while the element that was hit is still active and enabled and
// the target's components are: an element disabled during the drag receives no more of it.
// A press without a release before a new press of the same id ends the old one first.
#pragma once

#include "engine/input/pointer.h"
#include "engine/scene/handle.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_frame.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

class DragHandler;
class PointerHandler;
class SceneObject;
class Visual;

class EventSystem : public System, public PointerRouter {
public:
    explicit EventSystem(Runtime& runtime);

    // Every hit test reads the interface system's kept layout, laid out anew only when
    // something in it changed (see ui_system.h); `deliverTakenPress` hit-tests the very
    // layout `takesPress` answered from, so a press the interface takes is laid out once at
    // most. A press or a release that changes nothing but looks costs no layout.
    bool takesPress(const glm::vec2& position) const override;
    void deliver(const PointerEvent& event) override;
    Result<glm::vec2> controlPoint(const SceneObject& control) const override;
    void deliverTakenPress(const PointerEvent& event) override;

    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Whether a pointer is down and, if so, which object its drag goes to.
    bool isPointerDown(int pointerId) const { return pointers_.count(pointerId) != 0; }
    SceneObject* dragTarget(int pointerId) const;

    // Ends every pointer (drag ends are delivered); for focus loss and scene changes.
    void cancelAll();
    void onTeardown() override { pointers_.clear(); }

private:
    struct PointerState {
        glm::vec2 pressPosition{0.0f};
        Handle<Visual> hitVisual;
        Handle<SceneObject> pressObject;
        Handle<SceneObject> dragObject;
        bool dragging = false;
    };

    // What each component type answers to a cast to the handler kind H, kept by the type's
    // identity: a drag move looks at every component of its target, and a cast walks the
    // type's bases. Within one most-derived type the handler sits at one fixed offset.
    template <class H>
    class HandlerCasts {
    public:
        H* cast(Component& component);

    private:
        static constexpr std::ptrdiff_t kNotOne = PTRDIFF_MIN;
        std::vector<std::pair<const std::type_info*, std::ptrdiff_t>> offsets_;
    };

    // `laidOut`: the layout to hit-test, when one is known to be current.
    void press(const PointerEvent& event, const UiFrame* laidOut = nullptr);
    void move(const PointerEvent& event);
    void release(const PointerEvent& event);
    bool hitStillLive(const PointerState& state) const;

    Runtime& runtime_;
    float dragThreshold_ = 8.0f;
    std::map<int, PointerState> pointers_;
    // The layout `takesPress` answered from (by the interface system's counts), where and
    // in which frame it was asked.
    struct PressLayout {
        std::uint64_t frameRevision = 0;
        std::uint64_t structureRevision = 0;
        glm::vec2 position{0.0f};
        std::uint64_t frameCount = 0;
    };
    mutable std::optional<PressLayout> pressLayout_;
    HandlerCasts<PointerHandler> pointerCasts_;
    HandlerCasts<DragHandler> dragCasts_;
};

}  // namespace engine
