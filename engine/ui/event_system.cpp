// The event system: hit tests at press and release, drags to the object taken at press.
#include "engine/ui/event_system.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/visual.h"

#include <glm/gtx/norm.hpp>

#include <array>
#include <vector>

namespace engine {
namespace {

// The nearest object from `start` up to its canvas with a live component of kind H.
template <class H>
SceneObject* nearestWith(SceneObject* start) {
    // The walk includes `start` and the canvas's own object, whose components are looked at before
    // the loop stops. A canvas that is not enabled does not stop it. The answer is the object, not
    // the component, because send may find several handlers on it.
    for (SceneObject* at = start; at; at = at->parent()) {
        for (const auto& component : at->components()) {
            if (component->isRunning() && dynamic_cast<H*>(component.get())) {
                return at;
            }
        }
        if (const Canvas* canvas = at->component<Canvas>(); canvas && canvas->enabled()) {
            break;
        }
    }
    return nullptr;
}

// Calls `call` on every live component of kind H on `object`. The components are collected
// first: a handler may add or remove components. An object has few handlers, so they are
// collected in place and a drag move allocates nothing here; more go to a list.
template <class H, class Casts, class Call>
void send(Casts& casts, const Handle<SceneObject>& object, Call call) {
    // An empty handle means that no handler was found or that the object is gone. Callers rely on
    // this and pass their handles unchecked.
    if (!object) {
        return;
    }
    struct Target {
        Handle<Component> component;
        H* handler = nullptr;
    };
    constexpr std::size_t kInPlace = 4;
    std::array<Target, kInPlace> inPlace;
    std::vector<Target> more;
    std::size_t count = 0;
    for (const auto& component : object->components()) {
        if (!component->isRunning()) {
            continue;
        }
        if (H* handler = casts.cast(*component)) {
            Target target{Handle<Component>(component.get()), handler};
            if (count < kInPlace) {
                inPlace[count] = std::move(target);
            } else {
                more.push_back(std::move(target));
            }
            ++count;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // With five handlers, the first four sit in inPlace and the fifth, i = 4, is more[0].
        // Calls keep the order of the components.
        const Target& target = i < kInPlace ? inPlace[i] : more[i - kInPlace];
        // Checked again just before the call, since an earlier handler may have destroyed or
        // disabled this component. The raw handler pointer is used only while the handle beside it
        // still answers.
        if (target.component && target.component->isRunning()) {
            call(*target.handler);
        }
    }
}

}  // namespace

template <class H>
H* EventSystem::HandlerCasts<H>::cast(Component& component) {
    // typeid on a polymorphic reference gives the most-derived type, on which the offset depends.
    // The addresses of the type records are compared; should one type have two records, it merely
    // gets a second entry.
    const std::type_info* type = &typeid(component);
    for (const auto& [known, offset] : offsets_) {
        if (known == type) {
            // A failed cast is remembered too. Zero cannot mark it, because a handler may start at
            // the very address of its component.
            return offset == kNotOne
                       ? nullptr
                       : reinterpret_cast<H*>(reinterpret_cast<char*>(&component) + offset);
        }
    }
    H* handler = dynamic_cast<H*>(&component);
    // The distance in bytes is stored, not the pointer, so it serves other objects of the type: if
    // the handler starts 48 bytes after the component, the next object's handler is its own
    // component address plus 48.
    offsets_.emplace_back(
        type,
        handler ? reinterpret_cast<char*>(handler) - reinterpret_cast<char*>(&component) : kNotOne);
    return handler;
}

EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime) {}

Result<glm::vec2> EventSystem::controlPoint(const SceneObject& control) const {
    const Canvas* canvas = nullptr;
    const RectGeometry geometry = geometryOf(control, &canvas);
    if (!canvas) {
        return fail("is on no interface canvas");
    }
    // The center is taken in the control's own rectangle and then carried through toScreen, so the
    // result is a screen position.
    return applyAffine(geometry.toScreen, geometry.rect.center());
}

bool EventSystem::takesPress(const glm::vec2& position) const {
    UiSystem& ui = runtime_.system<UiSystem>();
    const UiElement* hit = ui.currentFrame().hit(position);
    // Noted after currentFrame has run, because that call may lay out anew; the revision is then
    // that of the layout just tested. A miss is noted as well, so the delivery can reuse it too.
    pressLayout_ = PressLayout{ui.frameRevision(), runtime_.structureRevision(), position,
                               runtime_.clock().frameCount()};
    if (!hit) {
        return false;
    }
    // A surface that handles drags and nothing else (the path's drawing surface) takes drags,
    // not presses: the scene under it is pressed as if it were not there.
    SceneObject* hitObject = &hit->visual->object();
    // A hit that is not interactable is never dragsOnly, so it still takes the press from the
    // scene; press then records no target for it.
    const bool dragsOnly = hit->interactable && nearestWith<DragHandler>(hitObject) &&
                           !nearestWith<PointerHandler>(hitObject);
    return !dragsOnly;
}

SceneObject* EventSystem::dragTarget(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : it->second.dragObject.get();
}

void EventSystem::deliverTakenPress(const PointerEvent& event) {
    std::optional<PressLayout> laidOut;
    laidOut.swap(pressLayout_);  // good for this delivery at most
    // A pointer still down is released first, which runs handlers: then hit-test anew.
    const UiSystem& ui = runtime_.system<UiSystem>();
    // The kept layout is reused only when position, frame, layout and structure are all those that
    // takesPress saw. Any difference falls through to deliver, which asks for the current layout
    // instead.
    if (event.phase == PointerPhase::Press && laidOut && laidOut->position == event.position &&
        laidOut->frameCount == runtime_.clock().frameCount() &&
        laidOut->frameRevision == ui.frameRevision() &&
        laidOut->structureRevision == runtime_.structureRevision() &&
        !pointers_.count(event.pointerId)) {
        press(event, &ui.keptFrame());
        return;
    }
    deliver(event);
}

void EventSystem::deliver(const PointerEvent& event) {
    // A press delivered directly makes the earlier answer stale, so a later deliverTakenPress
    // cannot match it.
    pressLayout_.reset();
    switch (event.phase) {
        case PointerPhase::Press:
            press(event);
            break;
        case PointerPhase::Move:
            move(event);
            break;
        case PointerPhase::Release:
            release(event);
            break;
    }
}

bool EventSystem::hitStillLive(const PointerState& state) const {
    // Asks about the visual that was hit, which may be a child of the object with the handler. The
    // handlers' own state is checked separately, in send.
    return state.hitVisual && state.hitVisual->isRunning();
}

void EventSystem::press(const PointerEvent& event, const UiFrame* laidOut) {
    // The old press ends at the new press's position, so it can still produce a click there. It
    // ends before the hit test below, which therefore sees whatever its handlers changed.
    if (pointers_.count(event.pointerId)) {
        PointerEvent end = event;
        end.phase = PointerPhase::Release;
        release(end);
    }
    PointerState state;
    state.pressPosition = event.position;
    const UiFrame& frame = laidOut ? *laidOut : runtime_.system<UiSystem>().currentFrame();
    const UiElement* hit = frame.hit(event.position);
    if (hit && hit->interactable) {
        SceneObject* hitObject = &hit->visual->object();
        state.hitVisual = hit->visual;
        state.pressObject = nearestWith<PointerHandler>(hitObject);
        state.dragObject = nearestWith<DragHandler>(hitObject);
    }
    // Stored even when nothing was hit: the pointer then counts as down, and its moves and release
    // find empty targets. Storing comes before the call, so a handler can already query or cancel
    // this pointer.
    pointers_[event.pointerId] = state;
    send<PointerHandler>(pointerCasts_, state.pressObject,
                         [&](PointerHandler& h) { h.onPointerPress(event); });
}

void EventSystem::move(const PointerEvent& event) {
    const auto it = pointers_.find(event.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    PointerState& state = it->second;
    if (!state.dragObject || !hitStillLive(state)) {
        return;
    }
    // Copied out of the map entry, because a handler may call cancelAll and erase it. After the
    // begin call below, neither `state` nor `it` may be used.
    const Handle<SceneObject> target = state.dragObject;
    if (!state.dragging) {
        // Squared lengths avoid a square root. With the threshold at 8, a move of (5, 6) gives 61
        // against 64 and waits; (6, 6) gives 72 and starts the drag.
        if (glm::length2(event.position - state.pressPosition) < dragThreshold_ * dragThreshold_) {
            return;
        }
        // Set before the begin call, so a cancel from inside that handler still delivers the drag
        // end.
        state.dragging = true;
        PointerEvent begin = event;
        begin.position = state.pressPosition;
        send<DragHandler>(dragCasts_, target, [&](DragHandler& h) { h.onDragBegin(begin); });
    }
    send<DragHandler>(dragCasts_, target, [&](DragHandler& h) { h.onDragMove(event); });
}

void EventSystem::release(const PointerEvent& event) {
    const auto it = pointers_.find(event.pointerId);
    if (it == pointers_.end()) {
        return;
    }
    const PointerState state = it->second;
    // Erased before any handler runs, so a handler that cancels all pointers cannot end this one
    // twice, and one that starts a new press under the same id keeps its entry.
    pointers_.erase(it);
    const bool live = hitStillLive(state);
    if (state.dragging && live) {
        send<DragHandler>(dragCasts_, state.dragObject,
                          [&](DragHandler& h) { h.onDragEnd(event); });
    }
    if (!state.pressObject) {
        return;
    }
    // Sent without asking whether the hit visual is still live, so a component holding a pressed
    // state can drop it.
    send<PointerHandler>(pointerCasts_, state.pressObject,
                         [&](PointerHandler& h) { h.onPointerRelease(event); });
    // A list dragged by a button inside it has two different objects and gives no click. An object
    // that handles both drag and press can still be clicked after a drag.
    if (state.dragging && state.dragObject.get() != state.pressObject.get()) {
        return;
    }
    // Tested after the release handlers have run, so a layout they changed decides the click.
    const UiElement* hit = runtime_.system<UiSystem>().currentFrame().hit(event.position);
    if (!hit || !hit->interactable) {
        return;
    }
    // Compares objects, not visuals: pressing a button's label and releasing on its icon is still
    // a click. If the press object was destroyed meanwhile, send ignores the empty handle.
    if (nearestWith<PointerHandler>(&hit->visual->object()) == state.pressObject.get()) {
        send<PointerHandler>(pointerCasts_, state.pressObject,
                             [&](PointerHandler& h) { h.onPointerClick(event); });
    }
}

void EventSystem::cancelAll() {
    // The ids are copied first because handlers may change pointers_ during the loop; each id is
    // looked up again for the same reason.
    std::vector<int> ids;
    for (const auto& [id, state] : pointers_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        const auto it = pointers_.find(id);
        if (it == pointers_.end()) {
            continue;
        }
        const PointerState state = it->second;
        pointers_.erase(it);
        PointerEvent end;
        end.pointerId = id;
        end.phase = PointerPhase::Release;
        // The last position of a pointer is not kept, so the end reports where it was pressed. No
        // click follows a cancel.
        end.position = state.pressPosition;
        if (state.dragging && hitStillLive(state)) {
            send<DragHandler>(dragCasts_, state.dragObject,
                              [&](DragHandler& h) { h.onDragEnd(end); });
        }
        send<PointerHandler>(pointerCasts_, state.pressObject,
                             [&](PointerHandler& h) { h.onPointerRelease(end); });
    }
}

}  // namespace engine
